// The phytotron export of a month: 20 series of 50,000 irregularly stamped samples (a million in
// all) put on the minute grid, their columns evaluated and the table written; against writing the
// same number of cells as plain numbers in the same run. The closing note gives both times and
// their ratio (the export should stay within 4 times the plain text).
#include "foundation/SeriesResampling.h"
#include "reports/logdata/GraphDataExporter.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

// The samples, the exporter's columns and the plain cells are all sized from these constants, so a
// change to SeriesCount alters both sides of the ratio together.
constexpr int SeriesCount = 20;
constexpr int SamplesPerSeries = 50000;
// 756,864,000 s, a whole number of days that still fits an unsigned 32-bit product.
constexpr ParStamp Start = 24 * 365 * 86400u;

struct Sampled {
    std::vector<TimeSeries> Series;
    ParStamp End = 0;
};

// Stamps 20 to 80 s apart, values on a slow curve with noise.
const Sampled& Samples()
{
    // Built on the first call and kept. The benchmark makes that call before its loop, so
    // generation stays out of the times, and the fixed seed repeats the same data from run to run.
    static const Sampled sampled = [] {
        Sampled s;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> step(20, 80);
        std::normal_distribution<double> noise(0, 0.2);
        ParStamp longest = 0;
        for (int k = 0; k < SeriesCount; ++k) {
            TimeSeries series;
            series.Reserve(SamplesPerSeries);
            ParStamp t = Start;
            for (int i = 0; i < SamplesPerSeries; ++i) {
                series.Append(t, 20 + 5 * std::sin(t / 8000.0 + k) + noise(random));
                t += static_cast<ParStamp>(step(random));
            }
            // Must read the last stamp before the series is moved away on the next line.
            longest = std::max(longest, series.Stamps.back());
            s.Series.push_back(std::move(series));
        }
        // Rounds the longest series down to whole days: a span of 28.9 days ends 28 days after
        // Start. A shorter series may stop before End.
        s.End = Start + (longest - Start) / 86400 * 86400;
        return s;
    }();
    return sampled;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

std::size_t ExportMonth(const Sampled& s)
{
    bkv::GraphDataExporter exporter(nullptr, nullptr);
    // The reply is filled by hand, one resampled series per item, in place of fetched data.
    exporter.Reply.ItemSeries.resize(SeriesCount);
    for (int k = 0; k < SeriesCount; ++k) {
        ResampleOptions options;
        // Odd series are interpolated and even ones are not, so both ways of resampling carry half
        // the load.
        options.Interpolate = k % 2 == 1;
        exporter.Reply.ItemSeries[k].push_back(ResampleSeries(s.Series[k], Start, s.End, 60, options));
        ExportColumn column;
        column.Key = {21, 268, k + 1, 1};
        column.Format = {ExportNumberFormat::Fixed, 6, 2};
        ColumnSource source;
        // Ties the column to Reply.ItemSeries[k]; the two indexes must stay in step.
        source.ItemIndex = k;
        column.SumSources.push_back(source);
        exporter.AppendColumn(column);
    }
    // Evaluation needs the complete reply and has to come before WriteTable, which writes the
    // results.
    for (ExportColumn& column : exporter.Columns)
        column.EvaluateSum(exporter.Reply);
    QString text;
    exporter.WriteTable(text);
    return static_cast<std::size_t>(text.size());
}

std::size_t PlainCells(std::size_t rows)
{
    QString text;
    // A cell takes six characters with its tab (20.00 to 29.99), so eight per cell leaves room for
    // the line ends and the text never regrows while timed.
    text.reserve(static_cast<qsizetype>(rows * (3 + SeriesCount) * 8));
    for (std::size_t r = 0; r < rows; ++r) {
        for (int c = 0; c < 3 + SeriesCount; ++c) {
            text += QString::number(20.0 + 0.01 * static_cast<double>((r + c) % 1000), 'f', 2);
            text += QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
    }
    return static_cast<std::size_t>(text.size());
}

// Kept outside the benchmark so that main can print them; they hold the last iteration's times,
// not a mean.
double exportSeconds = 0;
double plainSeconds = 0;

void BM_PhytotronExportOfAMillionSamples(benchmark::State& state)
{
    const Sampled& s = Samples();
    // Counts both ends of the minute grid: 28 days give 28 * 1440 + 1 = 40,321 rows.
    const std::size_t rows = (s.End - Start) / 60 + 1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ExportMonth(s));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainCells(rows));
        const auto t2 = std::chrono::steady_clock::now();
        exportSeconds = Seconds(t1 - t0);
        plainSeconds = Seconds(t2 - t1);
    }
    state.counters["export_s"] = exportSeconds;
    state.counters["plain_text_s"] = plainSeconds;
    state.counters["ratio"] = exportSeconds / plainSeconds;
}
BENCHMARK(BM_PhytotronExportOfAMillionSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If a filter leaves the benchmark out, both times are still 0, and the check on plainSeconds
    // prints a ratio of 0 instead of dividing by zero.
    std::printf("phytotron export: %.3f s, the same cells as plain text: %.3f s, ratio %.2f (target below 4)\n",
                exportSeconds, plainSeconds, plainSeconds > 0 ? exportSeconds / plainSeconds : 0.0);
    return 0;
}
