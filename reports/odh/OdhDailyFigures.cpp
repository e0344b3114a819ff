#include "reports/odh/OdhDailyFigures.h"

#include "foundation/ParStamp.h"
#include "reports/logdata/LogDataRows.h"
#include "reports/odh/OdhMovingWindow.h"

#include <algorithm>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace bkv {

namespace {

constexpr std::uint32_t SecondsPerDay = 86400;
constexpr std::uint32_t MaxGap = 3600;
constexpr std::int32_t WindowSize = 5;

// The (first, second) series of each pair per flow direction; pair B's second follows the
// selector.
struct PairSeries {
    std::int32_t First, Second;
};

PairSeries PairOf(int pair, int direction, std::uint16_t selector)
{
    switch (pair) {
    case 0: return {4, 5};
    case 1: return {0, selector == 0 ? 1 : 2};
    default: return direction == 1 ? PairSeries{10, 9} : PairSeries{8, 7};
    }
}

// A series' row and where its value in effect stands.
struct SeriesReader {
    const TLogBlockResult* Row = nullptr;
    std::int32_t Cursor = -1;

    const TParValue3& Value(const TParValue3& empty) const
    {
        if (!Row || Cursor < 0 || Row->ValidIndex.empty())
            return empty;
        return Row->Values[static_cast<std::size_t>(Row->ValidIndex[static_cast<std::size_t>(Cursor)])];
    }
};

std::vector<ParStamp> TimeGrid(const TLogDataRequest& reply, ParStamp from, ParStamp till, std::int64_t days)
{
    std::size_t samples = 0;
    for (const auto& rows : reply.Results)
        if (!rows.empty())
            samples += rows.front().ValidIndex.size();
    std::vector<ParStamp> grid;
    grid.reserve(samples + static_cast<std::size_t>(std::max<std::int64_t>(days, 0)) + 2);
    grid.push_back(from);
    for (const auto& rows : reply.Results)
        if (!rows.empty())
            for (std::int32_t i : rows.front().ValidIndex)
                grid.push_back(rows.front().Values[static_cast<std::size_t>(i)].stamp);
    for (std::int64_t k = 1; k < days; ++k)
        grid.push_back(from + static_cast<ParStamp>(k) * SecondsPerDay);
    grid.push_back(till);
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    return grid;
}

void FinishDay(OdhPeriodFigures& day, OdhMovingWindow (&windows)[2][3])
{
    OdhPairStats* pairs[] = {&day.PairA, &day.PairB, &day.PairC};
    for (int d = 0; d < 2; ++d)
        for (int p = 0; p < 3; ++p) {
            OdhDirectionStats& s = pairs[p]->Direction[d];
            if (s.Seconds == 0)
                continue;
            const OdhMovingWindow& w = windows[d][p];
            const std::int32_t m = std::min(w.Pushed, w.Size);
            s.LowestMovingMean = m > 0 ? w.Lowest / m : 0;
            s.HighestMovingMean = m > 0 ? w.Highest / m : 0;
        }
}

} // namespace

void ComputeDays(TLogDataRequest& reply, rtl::TDateTime periodStart, rtl::TDateTime periodEnd,
                 std::vector<OdhPeriodFigures>& days)
{
    logdata::MergeRows(reply);
    const ParStamp from = DateTimeToSeconds2000(periodStart);
    const ParStamp till = DateTimeToSeconds2000(periodEnd);
    logdata::CompleteBoundaries(reply, 0, from, till, MaxGap);
    const std::int64_t dayCount =
        static_cast<std::int64_t>(std::trunc(periodEnd)) - static_cast<std::int64_t>(std::trunc(periodStart));
    const std::vector<ParStamp> grid = TimeGrid(reply, from, till, dayCount);

    // Only the series the figures read need to walk along.
    SeriesReader series[odhseries::Count];
    for (std::int32_t i = 0; i < odhseries::Count && i < static_cast<std::int32_t>(reply.Results.size()); ++i) {
        const auto& rows = reply.Results[static_cast<std::size_t>(i)];
        if (rows.empty())
            continue;
        series[i].Row = &rows.front();
        series[i].Cursor = logdata::LocateSampleSpan(rows.front(), from, from + 1, 0).first;
    }
    const TParValue3 empty{};
    const auto value = [&](std::int32_t i) { return TParValue3::as_double(&series[i].Value(empty)); };
    const auto word = [&](std::int32_t i) {
        return static_cast<std::uint16_t>(TParValue3::as_int64(&series[i].Value(empty)));
    };

    for (std::int64_t d = 0; d < dayCount; ++d) {
        OdhPeriodFigures day;
        day.FirstTime = from + static_cast<ParStamp>(d) * SecondsPerDay;
        day.LastTime = day.FirstTime + SecondsPerDay;
        OdhMovingWindow windows[2][3] = {{OdhMovingWindow(WindowSize), OdhMovingWindow(WindowSize), OdhMovingWindow(WindowSize)},
                                         {OdhMovingWindow(WindowSize), OdhMovingWindow(WindowSize), OdhMovingWindow(WindowSize)}};
        const auto k0 = static_cast<std::size_t>(std::lower_bound(grid.begin(), grid.end(), day.FirstTime) - grid.begin());
        const auto k1 = static_cast<std::size_t>(std::lower_bound(grid.begin(), grid.end(), day.LastTime) - grid.begin());
        for (std::size_t k = k0; k + 1 <= k1 && k + 1 < grid.size(); ++k) {
            const ParStamp t0 = grid[k], t1 = grid[k + 1];
            const ParStamp dt = t1 - t0;
            for (SeriesReader& s : series)
                if (s.Row)
                    s.Cursor = logdata::LocateSampleSpan(*s.Row, t0, t1, s.Cursor).first;
            const std::uint16_t direction = word(odhseries::FlowDirection);
            if (direction == 0) {
                day.StillSeconds += dt;
                continue;
            }
            if (direction != 1 && direction != 2)
                continue;
            const double volume = value(odhseries::FlowPerHour) * (1.0 / 3600) * dt;
            (direction == 1 ? day.Direction1Seconds : day.Direction2Seconds) += dt;
            (direction == 1 ? day.Direction1Volume : day.Direction2Volume) += volume;
            const std::uint16_t selector = word(odhseries::Selector);
            OdhPairStats* pairs[] = {&day.PairA, &day.PairB, &day.PairC};
            for (int p = 0; p < 3; ++p) {
                OdhDirectionStats& s = pairs[p]->Direction[direction - 1];
                const PairSeries which = PairOf(p, direction, selector);
                const double first = value(which.First), second = value(which.Second);
                if (second > first) {
                    const double w = s.Volume;
                    if (w + volume > 0) {
                        s.MeanOfFirst = (w * s.MeanOfFirst + volume * first) / (w + volume);
                        s.MeanOfSecond = (w * s.MeanOfSecond + volume * second) / (w + volume);
                    } else {
                        s.MeanOfFirst = s.MeanOfSecond = 0;
                    }
                    windows[direction - 1][p].Push(direction == 1 ? second : first);
                }
                s.Volume += volume;
                s.Seconds += static_cast<std::int32_t>(dt);
            }
        }
        FinishDay(day, windows);
        days.push_back(day);
    }
}

} // namespace bkv
