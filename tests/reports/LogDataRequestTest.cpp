/*
 * Exercises a logged-data request from building to reading: a span is cut into time ranges, series
 * are added with an item for each range, samples are stored and merged as rows, and a cursor reads
 * rows within a window. Results is indexed by series, then by row; a row keeps its samples in
 * Values and the positions of the valid ones in ValidIndex. An invalid sample is a NaN and stays
 * in Values. Requests and rows are filled in memory, mostly from tables of cases that name the
 * failing one.
 */
#include "reports/logdata/LogDataRequestBuild.h"
#include "reports/logdata/LogDataRows.h"
#include "reports/logdata/LogSampleCursor.h"
#include "tests/reports/LogDataSamples.h"

#include <gtest/gtest.h>

#include <cmath>

using bkv::parvalue::TParValue3;
using Samples = std::vector<std::pair<ParStamp, double>>;

namespace {

// Date-times count in days, so Day + 0.5 is noon. Whole days, halves and quarters are exact in a
// double, which lets the ranges be compared with plain equality.
const double Day = rtl::EncodeDate(2024, 3, 1);

TEST(LogDataRequestBuild, SliceTimeRange)
{
    using Ranges = std::vector<std::pair<double, double>>;
    // The 30-day span exceeds its limit of 6 and is widened by a day at both ends: 32 days, as
    // four ranges of 5 and three of 4. The 366-day span fits within 370 and keeps its exact ends.
    // An empty or reversed span gives no ranges.
    const struct {
        double from, till;
        std::int32_t limit;
        Ranges expected;
    } cases[] = {
        {Day + 0.5, Day + 0.75, 370, {{Day + 0.5, Day + 0.75}}},
        {Day, Day + 366, 370, {{Day, Day + 366}}},
        // Seven whole-day ranges from the day before to the day after.
        {Day, Day + 30, 6, {{Day - 1, Day + 4}, {Day + 4, Day + 9}, {Day + 9, Day + 14}, {Day + 14, Day + 19},
                            {Day + 19, Day + 23}, {Day + 23, Day + 27}, {Day + 27, Day + 31}}},
        {Day, Day + 30, 2, {{Day, Day + 30}}}, // a limit below 3 keeps the span whole
        {Day, Day, 370, {}},
        {Day + 1, Day, 6, {}},
    };
    for (const auto& c : cases) {
        Ranges got;
        for (const TLogTimeRange& r : logdata::SliceTimeRange(c.from, c.till, c.limit))
            got.emplace_back(r.Start, r.End);
        EXPECT_EQ(got, c.expected) << c.from - Day << ".." << c.till - Day << " limit " << c.limit;
    }
}

TEST(LogDataRequestBuild, AddSeriesKeepsOneSeriesPerIdentity)
{
    TLogDataRequest request;
    EXPECT_FALSE(logdata::AddSeries(request, {1, 51, 0}, 7, 2, 0, 1, 0, 1, 0, 0)); // no time range
    // Same span and limit as the sliced case above, hence the seven ranges. Init must come before
    // AddSeries, which refuses a request without ranges.
    logdata::Init(request, 1, Day, Day + 30, 6, 100);
    ASSERT_EQ(request.RangeCount(), 7);
    EXPECT_EQ(request.DefaultItem.Numbers[0], 1.0);
    EXPECT_FALSE(logdata::AddSeries(request, {1, 51, 0}, 7, 0xFFFFFFFF, 0, 1, 0, 1, 0, 0));
    EXPECT_TRUE(logdata::AddSeries(request, {1, 51, 0}, 7, 2, 0, 1, 2, -3, 5, 4));
    // Repeats the identity of the call before it, so it succeeds without adding a series. It
    // changes the flag to 1, but its options and scale of 9 are not taken over, as the loop below
    // checks.
    EXPECT_TRUE(logdata::AddSeries(request, {1, 51, 0}, 7, 2, 1, 9, 9, 9, 0, 0));
    // Differs from the first series in the number after the 7 (3 for 2), which is enough to make a
    // second series. Its low 1 lies below its high 4, so both are kept.
    EXPECT_TRUE(logdata::AddSeries(request, {1, 51, 0}, 7, 3, 0, 1, 0, 2, 1, 4));
    ASSERT_EQ(request.ParameterCount(), 2);
    const std::vector<TLogParItem>& first = request.Parameters[0];
    ASSERT_EQ(first.size(), 7u);
    for (std::size_t r = 0; r < first.size(); ++r) {
        EXPECT_EQ(first[r].Flag, 1) << "the second call's flag wins";
        EXPECT_EQ(first[r].Bytes[0], 1);
        EXPECT_EQ(first[r].Bytes[1], 2);
        EXPECT_EQ(first[r].Numbers[0], 1.0) << "a scale not above 0 becomes 1";
        EXPECT_EQ(first[r].Numbers[1], 0.0) << "low and high only when high > low";
        EXPECT_EQ(first[r].Numbers[2], 0.0);
        EXPECT_EQ(first[r].Start, request.TimeRanges[r].Start);
    }
    EXPECT_EQ(request.Parameters[1][0].Numbers[1], 1.0);
    EXPECT_EQ(request.Parameters[1][0].Numbers[2], 4.0);

    // A request made from another (itself, too) keeps the series and takes the new span.
    logdata::InitFrom(request, 5, Day, Day + 31, 370, 5580, request);
    // The template is the request itself, so its series have to survive the rewriting of its own
    // ranges. The 31 days fit within 370 and give one range, while the items still number seven:
    // after InitFrom the item count of a series need not match RangeCount.
    EXPECT_EQ(request.RequestWord, 5u);
    EXPECT_EQ(request.RangeCount(), 1);
    EXPECT_EQ(request.ParameterCount(), 2);
    EXPECT_EQ(request.Parameters[0].size(), 7u) << "items keep the template's ranges";
}

TEST(LogDataRows, NextBlockPosition)
{
    // With 2 ranges and 3 series, blocks fill one series before the next starts. The pair is
    // (series, range): rows {2} means series 0 is full, so the next block goes to (1, 0). A full
    // request gives (3, 2), one past the end in both.
    const struct {
        std::vector<int> rows;
        std::pair<int, int> expected;
    } cases[] = {{{}, {0, 0}}, {{1}, {0, 1}}, {{2}, {1, 0}}, {{2, 2, 1}, {2, 1}}, {{2, 2, 2}, {3, 2}}};
    for (const auto& c : cases) {
        TLogDataRequest request;
        request.TimeRanges.resize(2);
        request.Parameters.resize(3);
        for (int n : c.rows)
            request.Results.emplace_back(static_cast<std::size_t>(n));
        EXPECT_EQ(request.NextBlockPosition(), c.expected) << c.rows.size();
    }
}

TEST(LogDataRows, LocateSampleSpan)
{
    // The NaN at 15 is skipped, so ValidIndex holds 0, 2, 3 for the stamps 10, 20, 30. The
    // expected pairs are positions in ValidIndex, not in Values: for 25 to 26, (1, 2) means stamps
    // 20 and 30. Times outside the samples get the nearest pair, and 15 to 40 spans from 10 to 30.
    const TLogBlockResult row = Row({{10, 1}, {15, NAN}, {20, 2}, {30, 3}});
    const struct {
        ParStamp t0, t1;
        std::int32_t start;
        std::pair<int, int> expected;
    } cases[] = {{25, 26, 0, {1, 2}}, {5, 6, 0, {0, 1}}, {40, 41, 0, {1, 2}}, {20, 30, 0, {1, 2}},
                 {15, 40, 0, {0, 2}}};
    for (const auto& c : cases)
        EXPECT_EQ(logdata::LocateSampleSpan(row, c.t0, c.t1, c.start), c.expected) << c.t0 << " " << c.t1;
    // Without a valid sample both positions are -1, whether the row is empty or holds just a NaN.
    // A single valid sample serves as both ends.
    EXPECT_EQ(logdata::LocateSampleSpan(Row({}), 1, 2, 0), std::make_pair(-1, -1));
    EXPECT_EQ(logdata::LocateSampleSpan(Row({{50, 1}}), 1, 2, 0), std::make_pair(0, 0));
    EXPECT_EQ(logdata::LocateSampleSpan(Row({{50, NAN}}), 1, 2, 0), std::make_pair(-1, -1));
}

TEST(LogDataRows, CompleteRowBoundaries)
{
    // The gap is 3600 throughout. In the first case the slope is 2 per 600, so 10 at 600 becomes 8
    // at 0, and 12 at 1200 becomes 14 at 1800. In the second, the ends lie 7200 and 5000 from the
    // nearest sample and get zero. In the third, the ends are near enough, but the samples are
    // 5400 apart, so the values are held instead of extrapolated.
    const struct {
        const char* what;
        Samples samples;
        ParStamp from, till;
        Samples expected;
    } cases[] = {
        {"extrapolated at both ends", {{600, 10}, {1200, 12}}, 0, 1800,
         {{0, 8}, {600, 10}, {1200, 12}, {1800, 14}}},
        {"zero beyond the gap", {{7200, 5}, {9000, 6}}, 0, 14000, {{0, 0}, {7200, 5}, {9000, 6}, {14000, 0}}},
        {"held when the neighbours lie apart", {{600, 6}, {6000, 12}}, 0, 6500,
         {{0, 6}, {600, 6}, {6000, 12}, {6500, 12}}},
        {"one sample is held", {{600, 6}}, 0, 900, {{0, 6}, {600, 6}, {900, 6}}},
        {"samples at both ends", {{0, 1}, {900, 2}}, 0, 900, {{0, 1}, {900, 2}}},
        {"no valid sample", {{100, NAN}, {200, NAN}}, 0, 300, {{0, 0}, {100, NAN}, {200, NAN}, {300, 0}}},
        {"no samples", {}, 0, 300, {}},
    };
    for (const auto& c : cases) {
        TLogBlockResult row = Row(c.samples);
        logdata::CompleteRowBoundaries(row, c.from, c.till, 3600);
        const Samples got = Contents(row);
        // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.expected[i].first) << c.what << " " << i;
            // A NaN never equals itself, so an equality check would fail on a correctly kept
            // invalid sample.
            if (std::isnan(c.expected[i].second))
                EXPECT_TRUE(std::isnan(got[i].second)) << c.what << " " << i;
            else
                EXPECT_DOUBLE_EQ(got[i].second, c.expected[i].second) << c.what << " " << i;
        }
        // The added boundary samples are valid, even the zeros, so ValidIndex has to be brought up
        // to date with them.
        std::size_t valid = 0;
        for (const auto& [stamp, value] : got)
            valid += std::isnan(value) ? 0 : 1;
        EXPECT_EQ(row.ValidIndex.size(), valid) << c.what;
    }
}

