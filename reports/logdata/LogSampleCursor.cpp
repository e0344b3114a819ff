/*
 * Collects a series' samples for a time window and hands them out one per call. Reset walks the
 * rows once, keeps positions rather than copies, and builds the two end values from the outermost
 * ones. Next then only counts calls through those positions, so Reset has to run after From, Till
 * or ThroughIndex change, and the rows must stay as they were until the last Next.
 */
#include "reports/logdata/LogSampleCursor.h"

#include "foundation/ParStamp.h"

#include <optional>

using bkv::parvalue::TParValue3;

namespace {

TParValue3 Stamped(const TParValue3& source, ParStamp stamp, bool zero)
{
    TParValue3 out{};
    if (zero)
        TParValue3::assign_double(&source, stamp, &out, 1.0, 0.0);
    else
        TParValue3::with_stamp(&source, stamp, &out);
    return out;
}

} // namespace

std::int32_t TLogSampleCursor::SampleCount(const TLogBlockResult& row) const
{
    return static_cast<std::int32_t>(ThroughIndex ? row.ValidIndex.size() : row.Values.size());
}

const TParValue3& TLogSampleCursor::SampleAt(const Position& position) const
{
    const auto [r, k] = position;
    if (r < 0 || r >= static_cast<std::int32_t>(Rows.size()))
        return EmptySample;
    const TLogBlockResult& row = Rows[static_cast<std::size_t>(r)];
    if (k < 0 || k >= SampleCount(row))
        return EmptySample;
    // Through the index, k counts valid samples: with a ValidIndex of {0, 2, 5}, k = 1 reads
    // Values[2].
    const std::int32_t at = ThroughIndex ? row.ValidIndex[static_cast<std::size_t>(k)] : k;
    if (at < 0 || at >= static_cast<std::int32_t>(row.Values.size()))
        return EmptySample;
    return row.Values[static_cast<std::size_t>(at)];
}

void TLogSampleCursor::Reset()
{
    Iteration = 0;
    Positions.clear();
    const ParStamp from = DateTimeToSeconds2000(From);
    const ParStamp till = DateTimeToSeconds2000(Till);
    std::optional<Position> before;  // the last sample passed before the window
    std::optional<Position> ender;   // the first sample after it
    std::optional<ParStamp> lastSeen;
    // Samples are taken to ascend in time across the rows: the first one past Till ends both
    // loops.
    for (std::int32_t r = 0; r < static_cast<std::int32_t>(Rows.size()) && !ender; ++r) {
        const std::int32_t count = SampleCount(Rows[static_cast<std::size_t>(r)]);
        for (std::int32_t k = 0; k < count; ++k) {
            const Position position{r, k};
            const ParStamp stamp = SampleAt(position).stamp;
            if (stamp < from) {
                before = position;
                lastSeen = stamp;
                continue;
            }
            if (stamp > till) {
                ender = position;
                break;
            }
            // The earlier neighbour is taken only when no sample sits exactly at From; it holds
            // the value in effect there.
            if (Positions.empty() && before && stamp > from)
                Positions.push_back(*before);
            // Of samples with equal stamps the last one stays, also when they lie in two rows.
            if (!Positions.empty() && SampleAt(Positions.back()).stamp == stamp)
                Positions.back() = position;
            else
                Positions.push_back(position);
            lastSeen = stamp;
        }
    }
    // From 100, Till 200 and stamps 90, 150, 210 collect all three: Next gives the value of 90
    // stamped 100, the sample at 150, and the value of 150 stamped 200. A sample exactly at Till
    // makes the later neighbour unnecessary.
    if (ender && (!lastSeen || *lastSeen < till))
        Positions.push_back(*ender);
    if (Positions.empty())
        return;

    const TParValue3& s = SampleAt(Positions.front());
    if (Positions.size() == 1) {
        ValueAtFrom = Stamped(s, from, from < s.stamp);
        ValueAtTill = Stamped(s, till, !(from >= s.stamp || till >= s.stamp));
        return;
    }
    const TParValue3& s2 = SampleAt(Positions[1]);
    // A first sample later than From means nothing was in effect yet, so the value there is zero.
    ValueAtFrom = from < s.stamp ? Stamped(s, from, true) : Stamped(from >= s2.stamp ? s2 : s, from, false);
    const TParValue3& h = SampleAt(Positions[Positions.size() - 2]);
    const TParValue3& l = SampleAt(Positions.back());
    ValueAtTill = till < h.stamp ? Stamped(h, till, true) : Stamped(till < l.stamp ? h : l, till, false);
}

TParValue3 TLogSampleCursor::Next()
{
    const auto n = static_cast<std::int32_t>(Positions.size());
    const std::int32_t call = ++Iteration;
    if (n == 0 || call > n)
        return EmptySample;
    if (call == 1)
        return ValueAtFrom;
    if (call == n)
        return ValueAtTill;
    return SampleAt(Positions[static_cast<std::size_t>(call - 1)]);
}
