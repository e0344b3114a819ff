// The explorer tree with thousands of nodes: filling, expanding and animation ticks, beside a plain
// tree widget filled with the same texts.
#include "PaintCounter.h"
#include "ExplorerBenchMain.h"
#include "app/explorer/VuskTreeView.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Fill makes 10 folders with 1,000 children each, so one filling adds 10 + 10 * 1,000 = 10,010
// nodes.
constexpr int TopLevel = 10;
constexpr int Children = 1000;

class TPlainNode : public TBaseNode {
public:
    TPlainNode(TBaseNode* parent, std::int32_t kind, const QString& caption) : TBaseNode(parent)
    {
        Kind = kind;
        Caption = caption;
    }
};

// Keeps its state on every tick, as a server whose alarms do not change.
class TSteadyNode : public TPlainNode {
public:
    using TPlainNode::TPlainNode;
    void AnimationTick(std::int32_t) override { SetState(StateNumber); }
};

QString ChildText(int top, int child)
{
    return QStringLiteral("Node %1.%2").arg(top).arg(child);
}

// Each node is tied in twice: its constructor takes the parent node, and AddNode takes the node
// list it goes into. A folder is added before its children, so they go under a node the tree
// already has.
void Fill(TVuskTreeView& tree)
{
    // The bracket lives until Fill returns, so it spans all the additions and closes before the
    // caller shows the tree.
    TVuskTreeView::TUpdateBracket bracket(&tree);
    for (int t = 0; t < TopLevel; ++t) {
        auto* top = new TPlainNode(tree.Root(), 2, QStringLiteral("Folder %1").arg(t));
        tree.AddNode(tree.GetTopLevelNodes(), top);
        for (int c = 0; c < Children; ++c)
            tree.AddNode(top->Children.get(), new TPlainNode(top, 1, ChildText(t, c)));
    }
}

void FillAndShowExplorer(benchmark::State& state)
{
    // The tree is built and destroyed inside the loop, so its construction and destruction count
    // in the time as well.
    for (auto _ : state) {
        TVuskTreeView tree;
        tree.resize(300, 600);
        Fill(tree);
        tree.show();
        // repaint() paints at once instead of queueing a paint event, which puts the first drawing
        // inside the measured round.
        tree.viewport()->repaint();
    }
}
BENCHMARK(FillAndShowExplorer)->Unit(benchmark::kMillisecond);

void FillAndShowPlainTree(benchmark::State& state)
{
    for (auto _ : state) {
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        tree.resize(300, 600);
        // Updates must be on again before the repaint below, because a widget with updates
        // disabled does not paint.
        tree.setUpdatesEnabled(false);
        for (int t = 0; t < TopLevel; ++t) {
            auto* top = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Folder %1").arg(t)});
            for (int c = 0; c < Children; ++c)
                new QTreeWidgetItem(top, QStringList{ChildText(t, c)});
        }
        tree.setUpdatesEnabled(true);
        tree.show();
        tree.viewport()->repaint();
    }
}
BENCHMARK(FillAndShowPlainTree)->Unit(benchmark::kMillisecond);

void ExpandThousandChildren(benchmark::State& state)
{
    TVuskTreeView tree;
    tree.resize(300, 600);
    Fill(tree);
    tree.show();
    QTreeWidgetItem* top = tree.topLevelItem(0);
    for (auto _ : state) {
        top->setExpanded(true);
        tree.viewport()->repaint();
        // Collapsing and its repaint stay out of the time; they only bring the folder back so that
        // the next round expands it again.
        state.PauseTiming();
        top->setExpanded(false);
        tree.viewport()->repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(ExpandThousandChildren)->Unit(benchmark::kMillisecond);

void TickSteadyAnimatedNodes(benchmark::State& state)
{
    TVuskTreeView tree;
    tree.resize(300, 600);
    for (int i = 0; i < 200; ++i) {
        auto* node = new TSteadyNode(tree.Root(), 1, QStringLiteral("Server %1").arg(i));
        tree.AddNode(tree.GetTopLevelNodes(), node);
        node->SetState(1);
        node->SetAnimated(true);
    }
    tree.show();
    // The paints caused by showing the window are worked off here, before the counter is
    // installed, so they are not counted.
    QApplication::processEvents();
    TPaintCounter counter;
    tree.viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        tree.AnimationStep();
        // A repaint that the step only requested is delivered here, so it falls inside the
        // measured time and reaches the counter.
        QApplication::processEvents();
    }
    // This is the total over all rounds, not a figure per tick.
    state.counters["paints"] = counter.paints;
}
BENCHMARK(TickSteadyAnimatedNodes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