TEST(LogDataRows, MergeRowsKeepsOneRowInTimeOrder)
{
    TLogDataRequest request;
    request.Results.push_back({Row({{10, 1}, {20, 2}}), Row({{20, 9}, {30, NAN}, {40, 4}}), Row({})});
    request.Results.push_back({Row({}), Row({{5, 5}})});
    // Set on an empty row to show that the merged row takes its end from the last row even when
    // that one brings no samples.
    request.Results[0][2].Block.End = 99;
    // The rows hold 2 + 3 + 0 and 0 + 1 samples, 6 in all; the flag leaves out the NaN at 30,
    // giving 5.
    EXPECT_EQ(logdata::CountSamples(request, false), 6);
    EXPECT_EQ(logdata::CountSamples(request, true), 5);
    logdata::MergeRows(request);
    ASSERT_EQ(request.Results[0].size(), 1u);
    ASSERT_EQ(request.Results[1].size(), 1u);
    const TLogBlockResult& merged = request.Results[0][0];
    ASSERT_EQ(merged.Values.size(), 4u) << "the repeated stamp 20 is dropped";
    EXPECT_EQ(merged.Values[2].stamp, 30u);
    // The merged stamps are 10, 20, 30, 40, and position 2 is the NaN. The indexes are those of
    // the merged row, so 40 moves from position 2 in its old row to 3.
    EXPECT_EQ(merged.ValidIndex, (std::vector<std::int32_t>{0, 1, 3}));
    EXPECT_EQ(merged.Block.End, 99);
    EXPECT_EQ(Contents(request.Results[1][0]), (Samples{{5, 5}}));
}

