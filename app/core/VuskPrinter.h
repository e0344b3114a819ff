#pragma once
#include "app/core/PrintEngine.h"

#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// The program's print engine over QPrinter: asks the view to prepare, counts its pages (one more
// with a cover page), prints them under a header with the page caption, title and number, and
// ends the job. Pages are drawn in 0.1 mm through the scale the engine sets for each page.
class TVuskPrinter : public IPrintEngine {
public:
    TVuskPrinter();
    ~TVuskPrinter() override;

    bool SetupPrinter(QWidget* owner) override;
    void Print(QObject* view, TPrintEvents& job, bool preview) override;
    // Runs the job on any paged device (the printer, a PDF writer, a preview's printer).
    void PrintTo(QPagedPaintDevice& device, QObject* view, TPrintEvents& job);

    // When set, jobs go to this PDF file instead of the printer (tests, "print to file").
    QString OutputFile;

private:
    // Counts the view's pages and prints them with their headers.
    void PrintPages(QPagedPaintDevice& device, QObject* view, TPrintEvents& job);
    // The page's caption, title and "page / pages".
    void PrintHeader(QPainter& painter, int page, int pages);
    std::unique_ptr<QPrinter> printer;
};
