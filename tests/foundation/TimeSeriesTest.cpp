/*
 * Runs daily sums, curve interpolation and resampling on series built in memory and compares
 * single output points with values worked out by hand. Two helpers build most of the input: one
 * from listed pairs, the other as equal values a minute apart from stamp 0, so that index times 60
 * is the stamp and index 1440 is the first midnight. The tests share no state. The resampling
 * tests go from the plain grid to gaps, which are bridged, left empty or read as low, depending on
 * their length and on the options.
 */
#include "foundation/SeriesResampling.h"
#include "foundation/TimeSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr ParStamp Day = 86400;

TimeSeries Series(std::initializer_list<std::pair<ParStamp, double>> samples)
{
    TimeSeries s;
    for (const auto& [t, v] : samples)
        s.Append(t, v);
    return s;
}

// A count of whole days plus one ends on a midnight: 2881 samples run from stamp 0 to 172800, both
// included.
TimeSeries Constant(std::size_t n, double value)
{
    TimeSeries s;
    for (std::size_t i = 0; i < n; ++i)
        s.Append(static_cast<ParStamp>(i * 60), value);
    return s;
}

} // namespace

TEST(TimeSeries, WeightedSumKeepsTheLongerSeriesTailUnweighted)
{
    const TimeSeries a = Constant(1440, 2.0);
    const TimeSeries b = Constant(1000, 3.0);
    // The shorter series is the first argument here, so the length and the stamps of the result
    // must come from the second. Index 999 is the last one both have, 0.5 * 3 + 2 * 2 = 5.5; from
    // 1000 on the value 2.0 is copied without its weight.
    const TimeSeries sum = AddWeightedSeries(b, 0.5, a, 2.0);
    ASSERT_EQ(sum.Size(), 1440u);
    EXPECT_DOUBLE_EQ(sum.Values[999], 0.5 * 3 + 2 * 2);
    EXPECT_DOUBLE_EQ(sum.Values[1000], 2.0);
    EXPECT_EQ(sum.Stamps[1439], a.Stamps[1439]);
    // A NaN is equal to nothing, even with a tolerance as wide as 1.
    EXPECT_FALSE(AlmostEqual(NaN, 1.0, 1));
    EXPECT_TRUE(AlmostEqual(1.0, 1.0 + 1e-7, 1e-6));
}

TEST(TimeSeries, OnTimeRestartsEachDayAndAMissingValueAddsNothing)
{
    TimeSeries s = Constant(2880, 5.0);
    s.Values[10] = 0;
    s.Values[11] = NaN;
    const TimeSeries on = DailyOnTime(s);
    // A sample counts for its own 60 s at once, so index 0 already shows 60 and index 1439 shows
    // 1440 minutes less the two skipped.
    EXPECT_EQ(on.Values[0], 60);
    EXPECT_EQ(on.Values[12], 60 * 11); // samples 10 and 11 added nothing
    EXPECT_EQ(on.Values[1439], 60 * 1438);
    EXPECT_EQ(on.Values[1440], 60);
}

TEST(TimeSeries, RunningSumRestartsEveryPeriod)
{
    const TimeSeries sum = DailyRunningSum(Constant(2881, 100.0), 6e-5, 0.0, true);
    // Each step adds 100 * 6e-5 = 0.006. The sample at midnight is the first of the new day, not
    // the last of the old one.
    EXPECT_NEAR(sum.Values[0], 0.006, 1e-12);
    EXPECT_NEAR(sum.Values[1439], 1440 * 0.006, 1e-9);
    EXPECT_NEAR(sum.Values[1440], 0.006, 1e-12);
    EXPECT_NEAR(sum.Values[2880], 0.006, 1e-12);
    // The third argument is where the sum starts from: 10 + 3 * 1 = 13.
    EXPECT_NEAR(DailyRunningSum(Constant(3, 1.0), 1.0, 10.0, false).Values[2], 13.0, 1e-12);
}