TEST(LogDataRows, StoredValuesAddUpAndIndexThemselves)
{
    TLogDataRequest request;
    // AppendBlock needs a range and a series to place the block; one of each makes (0, 0) the sole
    // position.
    request.TimeRanges.resize(1);
    request.Parameters.resize(1);
    ASSERT_TRUE(request.AppendBlock(TLogBlock{}));
    request.StoreBlockResult({0, 0}, 0, {Sample(1, 1), Sample(2, NAN)});
    // A second store for the same block appends. The new sample is index 0 in its own batch but 2
    // in the row, and ValidIndex must hold the latter.
    request.StoreBlockResult({0, 0}, 0, {Sample(3, 3)});
    EXPECT_EQ(request.Results[0][0].Values.size(), 3u);
    EXPECT_EQ(request.Results[0][0].ValidIndex, (std::vector<std::int32_t>{0, 2}));
    // Row 1 of series 0 was never appended, so the store is refused.
    EXPECT_FALSE(request.StoreBlockResult({0, 1}, 0, {}));
}

TEST(LogDataRows, RowAccessorsReadTheFirstRow)
{
    TLogDataRequest request;
    TLogBlockResult row;
    row.Block.Bytes[0] = 1;
    row.Block.Bytes[1] = 2;
    row.Block.Numbers[0] = 0.5;
    row.Block.Numbers[1] = 3;
    row.Block.Numbers[2] = 4;
    request.Results = {{}, {row}};
    EXPECT_EQ(logdata::RowOption1(request, 1), 1);
    EXPECT_EQ(logdata::RowOption2(request, 1), 2);
    EXPECT_EQ(logdata::RowScale(request, 1), 0.5);
    EXPECT_EQ(logdata::RowLow(request, 1), 3);
    EXPECT_EQ(logdata::RowHigh(request, 1), 4);
    // Series 0 exists but has no rows, 2 is past the end and -1 is negative; the accessors answer
    // 0 for these instead of indexing.
    for (int series : {0, 2, -1}) {
        EXPECT_EQ(logdata::RowOption1(request, series), 0);
        EXPECT_EQ(logdata::RowScale(request, series), 0);
    }
}

