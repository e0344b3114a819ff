// A page down on a 1280 x 1024 grid of 10 columns and 100,000 rows, with the whole repaint.
// Runs offscreen.
#include "OffscreenBenchmarks.h"
#include "controls/BrakvelCustomGrid.h"
#include "gfx/BrakvelGraphics.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/SharedFonts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace BrakvelControls;
using namespace bkv::controls::grids;

namespace {

// The host is built on root, so root is declared first. The grid keeps a handler bound to this
// object's address, so a BigGrid must stay where it was made for as long as its grid lives.
struct BigGrid {
    BigGrid() : root(new TBrakvelControl(nullptr)), host(std::make_unique<TBrakvelUIHost>(nullptr, root))
    {
        host->resize(1280, 1024);
        grid = new TBrakvelCustomGrid(root);
        grid->SetHAlign(ui::alLeft);
        grid->SetVAlign(ui::alTop);
        grid->SetWidth(1280);
        grid->SetHeight(1024);
        grid->SetColCount(10);
        grid->SetRowCount(100000);
        grid->OnGetText = TGetTextEvent2(this, &BigGrid::Text);
        host->show();
        // Showing and the first full paint happen here, before any timed loop starts.
        QApplication::processEvents();
        host->Repaint();
    }
    ~BigGrid()
    {
        // The host was given root, so it goes before root is deleted.
        host.reset();
        delete root;
    }
    void Text(rtl::TObject*, int col, int row, QColor&, QString& value, rtl::TColor&)
    {
        // With ten columns each cell gets its own number: row 3, column 4 shows 34.
        value = longText.isEmpty() ? QString::number(row * 10 + col) : longText;
    }
    QString longText;
    TBrakvelControl* root;
    std::unique_ptr<TBrakvelUIHost> host;
    TBrakvelCustomGrid* grid = nullptr;
};

void PageDownAndRepaint(benchmark::State& state)
{
    BigGrid big;
    for (auto _ : state) {
        TBrakvelCustomGrid& grid = *big.grid;
        int top = grid.TopRow() + grid.GetVisibleRowCount();
        // Wraps before the last page: with 50 visible rows, a new top of 99,950 reaches 100,000
        // and the grid returns to its first scrolling row, so every pass really moves.
        if (top + grid.GetVisibleRowCount() >= grid.RowCount())
            top = grid.FixedRows;
        grid.SetTopRow(top);
        big.host->Repaint();
    }
}
BENCHMARK(PageDownAndRepaint)->Unit(benchmark::kMillisecond);

// One repaint of a grid whose every cell holds a text far too long for it (a server's name, say):
// each is shortened to its cell.
void RepaintCellsWithLongTexts(benchmark::State& state)
{
    BigGrid big;
    big.grid->SetRowCount(2);
    big.longText = QString(static_cast<qsizetype>(state.range(0)), QLatin1Char('W'));
    for (auto _ : state)
        big.host->Repaint();
    // Gives the length to the o1 fit below, which expects the repaint time not to grow with the
    // text.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RepaintCellsWithLongTexts)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(1 << 20)
    ->Complexity(benchmark::o1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    // Graphics start before the fonts are made and stop only after they are freed.
    StartBrakvelGraphics();
    CreateSharedFonts();
    benchmarks.Run();
    FreeSharedFonts();
    StopBrakvelGraphics();
    return 0;
}
