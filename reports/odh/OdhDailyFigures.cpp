#include "reports/odh/OdhDailyFigures.h"

#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "reports/logdata/LogDataRows.h"
#include "reports/odh/OdhMovingWindow.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

using bkv::parvalue::TParValue3;

namespace bkv {

namespace {

constexpr std::uint32_t SecondsPerDay = 86400;
constexpr std::uint32_t HalfDay = SecondsPerDay / 2;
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
    static constexpr ParStamp Never = std::numeric_limits<ParStamp>::max();

    const TLogBlockResult* Row = nullptr;
    std::int32_t Cursor = -1;
    std::int32_t ReadAt = -2;
    // The cursor stays where it is for intervals from [StaysFrom, MovesAt): two comparisons for
    // most of the millions of grid intervals of a month.
    ParStamp StaysFrom = Never;
    ParStamp MovesAt = 0;
    double Number = 0;
    std::uint16_t Word = 0;

    bool Stays(ParStamp t0) const { return StaysFrom <= t0 && t0 < MovesAt; }
    void Follow(ParStamp t0, ParStamp t1) { MoveTo(logdata::LocateSampleSpan(*Row, t0, t1, Cursor).first); }

    void MoveTo(std::int32_t cursor)
    {
        Cursor = cursor;
        const auto n = Row ? static_cast<std::int32_t>(Row->ValidIndex.size()) : 0;
        const auto stamp = [&](std::int32_t i) {
            return Row->Values[static_cast<std::size_t>(Row->ValidIndex[static_cast<std::size_t>(i)])].stamp;
        };
        // With fewer than two samples the span found never changes; past the last but one the
        // cursor stays once its sample is reached; elsewhere it stays up to the next sample.
        if (n <= 1) {
            StaysFrom = 0;
            MovesAt = Never;
        } else if (Cursor >= 0 && Cursor <= n - 2) {
            StaysFrom = stamp(Cursor);
            MovesAt = Cursor == n - 2 ? Never : stamp(Cursor + 1);
        } else {
            StaysFrom = Never;
            MovesAt = 0;
        }
        if (Cursor == ReadAt)
            return;
        ReadAt = Cursor;
        const TParValue3 empty{};
        const TParValue3* v = &empty;
        if (Row && Cursor >= 0 && n > 0)
            v = &Row->Values[static_cast<std::size_t>(Row->ValidIndex[static_cast<std::size_t>(Cursor)])];
        Number = TParValue3::as_double(v);
        Word = static_cast<std::uint16_t>(TParValue3::as_int64(v));
    }
};

// The moments of the day walk: the period's start, its day boundaries, its end and every valid
// sample stamped within the days (one outside them bounds no interval). They are marked in one bit
// per second of the period and read in order from there: millions of stamps of a hundred series
// need no sorting, merging or list of their own.
class TimeMarks {
public:
    // `starts` holds the start of every day and, last, the end of the last day.
    TimeMarks(const TLogDataRequest& reply, ParStamp from, ParStamp till, const std::vector<ParStamp>& starts) : from(from)
    {
        const std::uint64_t daysEnd = starts.empty() ? from : starts.back();
        const std::uint64_t last = std::max<std::uint64_t>(std::max<std::uint64_t>(till, daysEnd), from);
        span = last - from;
        words.assign(static_cast<std::size_t>(span / 64 + 1), 0);
        Mark(from);
        for (std::size_t k = 1; k + 1 < starts.size(); ++k)
            Mark(starts[k]);
        Mark(till);
        for (const auto& rows : reply.Results) {
            if (rows.empty())
                continue;
            const TParValue3* values = rows.front().Values.data();
            for (std::int32_t i : rows.front().ValidIndex)
                Mark(values[i].stamp);
        }
    }

