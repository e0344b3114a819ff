#pragma once
#include "client/LogDataRequest.h"
#include "foundation/ParStamp.h"

#include <algorithm>
#include <utility>

// Reading the rows a logged-data request received: merging a series' rows, completing a row at
// the span's ends and finding the sample in effect at a moment.
namespace logdata {

// Appends the source's samples that are later than the target's last one; the target's range
// ends where the later of the two ends.
void MergeRowInto(TLogBlockResult& target, const TLogBlockResult& source);
// Every series keeps one row: its rows merged into the first, in range order.
void MergeRows(TLogDataRequest& request);

// Gives the row samples stamped `from` and `till` when its valid samples begin later or end
// earlier: extrapolated or held within `maxGap` seconds of the nearest valid samples, else zero.
void CompleteRowBoundaries(TLogBlockResult& row, ParStamp from, ParStamp till, std::uint32_t maxGap);
// The same for the row at `rangeIndex` of every series that has one.
void CompleteBoundaries(TLogDataRequest& request, std::int32_t rangeIndex, ParStamp from, ParStamp till,
                        std::uint32_t maxGap);

// Positions in the row's valid index: `first` the last sample stamped at or before t0 (the first
// sample when none is; never above count - 2), `last` the first after it stamped t1 or later (or
// the last sample). (-1, -1) without valid samples. `start` is the previous result's first.
// Inline: the daily figures call it for every series at every moment any series changes.
inline std::pair<std::int32_t, std::int32_t> LocateSampleSpan(const TLogBlockResult& row, ParStamp t0, ParStamp t1,
                                                              std::int32_t start)
{
    const auto n = static_cast<std::int32_t>(row.ValidIndex.size());
    if (n == 0)
        return {-1, -1};
    if (n == 1)
        return {0, 0};
    const auto stamp = [&](std::int32_t i) {
        return row.Values[static_cast<std::size_t>(row.ValidIndex[static_cast<std::size_t>(i)])].stamp;
    };
    std::int32_t first = std::clamp(start, 0, n - 1);
    while (first < n - 2 && stamp(first) <= t0)
        ++first;
    if (first > 0 && t0 < stamp(first))
        --first;
    std::int32_t last = first + 1;
    while (last < n - 1 && stamp(last) < t1)
        ++last;
    return {first, last};
}

// Samples over all rows: the valid ones (`throughIndex`) or all.
std::int32_t CountSamples(const TLogDataRequest& request, bool throughIndex);

// Settings of series i read from its first row; 0 when it has no row.
std::uint8_t RowOption1(const TLogDataRequest& request, std::int32_t series);
std::uint8_t RowOption2(const TLogDataRequest& request, std::int32_t series);
double RowScale(const TLogDataRequest& request, std::int32_t series);
double RowLow(const TLogDataRequest& request, std::int32_t series);
double RowHigh(const TLogDataRequest& request, std::int32_t series);

} // namespace logdata
