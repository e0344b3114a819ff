// The print engine and its preview: a table job of 100 content pages with a cover page, from the
// job's start to the preview's first page painted, and paging on in the preview.
#include "OffscreenBenchmarks.h"
#include "app/core/CoreGlobals.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "platform/print/TenthMm.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Canvas.h"
#include "reports/print/FormPrintPreview.h"
#include "reports/print/PreviewPageBox.h"
#include "reports/print/VuskPrinter.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// In tenths of a millimetre, like the content rectangle and the print helpers' coordinates: 40 is
// 4 mm.
constexpr int RowHeight = 40;
constexpr int Columns = 6;
constexpr int ContentPages = 100;

// Rows of six cells under a header band, as many as fit the content rectangle of a page.
class TTableSource {
public:
    // The callbacks hold the this pointer, so the source must neither move nor be destroyed while
    // a job can still call them.
    explicit TTableSource(VuskPrinting::TVuskPrinter& engine) : engine(engine)
    {
        Source.OnJobBegin = [this] {
            this->engine.Title = QStringLiteral("Klimaat on Klimaat kas 1");
            this->engine.SubTitle = QStringLiteral("16-12-2026 10:00:00");
        };
        Source.OnGetPageCount = [this](int, int, QPainter&) {
            // Draw reads this count, so it has to be set before the first page is drawn. The
            // header band costs one row: a height of 2,700 gives 2,700 / 40 - 1 = 66 rows, and a
            // rectangle too low for one still gets 1.
            rowsPerPage = std::max(this->engine.GetContentRect().Height() / RowHeight - 1, 1);
            return ContentPages;
        };
        Source.OnDrawPage = [this](int page, QPainter& painter) { Draw(page, painter); };
    }
    TPrintSource Source;

private:
    void Draw(int page, QPainter& painter) const
    {
        ui::TCanvas canvas(painter);
        canvas.Font.Size = 8;
        const rtl::TRect c = engine.GetContentRect();
        // Whole division: a width of 1,900 gives columns of 316, and the 4 tenths left over stay
        // blank at the right, though the row lines run to the edge.
        const int width = c.Width() / Columns;
        canvas.Brush.Color = 0x1FC092;
        print::FillRectTenthMm(canvas, {c.Left, c.Top, c.Right, c.Top + RowHeight});
        canvas.Brush.Style = ui::bsClear;
        for (int row = 0; row < rowsPerPage; ++row) {
            const int top = c.Top + (row + 1) * RowHeight;
            print::DrawLineTenthMm(canvas, c.Left, top + RowHeight, c.Right, top + RowHeight);
            for (int column = 0; column < Columns; ++column)
                print::DrawTextTenthMm(canvas, QStringLiteral("%1.%2").arg(page * rowsPerPage + row).arg(column),
                                       {c.Left + column * width, top, c.Left + (column + 1) * width, top + RowHeight},
                                       ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_RIGHT);
        }
    }
    VuskPrinting::TVuskPrinter& engine;
    int rowsPerPage = 1;
};

VuskPrinting::TVuskPrinter* Engine = nullptr;

// From RunJob to the first page (the cover) painted in the shown preview, pagination included.
void PreviewFirstPage(benchmark::State& state)
{
    TTableSource table(*Engine);
    // Stands in for the modal loop: it returns after one painting, so RunJob ends without a user
    // closing the preview.
    SetDialogRunner([](QDialog& dialog) {
        dialog.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog.grab());
        return 0;
    });
    for (auto _ : state) {
        Engine->CoverPage = true;
        Engine->RunJob(&table.Source, true);
    }
    SetDialogRunner({});
}

// One page on in the preview: one newly rendered page, painted.
void PreviewNextPage(benchmark::State& state)
{
    TTableSource table(*Engine);
    // The timed loop runs inside the runner, so the job is started once and its pagination stays
    // out of the measurement.
    SetDialogRunner([&](QDialog& dialog) {
        auto& preview = static_cast<VuskPrinting::TfrmPrintPreview&>(dialog);
        preview.show();
        QCoreApplication::processEvents();
        for (auto _ : state) {
            // Past the last page there is nothing to turn to, so the walk back to page 0 happens
            // with the clock stopped; with a PageCount of 101 it starts at FirstShownPage 100.
            if (preview.FirstShownPage + 1 >= Engine->PageCount) {
                state.PauseTiming();
                while (preview.FirstShownPage > 0)
                    preview.PreviousPage();
                state.ResumeTiming();
            }
            preview.NextPage();
            benchmark::DoNotOptimize(preview.imgPage1->grab());
        }
        return 0;
    });
    Engine->CoverPage = true;
    Engine->RunJob(&table.Source, true);
    // The runner refers to this function's locals and must be gone before they are.
    SetDialogRunner({});
}

} // namespace

BENCHMARK(PreviewFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewNextPage)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    QTemporaryDir folder;
    // Set before the core starts, so that settings are read and written in the temporary folder,
    // not the user's own.
    sys::SetRegistryFolders(folder.filePath("user"), folder.filePath("machine"));
    StartCoreUnit();
    auto core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
    VuskPrinting::TVuskPrinter engine;
    // A .pdf name makes QPrinter write a PDF file, so the benchmark needs no installed printer.
    engine.Printer().setOutputFileName(folder.filePath("bench.pdf"));
    engine.Printer().setPageSize(QPageSize(QPageSize::A4));
    Engine = &engine;
    benchmarks.Run();
    Engine = nullptr;
    core.reset();
    ShutdownCoreUnit();
    return 0;
}