TEST(TimeSeries, DailySumsStartAgainWhereTheDateChangesNotAfterACount)
{
    // A day of minutes without the hour the clock skips, then the next day's midnight.
    TimeSeries s;
    for (ParStamp t = 0; t <= Day; t += 60)
        if (t < 2 * 3600 || t >= 3 * 3600)
            s.Append(t, 1.0);
    ASSERT_EQ(s.Size(), 1381u);
    const TimeSeries on = DailyOnTime(s);
    const TimeSeries sum = DailyRunningSum(s, 1.0, 0.0, true);
    // Index 1379 is 23:59, the 1380th sample. A restart after 1440 samples would let the midnight
    // at index 1380 go on to 1381.
    EXPECT_EQ(on.Values[1379], 1380 * 60);
    EXPECT_EQ(on.Values[1380], 60);
    EXPECT_EQ(sum.Values[1379], 1380);
    EXPECT_EQ(sum.Values[1380], 1);
}

// In the first case the midpoint of the cubic from 1 to 4 with end slopes 2 and 4 is (1 + 4) / 2 +
// (2 - 4) / 8 = 2.25. The second set of points lies on 2x + 1, which is 12 at 5.5.
TEST(TimeSeries, AkimaCurveMatchesHandComputedValues)
{
    // Through y = x²: the slopes at 1 and 2 are 2 and 4, and the curve meets x² at 1.5.
    EXPECT_DOUBLE_EQ(AkimaInterpolate({0, 1, 2, 3, 4}, {0, 1, 4, 9, 16}, 1.5), 2.25);
    // A straight line stays straight, at uneven spacing too.
    EXPECT_DOUBLE_EQ(AkimaInterpolate({0, 1, 3, 4, 7}, {1, 3, 7, 9, 15}, 5.5), 12.0);
    // Flat on both sides of a step: no overshoot.
    EXPECT_DOUBLE_EQ(AkimaInterpolate({0, 1, 2, 3, 4, 5}, {0, 0, 0, 1, 1, 1}, 1.5), 0.0);
}

