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

// A series' row, where its value in effect stands, and that value read as a number and as a
// word (read again only when the cursor moves: most grid intervals are another series' change).
struct SeriesReader {
    const TLogBlockResult* Row = nullptr;
    std::int32_t Cursor = -1;
    std::int32_t ReadAt = -2;
    double Number = 0;
    std::uint16_t Word = 0;

    // The cursor for the interval from t0: where it stands while t0 is before the next sample,
    // else found from there.
    void Follow(ParStamp t0, ParStamp t1)
    {
        const auto n = static_cast<std::int32_t>(Row->ValidIndex.size());
        const auto stamp = [&](std::int32_t i) {
            return Row->Values[static_cast<std::size_t>(Row->ValidIndex[static_cast<std::size_t>(i)])].stamp;
        };
        if (n > 1 && Cursor >= 0 && Cursor <= n - 2 && stamp(Cursor) <= t0 &&
            (Cursor == n - 2 || t0 < stamp(Cursor + 1)))
            return;
        MoveTo(logdata::LocateSampleSpan(*Row, t0, t1, Cursor).first);
    }

    void MoveTo(std::int32_t cursor)
    {
        Cursor = cursor;
        if (Cursor == ReadAt)
            return;
        ReadAt = Cursor;
        const TParValue3 empty{};
        const TParValue3* v = &empty;
        if (Row && Cursor >= 0 && !Row->ValidIndex.empty())
            v = &Row->Values[static_cast<std::size_t>(Row->ValidIndex[static_cast<std::size_t>(Cursor)])];
        Number = TParValue3::as_double(v);
        Word = static_cast<std::uint16_t>(TParValue3::as_int64(v));
    }
};

// Every row's stamps come in time order: the grid merges the sorted runs pairwise instead of
// sorting them all.
std::vector<ParStamp> TimeGrid(const TLogDataRequest& reply, ParStamp from, ParStamp till, std::int64_t days)
{
    std::size_t samples = 0;
    for (const auto& rows : reply.Results)
        if (!rows.empty())
            samples += rows.front().ValidIndex.size();
    std::vector<ParStamp> grid;
    grid.reserve(samples + static_cast<std::size_t>(std::max<std::int64_t>(days, 0)) + 2);
    std::vector<std::size_t> runs{0};
    grid.push_back(from);
    for (std::int64_t k = 1; k < days; ++k)
        grid.push_back(from + static_cast<ParStamp>(k) * SecondsPerDay);
    grid.push_back(till);
    std::sort(grid.begin(), grid.end());
    for (const auto& rows : reply.Results) {
        if (rows.empty() || rows.front().ValidIndex.empty())
            continue;
        runs.push_back(grid.size());
        const TLogBlockResult& row = rows.front();
        for (std::int32_t i : row.ValidIndex)
            grid.push_back(row.Values[static_cast<std::size_t>(i)].stamp);
        if (!std::is_sorted(grid.begin() + static_cast<std::ptrdiff_t>(runs.back()), grid.end()))
            std::sort(grid.begin() + static_cast<std::ptrdiff_t>(runs.back()), grid.end());
    }
    runs.push_back(grid.size());
    // Runs merged pairwise from one buffer into the other, until one run is left.
    std::vector<ParStamp> other(grid.size());
    while (runs.size() > 2) {
        std::vector<std::size_t> merged{0};
        std::size_t r = 0;
        for (; r + 2 < runs.size(); r += 2) {
            std::merge(grid.begin() + static_cast<std::ptrdiff_t>(runs[r]),
                       grid.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]),
                       grid.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]),
                       grid.begin() + static_cast<std::ptrdiff_t>(runs[r + 2]),
                       other.begin() + static_cast<std::ptrdiff_t>(runs[r]));
            merged.push_back(runs[r + 2]);
        }
        if (r + 1 < runs.size()) {
            std::copy(grid.begin() + static_cast<std::ptrdiff_t>(runs[r]), grid.end(),
                      other.begin() + static_cast<std::ptrdiff_t>(runs[r]));
            merged.push_back(grid.size());
        }
        grid.swap(other);
        runs = std::move(merged);
    }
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
    for (SeriesReader& s : series)
        s.MoveTo(s.Cursor);
    const auto value = [&](std::int32_t i) { return series[i].Number; };
    const auto word = [&](std::int32_t i) { return series[i].Word; };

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
                    s.Follow(t0, t1);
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
