#pragma once
#include "platform/rtl/Rect.h"

#include <QString>
#include <memory>

class QObject;
class QWidget;
struct TPrintEvents;

// The process-wide print engine, provided by the printing subsystem. It composes a view's pages
// from the view's print handlers and prints them or shows them in a preview.
class IPrintEngine {
public:
    virtual ~IPrintEngine() = default;
    // Asks for the printer to use (the printer set-up dialog); false when cancelled.
    virtual bool SetupPrinter(QWidget* owner) = 0;
    // Prepares, composes and prints or previews the view's job, then completes it; the preview
    // flag is cleared at the end in every case.
    virtual void Print(QObject* view, TPrintEvents& job, bool preview) = 0;

    // The page content in 0.1 mm: 20 mm from the sides, 35 mm from the top, 25 mm from the bottom
    // of the page being printed.
    rtl::TRect GetContentRect() const
    {
        return {200, 350, PageWidthTenthMm - 200, PageHeightTenthMm - 250};
    }

    bool Preview = false;
    // A cover page of the engine's own before the view's pages.
    bool CoverPage = false;
    // The job prints across the paper; the printer's own orientation returns after the job.
    bool Landscape = false;
    // Printed on the left and in the centre of every page's header; views set them as they prepare.
    QString PageCaption;
    QString PageTitle;
    // The size of the page being printed, in 0.1 mm (A4 until a job starts).
    int PageWidthTenthMm = 2100;
    int PageHeightTenthMm = 2970;
};

// The engine, or null while the printing subsystem has not provided one.
IPrintEngine* VuskPrinter();
// Takes the engine (null: none); the previous one is freed.
void SetVuskPrinter(std::unique_ptr<IPrintEngine> engine);
