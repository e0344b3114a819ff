/*
 * Joins the rows of each series in a reply, adds samples at the ends of a period, and reads a
 * series' options, scale and limits from its first row. Two rules hold a row together: Values is
 * in stamp order, which the binary searches need, and ValidIndex lists the positions of the valid
 * samples in ascending order. Merging and inserting update both together. After MergeRows a series
 * has at most one row, so CompleteBoundaries then finds rows only at range index 0.
 */
#include "reports/logdata/LogDataRows.h"

#include <algorithm>

using bkv::parvalue::TParValue3;

namespace logdata {

namespace {

using Samples = std::vector<TParValue3>;

// The first sample stamped `stamp` or later.
Samples::iterator FirstFrom(Samples& samples, ParStamp stamp)
{
    return std::lower_bound(samples.begin(), samples.end(), stamp,
                            [](const TParValue3& v, ParStamp s) { return v.stamp < s; });
}

// The sample after the last one stamped `stamp` or earlier.
Samples::iterator AfterLastUpTo(Samples& samples, ParStamp stamp)
{
    return std::upper_bound(samples.begin(), samples.end(), stamp,
                            [](ParStamp s, const TParValue3& v) { return s < v.stamp; });
}

TParValue3 ZeroAt(const TParValue3& source, ParStamp stamp)
{
    TParValue3 out{};
    TParValue3::assign_double(&source, stamp, &out, 1.0, 0.0);
    return out;
}

TParValue3 HeldAt(const TParValue3& source, ParStamp stamp)
{
    TParValue3 out{};
    TParValue3::with_stamp(&source, stamp, &out);
    return out;
}

// The value at `stamp` on the line through a and b, or a's value when they lie too far apart.
TParValue3 LineAt(ParStamp stamp, const TParValue3& a, const TParValue3* b, std::uint32_t maxGap)
{
    // The distance is taken without sign because callers pass a and b in either order: the start
    // of a row gives the earlier sample first, the end gives the later one. A gap of exactly
    // `maxGap` still counts as near enough.
    const std::uint32_t gap = b ? (b->stamp > a.stamp ? b->stamp - a.stamp : a.stamp - b->stamp) : 0;
    if (!b || gap > maxGap)
        return HeldAt(a, stamp);
    TParValue3 out{};
    TParValue3::interpolate(stamp, &a, b, &out, &a);
    return out;
}

// Inserts a sample before `at`; the valid index follows without being built again.
void InsertSample(TLogBlockResult& row, Samples::iterator at, const TParValue3& sample)
{
    // Taken before the insertion, which can invalidate `at`.
    const auto position = static_cast<std::int32_t>(at - row.Values.begin());
    row.Values.insert(at, sample);
    // Entries from `position` on move up by one, then the new sample takes its place if it is
    // valid. Inserting a valid sample at 2 turns {0, 2, 3} into {0, 3, 4} and then {0, 2, 3, 4}.
    auto entry = std::lower_bound(row.ValidIndex.begin(), row.ValidIndex.end(), position);
    for (auto it = entry; it != row.ValidIndex.end(); ++it)
        ++*it;
    if (TParValue3::is_valid(&sample))
        row.ValidIndex.insert(entry, position);
}

const TLogBlockResult* FirstRow(const TLogDataRequest& request, std::int32_t series)
{
    if (series < 0 || series >= static_cast<std::int32_t>(request.Results.size()) ||
        request.Results[static_cast<std::size_t>(series)].empty())
        return nullptr;
    return &request.Results[static_cast<std::size_t>(series)].front();
}

} // namespace

// Appends what the source has beyond the target's last sample, so the source must be the later
// range. The block keeps the target's options, scale and limits; only its end can move.
void MergeRowInto(TLogBlockResult& target, const TLogBlockResult& source)
{
    if (!source.Values.empty()) {
        if (target.Values.empty()) {
            target.Values = source.Values;
            target.ValidIndex = source.ValidIndex;
        } else {
            // Fixed before the loop: a sample repeated at the seam is dropped, while equal stamps
            // within the source are all kept. With a last stamp of 500, source stamps 500, 560,
            // 560 add both at 560.
            const ParStamp last = target.Values.back().stamp;
            for (const TParValue3& v : source.Values) {
                if (v.stamp <= last)
                    continue;
                target.Values.push_back(v);
                if (TParValue3::is_valid(&v))
                    target.ValidIndex.push_back(static_cast<std::int32_t>(target.Values.size()) - 1);
            }
        }
    }
    target.Block.End = std::max(target.Block.End, source.Block.End);
}

void MergeRows(TLogDataRequest& request)
{
    for (auto& rows : request.Results) {
        if (rows.size() < 2)
            continue;
        // Rows are taken in their stored order, so they must already be in time order; samples of
        // an earlier range merged late would be skipped.
        for (std::size_t i = 1; i < rows.size(); ++i)
            MergeRowInto(rows.front(), rows[i]);
        rows.resize(1);
    }
}

// Gives a row that has samples a value at `from` and at `till` where its valid samples do not
// reach them. An empty row stays empty.
void CompleteRowBoundaries(TLogBlockResult& row, ParStamp from, ParStamp till, std::uint32_t maxGap)
{
    Samples& s = row.Values;
    if (s.empty())
        return;
    // Room for both ends at once: a long row moves only once.
    s.reserve(s.size() + 2);
    row.ValidIndex.reserve(row.ValidIndex.size() + 2);
    // Without a valid sample both ends are set from one zero value, even if an invalid sample
    // already has that stamp.
    if (row.ValidIndex.empty()) {
        const auto at = FirstFrom(s, from);
        const TParValue3 zero = ZeroAt(at == s.end() ? s.back() : *at, from);
        InsertSample(row, at, zero);
        InsertSample(row, AfterLastUpTo(s, till), HeldAt(zero, till));
        return;
    }
    const TParValue3 first = s[static_cast<std::size_t>(row.ValidIndex.front())];
    if (from < first.stamp) {
        const auto at = FirstFrom(s, from);
        const TParValue3* second =
            row.ValidIndex.size() > 1 ? &s[static_cast<std::size_t>(row.ValidIndex[1])] : nullptr;
        // With `from` 1000, a first valid stamp of 1300 and `maxGap` 600, the 300 seconds are
        // bridged by the line through the first two valid samples, or by the first value if there
        // is no near second one. Beyond `maxGap` the end becomes zero. `at` can be read because
        // the first valid sample lies after `from`.
        InsertSample(row, at, first.stamp - from > maxGap ? ZeroAt(*at, from) : LineAt(from, first, second, maxGap));
    }
    const TParValue3 last = s[static_cast<std::size_t>(row.ValidIndex.back())];
    if (last.stamp < till) {
        const auto at = AfterLastUpTo(s, till);
        // Counted after the start was inserted, so in a row with one valid sample a valid start
        // sample serves as `before`. LineAt ignores it if it lies more than `maxGap` away.
        const std::size_t n = row.ValidIndex.size();
        const TParValue3* before = n > 1 ? &s[static_cast<std::size_t>(row.ValidIndex[n - 2])] : nullptr;
        InsertSample(row, at,
                     till - last.stamp > maxGap ? ZeroAt(at == s.end() ? s.back() : *at, till)
                                                : LineAt(till, last, before, maxGap));
    }
}

void CompleteBoundaries(TLogDataRequest& request, std::int32_t rangeIndex, ParStamp from, ParStamp till,
                        std::uint32_t maxGap)
{
    if (rangeIndex < 0)
        return;
    for (auto& rows : request.Results)
        if (static_cast<std::size_t>(rangeIndex) < rows.size())
            CompleteRowBoundaries(rows[static_cast<std::size_t>(rangeIndex)], from, till, maxGap);
}

// Samples inserted at the boundaries are counted too; through the index only valid ones are.
std::int32_t CountSamples(const TLogDataRequest& request, bool throughIndex)
{
    std::size_t count = 0;
    for (const auto& rows : request.Results)
        for (const TLogBlockResult& row : rows)
            count += throughIndex ? row.ValidIndex.size() : row.Values.size();
    return static_cast<std::int32_t>(count);
}

std::uint8_t RowOption1(const TLogDataRequest& request, std::int32_t series)
{
    const TLogBlockResult* row = FirstRow(request, series);
    return row ? row->Block.Bytes[0] : 0;
}

std::uint8_t RowOption2(const TLogDataRequest& request, std::int32_t series)
{
    const TLogBlockResult* row = FirstRow(request, series);
    return row ? row->Block.Bytes[1] : 0;
}

// Gives 0, not 1, for a series without rows. FillReply divides by the scale, but reads it only
// once its cursor has found samples.
double RowScale(const TLogDataRequest& request, std::int32_t series)
{
    const TLogBlockResult* row = FirstRow(request, series);
    return row ? row->Block.Numbers[0] : 0;
}

double RowLow(const TLogDataRequest& request, std::int32_t series)
{
    const TLogBlockResult* row = FirstRow(request, series);
    return row ? row->Block.Numbers[1] : 0;
}

double RowHigh(const TLogDataRequest& request, std::int32_t series)
{
    const TLogBlockResult* row = FirstRow(request, series);
    return row ? row->Block.Numbers[2] : 0;
}

} // namespace logdata
