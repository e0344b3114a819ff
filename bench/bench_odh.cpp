// A month of minute samples for 100 series: the flow report's daily figures over the merged time
// grid of all of them, then the month's record.
#include "foundation/ParStamp.h"
#include "reports/odh/OdhDailyFigures.h"

#include <benchmark/benchmark.h>

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

constexpr int SeriesCount = 100;
constexpr int Days = 31;

TLogDataRequest MonthOfMinutes(rtl::TDateTime start)
{
    TLogDataRequest reply;
    const ParStamp from = DateTimeToSeconds2000(start);
    reply.Results.resize(SeriesCount);
    for (int s = 0; s < SeriesCount; ++s) {
        TLogBlockResult row;
        row.Mark = TLogBlockResult::MarkReceived;
        row.Values.reserve(Days * 1440);
        for (int m = 0; m < Days * 1440; ++m) {
            // Each series a few seconds off the minute, so the grid holds every stamp.
            const ParStamp stamp = from + static_cast<ParStamp>(m * 60 + s % 50);
            double value = 10 + std::sin(m / 100.0 + s) * 5 + s % 7;
            if (s == bkv::odhseries::FlowDirection)
                value = (m / 240) % 3;
            TParValue3 v{};
            TParValue3::create_numeric(bkv::parvalue::pvst_double, 0, stamp, &v, 1.0, value);
            row.Values.push_back(v);
        }
        row.RebuildValidIndex();
        reply.Results[static_cast<std::size_t>(s)].push_back(std::move(row));
    }
    return reply;
}

void BM_OdhMonthOfMinutes(benchmark::State& state)
{
    const rtl::TDateTime start = rtl::EncodeDate(2024, 3, 1);
    const TLogDataRequest source = MonthOfMinutes(start);
    for (auto _ : state) {
        state.PauseTiming();
        TLogDataRequest reply = source;
        // The logging client's rows grow sample by sample, so they hold room to spare.
        for (auto& rows : reply.Results)
            for (TLogBlockResult& row : rows) {
                row.Values.reserve(row.Values.size() * 3 / 2);
                row.ValidIndex.reserve(row.ValidIndex.size() * 3 / 2);
            }
        std::vector<bkv::OdhPeriodFigures> days;
        days.reserve(Days);
        state.ResumeTiming();
        bkv::ComputeDays(reply, start, start + Days, days);
        bkv::OdhPeriodFigures month;
        for (const bkv::OdhPeriodFigures& day : days)
            month.Accumulate(day);
        benchmark::DoNotOptimize(month);
    }
}
BENCHMARK(BM_OdhMonthOfMinutes)->Unit(benchmark::kMillisecond);

} // namespace
