// Repainting a host with 1,000 owner-drawn controls: one control changed and repainted against
// the whole window repainted; realigning and painting a control of the largest size. Runs
// offscreen.
#include "GraphicsBenchMain.h"
#include "gfx/BrakvelControl.h"
#include "gfx/BrakvelUIHost.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using namespace BrakvelControls;

namespace {

class Cell : public TBrakvelControl {
public:
    using TBrakvelControl::TBrakvelControl;
    void PaintContent(QPainter& g, const rtl::TRect&) override
    {
        g.fillRect(BackBuffer.rect(), QColor::fromHsv(shade % 360, 80, 230));
        g.drawRect(BackBuffer.rect().adjusted(0, 0, -1, -1));
        ++Cell::paints;
    }
    static inline long paints = 0;
    int shade = 0;
};

constexpr int Columns = 40;
constexpr int Rows = 25;

struct Tree {
    Tree() : root(new TBrakvelControl(nullptr)), host(std::make_unique<TBrakvelUIHost>(nullptr, root))
    {
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < Columns; ++column) {
                auto* cell = new Cell(root);
                cell->SetBounds({column * 30, row * 24, column * 30 + 28, row * 24 + 22});
                cells.push_back(cell);
            }
        host->resize(Columns * 30, Rows * 24);
        host->show();
        QApplication::processEvents();
        host->repaint();
    }
    ~Tree()
    {
        host.reset();
        delete root;
    }
    TBrakvelControl* root;
    std::unique_ptr<TBrakvelUIHost> host;
    std::vector<Cell*> cells;
};

void RepaintOneControl(benchmark::State& state)
{
    Tree tree;
    Cell::paints = 0;
    int n = 0;
    for (auto _ : state) {
        Cell* cell = tree.cells[static_cast<std::size_t>(n++ % tree.cells.size())];
        cell->shade += 37;
        cell->Invalidate();
        tree.host->Update();
    }
    state.counters["painted"] = benchmark::Counter(static_cast<double>(Cell::paints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RepaintOneControl)->Unit(benchmark::kMicrosecond);

void RepaintWholeWindow(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state) {
        tree.root->Notify(0);
        tree.host->Repaint();
    }
}
BENCHMARK(RepaintWholeWindow)->Unit(benchmark::kMicrosecond);

// A picture's load realigns its controls many times before anything is painted; a control of the
// largest size a picture may give must not cost a full-size buffer each time.
void RealignALargestControl(benchmark::State& state)
{
    Tree tree;
    auto* large = new Cell(tree.root);
    large->SetBounds({0, 0, 8192, 8192});
    for (auto _ : state)
        large->Realign();
}
BENCHMARK(RealignALargestControl)->Unit(benchmark::kMicrosecond);

// A control of the largest size a picture may give, painted in a window of 1,200 x 600: its
// buffer holds the part shown, not the whole control.
void PaintALargestControl(benchmark::State& state)
{
    Tree tree;
    auto* large = new Cell(tree.root);
    large->SetBounds({-1000, -1000, 7192, 7192});
    for (auto _ : state) {
        large->Invalidate();
        tree.host->repaint();
    }
    state.counters["buffer pixels"] = static_cast<double>(large->BackBuffer.width()) * large->BackBuffer.height();
}
BENCHMARK(PaintALargestControl)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGraphicsBenchmarks(argc, argv);
}