// The window's values: at From, inside, at Till.
std::vector<std::pair<ParStamp, double>> Walk(TLogSampleCursor& cursor)
{
    // Reset collects the positions for the current From and Till, so both must be set before Walk
    // is called.
    cursor.Reset();
    Samples out;
    for (std::size_t i = 0; i < cursor.Positions.size(); ++i) {
        const TParValue3 v = cursor.Next();
        out.emplace_back(v.stamp, TParValue3::as_double(&v));
    }
    // Runs for an empty window too, where the very first Next is already past the end.
    EXPECT_EQ(cursor.Next().content_type, 0) << "past the end: the empty sample";
    return out;
}

TEST(LogSampleCursor, ReplacesTheEndsByTheValuesInEffect)
{
    // Steps of 1/16 and 1/32 day, which the date-time scale holds exactly.
    const ParStamp from = 86400, till = 2 * 86400, u = 5400, h = 2700;
    // The window's edges fall between samples, and the NaN at from + 2u never appears in a walk.
    // In the first case the value 1 from before the window is shown at from, and 3, logged at from
    // + 3u, is repeated at till; the 4 logged after till stays out. A sample exactly on from
    // appears once.
    const std::vector<TLogBlockResult> rows = {Row({{from - u, 1}, {from + u, 2}}),
                                               Row({{from + 2 * u, NAN}, {from + 3 * u, 3}, {till + h, 4}})};
    const struct {
        const char* what;
        ParStamp from, till;
        Samples expected;
    } cases[] = {
        {"sample before from, one after till", from, till, {{from, 1}, {from + u, 2}, {from + 3 * u, 3}, {till, 3}}},
        {"a sample on from", from + u, till, {{from + u, 2}, {from + 3 * u, 3}, {till, 3}}},
        {"from before every sample: zero", from - 2 * u, from + u + h,
         {{from - 2 * u, 0}, {from + u, 2}, {from + u + h, 2}}},
        {"before every sample: zero", from - 3 * u, from - 2 * u, {{from - 3 * u, 0}}},
        {"after every sample: nothing collected", till + u, till + u + h, {}},
    };
    for (const auto& c : cases) {
        TLogSampleCursor cursor(rows);
        cursor.From = Seconds2000ToDateTime(c.from);
        cursor.Till = Seconds2000ToDateTime(c.till);
        EXPECT_EQ(Walk(cursor), c.expected) << c.what;
    }
    // With no rows and From and Till left at their defaults, the walk must still end at once.
    const std::vector<TLogBlockResult> none;
    TLogSampleCursor empty(none);
    EXPECT_TRUE(Walk(empty).empty());
}

} // namespace
