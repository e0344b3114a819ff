// Day strategies: every switch of a year of a week strategy, and sun times for every day of a
// year at ten latitudes.
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyTextFile.h"
#include "foundation/SunTimes.h"
#include "platform/rtl/DateTime.h"

#include <benchmark/benchmark.h>

namespace {

// A week strategy with 48 points: seven a day, spread over the day, and one more on Monday.
std::unique_ptr<TStrategy> WeekStrategy()
{
    auto s = std::make_unique<TStrategy>();
    s->Type = TStrategy::Week;
    bkv::parvalue::TParValue3 v{};
    for (int i = 0; i < 48; ++i) {
        const auto day = static_cast<std::uint16_t>(i % 7);
        const auto minutes = static_cast<std::uint16_t>((i * 211) % 1440);
        bkv::parvalue::TParValue3::create_numeric(22, 0, 1000, &v, 1.0, 15 + i % 10);
        s->AddPointWithDays(day, day, false, v, minutes);
    }
    s->SortPoints();
    return s;
}

void BM_EverySwitchOfAYear(benchmark::State& state)
{
    const auto s = WeekStrategy();
    int switches = 0;
    for (auto _ : state) {
        int day = 0;
        int minute = 0;
        switches = 0;
        while (day < 365 && s->FindNextSwitch(day, minute, 7))
            ++switches;
        benchmark::DoNotOptimize(switches);
    }
    state.counters["switches"] = switches;
}
BENCHMARK(BM_EverySwitchOfAYear)->Unit(benchmark::kMillisecond);

void BM_SunTimesOfAYearAtTenLatitudes(benchmark::State& state)
{
    const double first = rtl::EncodeDate(2022, 1, 1);
    for (auto _ : state) {
        for (int latitude = -60; latitude <= 75; latitude += 15) {
            for (int day = 0; day < 365; ++day) {
                TSunTimes t{first + day, double(latitude), 4.14};
                CalcSunTimes(t);
                benchmark::DoNotOptimize(t.sunset);
            }
        }
    }
}
BENCHMARK(BM_SunTimesOfAYearAtTenLatitudes)->Unit(benchmark::kMillisecond);

// A strategy file whose every point is out of the parameter's range: each is marked on its line.
void BM_StrategyFileWithEveryPointOutOfRange(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    QStringList lines{QStringLiteral("Brakvel;Strategy;Version;1.0"), QStringLiteral("269;9;21"),
                      QStringLiteral("1;1;1;0")};
    for (int i = 0; i < points; ++i)
        lines << QStringLiteral("%1;1;99;0;0").arg(i % 1440);
    for (auto _ : state) {
        TStrategyTextFile file;
        file.Read(lines);
        bool inRange = true;
        for (int i = 0; i < points; ++i)
            inRange = file.CheckPointRange(i, 0, 50) && inRange;
        benchmark::DoNotOptimize(inRange);
    }
    state.SetComplexityN(points);
}
BENCHMARK(BM_StrategyFileWithEveryPointOutOfRange)
    ->Arg(10000)
    ->Arg(40000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
