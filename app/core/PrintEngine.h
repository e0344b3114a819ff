#pragma once
#include "platform/rtl/Rect.h"

#include <QImage>
#include <QString>
#include <memory>

class QWidget;
struct TPrintSource;

// The process-wide print engine's face to the views, provided by the printing subsystem. A caller
// hands it a print source; the engine adds the cover page and the stationery around the source's
// content and prints the pages or shows them in its preview. Geometry is in 0.1 mm from the
// sheet's top-left corner.
class IPrintEngine {
public:
    virtual ~IPrintEngine() = default;

    // Runs one job of the source (null: nothing but clearing CoverPage); with preview the pages
    // are shown in the program's preview, otherwise they go to the printer. Title, SubTitle and
    // Logo start every job cleared; the orientation returns after the job.
    virtual void RunJob(TPrintSource* source, bool preview) = 0;
    // Portrait 0, landscape 1; the page geometry follows the printer.
    virtual void SetOrientation(int orientation) = 0;
    // The printer set-up dialog; false when cancelled.
    virtual bool SetupPrinter(QWidget* owner) = 0;
    // Names the document the next printer dialog is about: a printer that prints to a file is
    // offered a file of that name in the folder it used last, not the last document's file.
    virtual void ProposeDocument(const QString& name) { (void)name; }

    // The area for page content: 20 mm from the sides, 35 mm from the top, 25 mm from the bottom.
    rtl::TRect GetContentRect() const
    {
        return {200, 350, PageWidthTenthMm - 200, PageHeightTenthMm - 250};
    }
    int GetPageWidth() const { return PageWidthTenthMm; }
    int GetPageHeight() const { return PageHeightTenthMm; }

    // The page being rendered, from 0; with a cover page index 0 is the cover.
    int CurrentPage = 0;
    // The customer's logo for the cover page; the engine keeps its own copy.
    QImage Logo;
    // The job starts with a cover page; cleared at the end of every job.
    bool CoverPage = false;
    // The source's content pages, plus 1 with a cover page.
    int PageCount = 0;
    QString FormName;
    // The sheet in 0.1 mm.
    int PageWidthTenthMm = 0;
    int PageHeightTenthMm = 0;
    QString PrinterName;
    // Second text of the cover page, centre text of every footer.
    QString SubTitle;
    // Title of the cover page, left text of every footer, part of the preview's caption.
    QString Title;
};

// The engine, or null while the printing subsystem has not provided one.
IPrintEngine* VuskPrinter();
// Takes the engine (null: none); the previous one is freed.
void SetVuskPrinter(std::unique_ptr<IPrintEngine> engine);

// A print title in the current language: "<name> op <place>", the place being what the printing
// view names as where its name belongs.
QString PrintTitleText(const QString& name, const QString& place);
// The moment of printing as the footers and covers show it: short date and long time.
QString PrintDateText();