    // The first marked moment at or after `stamp`; false when none is.
    bool FirstFrom(std::uint64_t stamp, ParStamp& found) const
    {
        if (stamp < from)
            stamp = from;
        std::uint64_t bit = stamp - from;
        if (bit > span)
            return false;
        std::size_t w = static_cast<std::size_t>(bit / 64);
        std::uint64_t word = words[w] & (~std::uint64_t{0} << (bit % 64));
        while (word == 0) {
            if (++w == words.size())
                return false;
            word = words[w];
        }
        found = static_cast<ParStamp>(from + w * 64 + static_cast<std::uint64_t>(std::countr_zero(word)));
        return true;
    }

private:
    void Mark(std::uint64_t stamp)
    {
        const std::uint64_t bit = stamp - from; // wraps far above the span for a stamp before it
        if (bit <= span)
            words[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }

    std::uint64_t from;
    std::uint64_t span = 0;
    std::vector<std::uint64_t> words;
};

// Universal stamps of one series' samples, which come in time order while the local clock
// reads an hour twice when summer time ends. Where the offset holds for hours around a sample,
// the samples after it take that offset without asking the zone again.
class UniversalClock {
public:
    ParStamp Next(ParStamp local)
    {
        if (plainFrom <= local && local < plainTill)
            return previous = static_cast<ParStamp>(std::int64_t{local} + offset);
        previous = UniversalStampAfter(local, previous);
        const std::int64_t own = std::int64_t{previous} - local;
        const ParStamp later = local + std::min<ParStamp>(HalfDay, std::numeric_limits<ParStamp>::max() - local);
        // No change of offset within half a day: the hour a change repeats or skips lies well
        // after the next few hours.
        if (later - local == HalfDay && std::int64_t{UniversalStampAfter(later, 0)} - later == own &&
            std::int64_t{local} + own >= 0) {
            offset = own;
            plainFrom = local;
            plainTill = local + HalfDay - 2 * 3600;
        }
        return previous;
    }

private:
    ParStamp previous = 0;
    ParStamp plainFrom = 1;
    ParStamp plainTill = 0;
    std::int64_t offset = 0;
};

// Every series' samples, in all its rows, stamped in universal seconds: in order and a day's
// length the hours it really has.
void OnUniversalClock(TLogDataRequest& reply)
{
    for (auto& rows : reply.Results) {
        UniversalClock clock;
        for (TLogBlockResult& row : rows)
            for (TParValue3& v : row.Values)
                v.stamp = clock.Next(v.stamp);
    }
}

// The universal start of each local day of the period and, last, the end of the last day.
std::vector<ParStamp> UniversalDayStarts(ParStamp from, std::int64_t days)
{
    std::vector<ParStamp> starts;
    starts.reserve(static_cast<std::size_t>(std::max<std::int64_t>(days, 0)) + 1);
    ParStamp previous = 0;
    for (std::int64_t k = 0; k <= std::max<std::int64_t>(days, 0); ++k) {
        const std::uint64_t local = from + static_cast<std::uint64_t>(k) * SecondsPerDay;
        previous = UniversalStampAfter(static_cast<ParStamp>(std::min<std::uint64_t>(local, std::numeric_limits<ParStamp>::max())), previous);
        starts.push_back(previous);
    }
    return starts;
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
    // Summed by the local clock, the day summer time ends would count its repeated hour once and
    // the day it starts an hour that never was: the walk runs on universal seconds.
    OnUniversalClock(reply);
    logdata::MergeRows(reply);
    const ParStamp localFrom = DateTimeToSeconds2000(periodStart);
    const std::int64_t dayCount =
        static_cast<std::int64_t>(std::trunc(periodEnd)) - static_cast<std::int64_t>(std::trunc(periodStart));
    const std::vector<ParStamp> dayStarts = UniversalDayStarts(localFrom, dayCount);
    const ParStamp from = dayStarts.front();
    const ParStamp till = UniversalStampAfter(DateTimeToSeconds2000(periodEnd), from);
    // Only the series the figures read need values at the period's ends: the others' samples
    // there would fall on the walk's first and last moments, which it has anyway.
    for (std::size_t i = 0; i < reply.Results.size() && i < std::size_t{odhseries::Count}; ++i)
        if (!reply.Results[i].empty())
            logdata::CompleteRowBoundaries(reply.Results[i].front(), from, till, MaxGap);
    const TimeMarks marks(reply, from, till, dayStarts);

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
    // Every cursor stays for intervals starting before this moment: most intervals of a month are
    // another series' change, and pass without a look at the cursors.
    std::uint64_t cursorsStayUntil = 0;

    for (std::int64_t d = 0; d < dayCount; ++d) {
        OdhPeriodFigures day;
        // The record names its day by the local clock, as the month it is summed into does.
        day.FirstTime = localFrom + static_cast<ParStamp>(d) * SecondsPerDay;
        day.LastTime = day.FirstTime + SecondsPerDay;
        const ParStamp dayStart = dayStarts[static_cast<std::size_t>(d)];
        const ParStamp dayEnd = dayStarts[static_cast<std::size_t>(d) + 1];
        OdhMovingWindow windows[2][3] = {{OdhMovingWindow(WindowSize), OdhMovingWindow(WindowSize), OdhMovingWindow(WindowSize)},
                                         {OdhMovingWindow(WindowSize), OdhMovingWindow(WindowSize), OdhMovingWindow(WindowSize)}};
        ParStamp t0 = 0, t1 = 0;
        for (bool more = marks.FirstFrom(dayStart, t0); more && t0 < dayEnd; t0 = t1) {
            if (!marks.FirstFrom(std::uint64_t{t0} + 1, t1))
                break;
            const ParStamp dt = t1 - t0;
            if (t0 >= cursorsStayUntil) {
                cursorsStayUntil = SeriesReader::Never;
                for (SeriesReader& s : series) {
                    if (!s.Row)
                        continue;
                    if (!s.Stays(t0))
                        s.Follow(t0, t1);
                    // A cursor not yet at its span's start is looked at again in the next interval.
                    cursorsStayUntil =
                        std::min<std::uint64_t>(cursorsStayUntil, s.StaysFrom <= t0 ? s.MovesAt : std::uint64_t{t0} + 1);
                }
            }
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
