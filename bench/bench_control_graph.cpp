// The chamber graph: an 'L'15 of 65,535 plain records (the most its 16-bit count can announce)
// converted, averaged for a 1,280-pixel graph
// and merged; a 1,280 x 500 graph of 8 visible series of 10,000 samples with bands repainted; the
// value axes recomputed over them; the pointer values of a pointer move.
#include "OffscreenBenchmarks.h"
#include "apps/base/ScadaAppBase.h"
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "apps/graph/ScadaSerie.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "gfx/SharedFonts.h"
#include "localdb/DefParameter.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaReply.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

using bkv::parvalue::TParValue3;

namespace {

// Times the graph on two kinds of data. The answer benchmark puts a hand-made binary payload
// through OnLoggedSeriesAnswer, and the callback of the waiting request merges the result into a
// series. The other three fill a BenchGraph directly with samples and then repeat the painting,
// the axis calculation or a pointer move. The fixtures are made outside the timed loops, and main
// keeps the shared fonts alive around the whole run.
constexpr int Width = 1280;
constexpr int Height = 500;
constexpr int SeriesCount = 8;
constexpr int SamplesPerSeries = 10000;

TParValue3 Number(ParStamp stamp, double x)
{
    TParValue3 v{};
    TParValue3::create_numeric(22, 0, stamp, &v, 1.0, x);
    return v;
}

// A graph with 8 visible series over the last 30 hours, a sample every 10.8 s with its band.
struct BenchGraph {
    BrakvelControls::TBrakvelControl root;
    TScadaAppGraph* graph;
    TDefParameter definition;