TEST(TimeSeries, ResampleGridAndPlainCases)
{
    // The grid includes both ends, so 600 s at 60 s gives 11 points. A single sample at 100 also
    // supplies the point at 0, before it; read as a counter it gives 0 at both ends.
    struct Case {
        const char* name;
        TimeSeries input;
        ParStamp end;
        std::uint32_t interval;
        ResampleOptions options;
        std::size_t size;
        double first, last;
    } cases[] = {
        {"one day at a minute", Constant(1441, 1.0), Day, 60, {}, 1441, 1.0, 1.0},
        {"no interval", Constant(2, 1.0), Day, 0, {}, 0, 0, 0},
        {"span below one interval", Constant(2, 1.0), 30, 60, {}, 0, 0, 0},
        {"no samples", {}, 600, 60, {}, 11, 0.0, 0.0},
        {"one sample", Series({{100, 7.0}}), 600, 60, {}, 11, 7.0, 7.0},
        {"one sample of a counter", Series({{100, 7.0}}), 600, 60, {false, true}, 11, 0.0, 0.0},
        {"below the high value is low", Series({{0, 0.5}, {300, 2.0}, {600, 0.2}}), 600, 60, {false, false, 0, 1},
         11, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const TimeSeries out = ResampleSeries(c.input, 0, c.end, c.interval, c.options);
        ASSERT_EQ(out.Size(), c.size) << c.name;
        // Calling front() or back() on an empty container is undefined, so the cases without a
        // grid stop here.
        if (c.size == 0)
            continue;
        EXPECT_EQ(out.Stamps.back(), (c.size - 1) * c.interval) << c.name;
        EXPECT_DOUBLE_EQ(out.Values.front(), c.first) << c.name;
        EXPECT_DOUBLE_EQ(out.Values.back(), c.last) << c.name;
    }
}

TEST(TimeSeries, ResampleHoldsOrFillsAMissedMinute)
{
    // A day logged at 30 s past every minute, the sample of 10:00:30 missing, values on a line.
    TimeSeries s;
    s.Append(0, 0.0);
    // Each value is its stamp divided by 60, so the value of the missing sample is known: 600.5 at
    // 36030 s.
    for (ParStamp m = 0; m < 1440; ++m)
        if (m != 600)
            s.Append(m * 60 + 30, m + 0.5);
    s.Append(Day, 1440.0);
    const TimeSeries held = ResampleSeries(s, 0, Day, 60, {});
    ASSERT_EQ(held.Size(), 1441u);
    EXPECT_DOUBLE_EQ(held.Values[601], 599.5); // the last sample holds over the gap
    ResampleOptions fill;
    fill.Interpolate = true;
    const TimeSeries filled = ResampleSeries(s, 0, Day, 60, fill);
    ASSERT_EQ(filled.Size(), 1441u);
    // The fill makes up the missed sample, and the grid point then takes the last sample before
    // it. That is why 600.5 is expected and not 601, the height of the line at 36060 s.
    EXPECT_NEAR(filled.Values[601], 600.5, 1e-9); // filled along the curve of its neighbours
    EXPECT_DOUBLE_EQ(filled.Values[602], 601.5);
}

TEST(TimeSeries, ResampleKeepsAMissingValueMissing)
{
    // Minutes 0..9, a marked missing value at 10, nothing until 20, then minutes 20..30.
    TimeSeries s;
    for (ParStamp m = 0; m <= 30; ++m)
        if (m < 11 || m >= 20)
            s.Append(m * 60, m == 10 ? NaN : 1.0 * m);
    for (const bool interpolate : {false, true}) {
        ResampleOptions options;
        options.Interpolate = interpolate;
        const TimeSeries out = ResampleSeries(s, 0, 1800, 60, options);
        ASSERT_EQ(out.Size(), 31u);
        EXPECT_DOUBLE_EQ(out.Values[9], 9.0) << interpolate;
        // The NaN is held like any other sample until the next one at minute 20. Neither setting
        // may carry the 9 of minute 9 past it or draw a curve across.
        for (std::size_t k = 10; k < 20; ++k)
            EXPECT_TRUE(std::isnan(out.Values[k])) << k << " " << interpolate;
        EXPECT_DOUBLE_EQ(out.Values[20], 20.0) << interpolate;
    }
}

TEST(TimeSeries, ResampleLeavesAGapLongerThanTheSpanEmpty)
{
    // Minutes 0..10 and 25..30 logged: the quarter of an hour between is not made up.
    TimeSeries s;
    for (ParStamp m = 0; m <= 30; ++m)
        if (m <= 10 || m >= 25)
            s.Append(m * 60, 5.0);
    for (const bool interpolate : {false, true}) {
        ResampleOptions options;
        options.Interpolate = interpolate;
        const TimeSeries out = ResampleSeries(s, 0, 1800, 60, options);
        EXPECT_DOUBLE_EQ(out.Values[10], 5.0);
        // The points are empty from the first one after the last sample, so the value is not held
        // for a part of the gap either.
        for (std::size_t k = 11; k < 25; ++k)
            EXPECT_TRUE(std::isnan(out.Values[k])) << k << " " << interpolate;
        EXPECT_DOUBLE_EQ(out.Values[25], 5.0);
    }
    // An on/off signal reads the gap as off.
    const TimeSeries onOff = ResampleSeries(s, 0, 1800, 60, {false, false, 0, 1});
    // Low is the 0 in the options; a NaN would fail this comparison. The 5 at index 26 lies above
    // the high value and comes out as it is, not as 1.
    EXPECT_EQ(onOff.Values[12], 0.0);
    EXPECT_EQ(onOff.Values[26], 5.0);
}

TEST(TimeSeries, ResampleCounterStartsEachDayAtItsBase)
{
    const TimeSeries out = ResampleSeries(Constant(2881, 4.0), 0, 2 * Day, 60, {false, true});
    ASSERT_EQ(out.Size(), 2881u);
    EXPECT_EQ(out.Values[0], 0.0);
    EXPECT_EQ(out.Values[1440], 0.0);
    // After the 0 at midnight the next point shows the reading 4 itself, not its rise since
    // midnight, which would be 0 for a constant input.
    EXPECT_EQ(out.Values[1441], 4.0);
}
