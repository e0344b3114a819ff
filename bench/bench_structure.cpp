// The structure view's grid placement on seeded random structures of 1,000 nodes: a case
// layout and the primitives that place the rest must together stay under 20 ms.
#include "RandomStructure.h"

#include "devices/structure/FrameNodesEdges.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

// Hubs per structure: none (levels), one, two, three and many (the default layout).
void BM_LayoutAndPlaceRest(benchmark::State& state)
{
    QWidget host;
    host.resize(1000, 800);
    TFrameNodesEdges frame(&host);
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto hubs = static_cast<std::size_t>(state.range(1));
    std::uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        MakeRandomStructure(frame, count, seed++, hubs);
        state.ResumeTiming();
        LayoutByCase(frame);
        PlaceRest(frame);
        benchmark::DoNotOptimize(frame.FMaxRow);
    }
}
BENCHMARK(BM_LayoutAndPlaceRest)
    ->ArgsProduct({{1000}, {0, 1, 2, 3, 8}})
    ->Unit(benchmark::kMillisecond);

// The whole layout driver, every step from the edge lists to the pixels and the crossing count.
void BM_LayoutStructure(benchmark::State& state)
{
    QWidget host;
    host.resize(1920, 1080);
    TFrameNodesEdges frame(&host);
    frame.FCaptionMeasurer = [](const QString& caption, bool) { return 6.0 * caption.size(); };
    const auto hubs = static_cast<std::size_t>(state.range(0));
    std::uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        MakeRandomStructure(frame, 1000, seed++, hubs);
        for (TGraphNode* node : frame.FNodes->Items())
            node->Edges.clear(); // the driver hands every edge to its nodes itself
        state.ResumeTiming();
        frame.LayoutStructure();
        benchmark::DoNotOptimize(frame.FCrossingCount);
    }
}
BENCHMARK(BM_LayoutStructure)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

// Painting a laid-out structure of 1,000 nodes at 1,920 x 1,080.
void BM_PaintStructure(benchmark::State& state)
{
    QWidget host;
    host.resize(1920, 1080);
    TFrameNodesEdges frame(&host);
    frame.FCaptionMeasurer = [](const QString& caption, bool) { return 6.0 * caption.size(); };
    MakeRandomStructure(frame, 1000, 3, 8);
    for (TGraphNode* node : frame.FNodes->Items()) {
        node->Edges.clear();
        node->Caption = QStringLiteral("Groep %1").arg(node->Width);
    }
    frame.LayoutStructure();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.PaintBoxPosition->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintStructure)->Unit(benchmark::kMillisecond);

// Moving single boxes in pixels and judging each position by its crossings, on a laid-out
// structure of 1,000 nodes.
void BM_PixelPlacement(benchmark::State& state)
{
    QWidget host;
    host.resize(1000, 800);
    TFrameNodesEdges frame(&host);
    MakeRandomStructure(frame, 1000, 5, 8);
    LayoutByCase(frame);
    PlaceRest(frame);
    for (TGraphNode* node : frame.FNodes->Items()) {
        node->X = node->Column * 120;
        node->Y = node->Row * 40;
    }
    const std::vector<TGraphNode*>& nodes = frame.FNodes->Items();
    std::size_t i = 0;
    for (auto _ : state) {
        TGraphNode* node = nodes[i % nodes.size()];
        frame.PlaceNear(node, nodes[(i * 7 + 3) % nodes.size()]);
        frame.PlaceBetween(node, nodes[(i * 13 + 1) % nodes.size()], 0.5, nodes[(i * 5 + 2) % nodes.size()]);
        ++i;
    }
}
BENCHMARK(BM_PixelPlacement)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