    BenchGraph()
    {
        root.SetBounds(rtl::TRect{0, 0, Width, Height});
        graph = new TScadaAppGraph(&root, 1, nullptr);
        graph->SetBounds(rtl::TRect{0, 0, Width, Height});
        const double now = NowUniversal();
        // Times are in days: the window runs from 30 hours before now to 4 hours after it, so the
        // samples leave the last 4 hours empty.
        graph->SetTimeWindow(now - 1.25, now + 1.0 / 6);
        definition.DefUserMin = -100;
        definition.DefUserMax = 100;
        // No definitions database here: the legend's captions are given.
        definition.Caption = QStringLiteral("Temperature");
        definition.CaptionCurrent = true;
        const double start = graph->TimeAxis->WindowStart;
        for (int k = 0; k < SeriesCount; ++k) {
            // The series differ in the third byte of the colour, from 0x20 for k = 0 to 0xF9 for k
            // = 7, which keeps the value within 24 bits. A ninth series would pass that limit.
            auto* s = new TScadaSerie(nullptr, 101 + 2 * k, 1, 462, 1, 1, 0x2040C0u + 0x1F0000u * k, k % 2 == 0,
                                      false, nullptr);
            s->BindDefinition(&definition);
            s->Loaded = 1;
            s->Samples.reserve(SamplesPerSeries);
            s->Bands.reserve(SamplesPerSeries);
            for (int i = 0; i < SamplesPerSeries; ++i) {
                // Sample 5000 lies 5000 * 1.25 / 10000 = 0.625 day, or 15 hours, after the start
                // of the window.
                const ParStamp stamp = DateTimeToSeconds2000(start + i * 1.25 / SamplesPerSeries);
                // The curve swings between 10 + k and 30 + k, so with its band of 1 on either side
                // the highest series stays below 38, well inside the user range of -100 to 100.
                // Samples and Bands have equal length, and entry i of both carries the same stamp.
                const double x = 20 + 10 * std::sin(i / 300.0 + k) + k;
                s->Samples.push_back(Number(stamp, x));
                s->Bands.push_back({Number(stamp, x - 1), Number(stamp, x + 1)});
            }
            graph->Series.push_back(s);
            graph->OwnedAxes.push_back(s->Axis);
            // The entry is a series number counted from 1 and stored in a pointer, not an address,
            // so it must not be dereferenced. Series 0 is stored as 1 and series 7 as 8.
            graph->LegendRows.push_back(reinterpret_cast<void*>(static_cast<std::intptr_t>(k + 1)));
        }
        graph->Legend->SetRowCount(SeriesCount + 1);
        // Layout, selection and axes come after the loop because they need the complete set of
        // series and samples.
        graph->LayoutRows();
        graph->SelectSerie(graph->Series.front());
        graph->UpdateValueAxes();
    }
    // Runs before the members are destroyed, so root and the definition bound to the series still
    // exist while the graph is deleted.
    ~BenchGraph() { delete graph; }
};

void BM_ConvertAverageAndMerge(benchmark::State& state)
{
    TScadaAppBaseTR app;
    TVuskClient session;
    session.ServerInfo.ProtocolVersion = 146;
    session.ServerInfo.ServerVersion = 0x00930000;
    TDefParameter definition;
    TScadaSerie serie(nullptr, 101, 1, 462, 1, 1, 0xFF, true, false, nullptr);
    TSeriesRequest record;
    // The same tag is written into the payload below; it is what ties the answer to this request.
    // Its arguments 101 and 1 are also the first two numbers given to the series.
    record.Tag = TScadaAppBaseTR::SeriesTag(101, 1);
    record.Resolution = Width;
    record.Definition = &definition;
    record.Session = &session;
    // The callback owns the item, which is freed when the callback returns.
    record.OnAnswer = [&serie](std::unique_ptr<TSeriesAnswerItemCrt> item) { serie.MergeAnswer(*item); };
    app.SeriesRequests.push_back(record);

    constexpr int N = 65535;
    const double start = NowUniversal() - 2;
    // A header of 22 bytes and 16 bytes per record make 1,048,582 bytes. Record i has its time at
    // 22 + 16 * i and its value 8 bytes further on, and header bytes that are not set below stay
    // zero.
    QByteArray payload(22 + 16 * N, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(payload.data());
    p[0] = 'L';
    p[1] = 15;
    PutU32(p + 2, record.Tag);
    PutU16(p + 20, static_cast<std::uint16_t>(N));
    for (int i = 0; i < N; ++i) {
        // The records cover 1.5 days, about 2 seconds apart. Over a resolution of 1,280 that is
        // about 51 records to average per pixel.
        PutF64(p + 22 + 16 * i, start + i * 1.5 / N);
        PutF64(p + 30 + 16 * i, 20 + std::sin(i / 500.0));
    }
    for (auto _ : state) {
        // Emptied in each round so that the merge starts from an empty series and not from the
        // result of the round before.
        serie.Samples.clear();
        serie.Bands.clear();
        // A new reply is built per round, so allocating and copying the megabyte of payload is
        // part of the measured time.
        TScadaReply reply;
        reply.PayloadLength = static_cast<std::uint32_t>(payload.size());
        reply.Payload = std::make_unique<std::uint8_t[]>(reply.PayloadLength);
        std::memcpy(reply.Payload.get(), payload.constData(), reply.PayloadLength);
        app.OnLoggedSeriesAnswer(&session, &reply);
        benchmark::DoNotOptimize(serie.Samples.data());
    }
    state.counters["samples"] = static_cast<double>(serie.Samples.size());
}
BENCHMARK(BM_ConvertAverageAndMerge)->Unit(benchmark::kMillisecond);

void BM_Repaint(benchmark::State& state)
{
    BenchGraph g;
    QImage picture(Width, Height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Everything painted anew: axis strips, plot, time axis, legend.
        for (TBox* box : {static_cast<TBox*>(g.graph), static_cast<TBox*>(g.graph->Area),
                          static_cast<TBox*>(g.graph->TimeAxis), static_cast<TBox*>(g.graph->Legend)})
            box->BoxState.Include(bsInvalid);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        g.root.PaintTo(painter, ui::Region(QRect(0, 0, Width, Height)));
    }
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

void BM_UpdateValueAxes(benchmark::State& state)
{
    BenchGraph g;
    for (auto _ : state)
        g.graph->UpdateValueAxes();
}
BENCHMARK(BM_UpdateValueAxes)->Unit(benchmark::kMillisecond);

void BM_PointerMove(benchmark::State& state)
{
    BenchGraph g;
    int x = 0;
    for (auto _ : state) {
        // The pointer line and the values under it; the legend's value column follows.
        g.graph->Area->DoMouseMove(ui::TShiftState(), x, 50);
        // Steps of 7 pixels make successive moves land on different positions, and the remainder
        // keeps x below 1160: after 1155 comes 1162 % 1160 = 2.
        x = (x + 7) % (Width - 120);
    }
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Declared first and so destroyed last: the fonts are created after it and freed while it
    // still exists.
    TOffscreenBenchmarks benchmarks(argc, argv);
    CreateSharedFonts();
    benchmarks.Run();
    FreeSharedFonts();
    return 0;
}
