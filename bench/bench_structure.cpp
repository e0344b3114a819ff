// The structure view on seeded random structures of 1,000 nodes: a case layout and the
// primitives that place the rest must together stay under 20 ms, the whole layout under 50 ms,
// painting at 1,920 x 1,080 under 16 ms.
#include "OffscreenBenchmarks.h"
#include "RandomStructure.h"
#include "TwoReferenceParameters.h"

#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "devices/structure/FrameNodesEdges.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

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

// Building and laying out the structure of a terminal of 1,000 groups, each naming two others
// (about 1,500 distinct links), from its first group.
void BM_ShowStructure(benchmark::State& state)
{
    QWidget host;
    host.resize(1920, 1080);
    TFrameNodesEdges frame(&host);
    frame.FCaptionMeasurer = [](const QString& caption, bool) { return 6.0 * caption.size(); };
    TVuskClient session;
    constexpr std::uint32_t Definition = 500; // every group's, and the one its references point to
    TwoReferenceParameters parameters{Definition};
    TScadaGroupsList* list = session.ParametersClient->GetOrCreateTerminalGroups(1);
    std::mt19937 random(7);
    constexpr std::uint16_t Groups = 1000;
    for (std::uint16_t i = 1; i <= Groups; ++i) {
        auto* group = static_cast<TScadaGroupItem*>(list->GetOrAddServerGroup(1, i, 0));
        group->Kind = 1;
        group->Terminal = 1;
        group->GroupDefID = Definition;
        group->InstanceNumber = i;
        group->IndexWord = i;
        group->Name = QStringLiteral("Groep %1").arg(i);
        group->DefParameters = &parameters;
        for (std::uint32_t parId : {1u, 2u}) {
            // Mostly a group close by, so the structure is a wide net rather than a star.
            const auto other = static_cast<std::uint16_t>(i < Groups && parId == 1 ? i + 1 : 1 + random() % Groups);
            bkv::parvalue::TParValue3 value{};
            bkv::parvalue::TParValue3::create_reference(other, 1, &value, false);
            group->Values->GetOrAddItem(parId)->Value = value;
        }
    }
    for (auto _ : state) {
        frame.ShowStructure(&session, list->GetGroup(0));
        benchmark::DoNotOptimize(frame.FCrossingCount);
    }
    state.counters["nodes"] = frame.FNodes->Count();
    state.counters["edges"] = frame.FEdges->Count();
    for (std::int32_t i = 0; i < list->Count(); ++i)
        list->GetGroup(i)->DefParameters = nullptr;
}
BENCHMARK(BM_ShowStructure)->Unit(benchmark::kMillisecond);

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
    TOffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.Run();
}
