#pragma once
#include "app/core/PrintEngine.h"
#include "platform/rtl/Rect.h"

#include <memory>

class QImage;
class QPainter;
class QPrinter;
namespace ui {
class TCanvas;
}

namespace VuskPrinting {

class IPrinterDialogs;

// The program's print engine over the platform's printer: it runs a source's job, composing the
// cover page and the stationery of every content page around the source's drawing, and sends
// the pages to the printer or shows them in the program's preview. Geometry is in 0.1 mm; the
// engine-wide scale (platform/print) follows the canvas being rendered.
class TVuskPrinter : public IPrintEngine {
public:
    TVuskPrinter();
    ~TVuskPrinter() override;

    void RunJob(TPrintSource* source, bool preview) override;
    void SetOrientation(int orientation) override;
    bool SetupPrinter(QWidget* owner) override;
    void ProposeDocument(const QString& name) override;

    // Resets CurrentPage, reads the printer's names and counts the job's pages.
    void PrepareJob();
    // Prints pages first..last (from 1, inclusive) of the running job; nothing without one.
    void Print(int first, int last);
    void PrintAll();
    // Page geometry and the engine-wide scale from the printer.
    void SetupPrinterPage();
    // Renders page CurrentPage on the canvas at the current scale.
    void RenderPage(QPainter& painter);
    // Sizes the bitmap to the sheet at the bitmap's own resolution and renders page CurrentPage
    // into it; nothing for null.
    void RenderPageToBitmap(QImage* bitmap);
    void DrawCoverPage(ui::TCanvas& canvas);
    void DrawStationery(ui::TCanvas& canvas);
    // The customer's logo, when set, at the rectangle's top-left corner.
    void DrawLogo(ui::TCanvas& canvas, const rtl::TRect& rect);

    // A bitmap of that resolution to hand RenderPageToBitmap, or to measure text on.
    static QImage NewBitmap(int dpiX, int dpiY);

    QPrinter& Printer() { return *printer; }
    IPrinterDialogs& Dialogs() { return *dialogs; }
    void SetDialogs(std::unique_ptr<IPrinterDialogs> value);

    // The running job's source; null between jobs.
    TPrintSource* Source = nullptr;
    // Content pages get the stationery; set at every job start.
    bool Stationery = false;
    // The printable area in device pixels of the canvas last set up.
    int PageHeightPx = 0;
    int PageWidthPx = 0;

private:
    // The preview of the running job; a failure inside it is raised here after it closed.
    void ShowPreview();
    // Counts the source's content pages on the canvas, plus the cover page.
    int CountPages(QPainter& canvas);
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<IPrinterDialogs> dialogs;
};

} // namespace VuskPrinting
