// A page down on a 1280 x 1024 data grid of 10 columns over 100,000 rows of a row list, with the
// whole repaint. Runs offscreen.
#include "GraphicsBenchMain.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskDrawGridList.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The list holds plain pointers into rows, which has its full size before the first Add, so no
// later growth moves the numbers they point at. Grid, list and rows are destroyed in that order.
struct BigDataGrid {
    BigDataGrid() : rows(100000)
    {
        grid.resize(1280, 1024);
        for (int c = 0; c < 10; ++c)
            grid.Columns().Add()->SetCaption(QStringLiteral("Column %1").arg(c));
        grid.Loaded();
        grid.SetConnected(true);
        grid.OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &BigDataGrid::Text);
        grid.OnDrawCell = TVuskDrawGrid::TVuskDrawCellEvent(this, &BigDataGrid::Drawn);
        list.BeginUpdate();
        for (int& row : rows) {
            // A number's distance from the start of the vector is its index, so rows[i] becomes i.
            row = static_cast<int>(&row - rows.data());
            list.Add(&row);
        }
        list.EndUpdate();
        grid.SetDataList(&list);
        grid.show();
        grid.activateWindow();
        grid.setFocus();
        QApplication::processEvents();
    }
    ~BigDataGrid() { grid.SetDataList(nullptr); }
    void Text(QWidget*, TVuskColumn* column, void* ptr, QString& value)
    {
        // Row value 123 in column 4 gives 1234, so no two cells share a text.
        value = QString::number(*static_cast<int*>(ptr) * 10 + column->Index());
    }
    void Drawn(QWidget*, int, int, rtl::TRect&, TVuskGridDrawState) { ++cellsDrawn; }

    std::vector<int> rows;
    TVuskDrawGridList list;
    TVuskDrawGrid grid;
    long long cellsDrawn = 0;
};

void DataGridPageDownAndRepaint(benchmark::State& state)
{
    BigDataGrid big;
    for (auto _ : state) {
        // Near the end the selection goes back to row 1 off the clock, so that a timed key press
        // has a page below it to move to.
        if (big.grid.Row() + big.grid.VisibleRowCount() >= big.grid.RowCount()) {
            state.PauseTiming();
            big.grid.SetRow(1);
            state.ResumeTiming();
        }
        QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&big.grid, &pageDown);
        big.grid.viewport()->repaint();
    }
    // Drawn adds up the cells of all pages; kAvgIterations divides the sum by the number of
    // passes.
    state.counters["cells/page"] =
        benchmark::Counter(static_cast<double>(big.cellsDrawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(DataGridPageDownAndRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGraphicsBenchmarks(argc, argv);
}
