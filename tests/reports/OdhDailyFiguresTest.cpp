/*
 * Feeds hand-made logging replies to ComputeDays and compares the figures of each day with values
 * that can be worked out on paper. Reply turns a map of series positions into a reply, ComputeDays
 * makes one OdhPeriodFigures a day from it, and Accumulate folds days into a month. Times come in
 * two units: TDateTime counts days, so Start + 1 is the next day, while ParStamp counts seconds.
 * OdhMovingWindow is also tested alone.
 */
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "reports/odh/OdhDailyFigures.h"
#include "reports/odh/OdhMovingWindow.h"
#include "tests/reports/LogDataSamples.h"

#include <gtest/gtest.h>

#include <map>

using namespace bkv;
using Samples = std::vector<std::pair<ParStamp, double>>;

namespace {

const double Start = rtl::EncodeDate(2024, 3, 1);
const ParStamp F = DateTimeToSeconds2000(Start);

// A reply of the twelve series; positions not given have no row.
TLogDataRequest Reply(const std::map<int, Samples>& series)
{
    TLogDataRequest reply;
    // Sized before the loop because operator[] does no range check: a position must lie in 0 to
    // Count - 1. Positions left out keep an empty result.
    reply.Results.resize(odhseries::Count);
    for (const auto& [position, samples] : series)
        reply.Results[static_cast<std::size_t>(position)].push_back(Row(samples));
    return reply;
}

// Pair A's second value steps through the values, one every ten seconds, in direction 1.
std::map<int, Samples> PairASteps(const std::vector<double>& values, double flow)
{
    std::map<int, Samples> series;
    for (std::size_t i = 0; i < values.size(); ++i)
        series[5].emplace_back(F + 10 * static_cast<ParStamp>(i), values[i]);
    // Direction falls back to 0 ten seconds after the last value starts, so the last value also
    // holds for ten seconds: five values give 50 s of direction 1.
    series[odhseries::FlowDirection] = {{F, 1}, {F + 10 * static_cast<ParStamp>(values.size()), 0}};
    series[odhseries::FlowPerHour] = {{F, flow}};
    return series;
}

TEST(OdhDailyFigures, OneDayFromTheReply)
{
    // A volume is flow times seconds over 3600: 36 for 50 s gives 0.5. Time without a direction
    // sample counts as still, so no samples give 86400.
    const struct {
        const char* what;
        std::map<int, Samples> series;
        std::uint32_t still, seconds1;
        // The moving means are window sums divided by the number of pushes in the window. Five
        // values sum to 15, so lowest and highest are both 15 / 5 = 3. With three values the
        // window is not full, and the running sums 1, 3 and 6 are divided by 3, giving 1/3 and 2.
        // A negative flow zeroes the mean but not these two.
        double volume1, meanSecondA, lowestA, highestA;
    } cases[] = {
        {"no samples at all", {}, 86400, 0, 0, 0, 0, 0},
        {"36 an hour for 100 s", {{3, {{F, 1}, {F + 100, 0}}}, {6, {{F, 36}}}}, 86300, 100, 1, 0, 0, 0},
        {"a window of five pushes", PairASteps({1, 2, 3, 4, 5}, 36), 86350, 50, 0.5, 3, 3, 3},
        {"three pushes: running sums", PairASteps({1, 2, 3}, 36), 86370, 30, 0.3, 2, 1.0 / 3, 2},
        {"negative flow resets the means", PairASteps({1, 2}, -36), 86380, 20, -0.2, 0, 0.5, 1.5},
        {"a direction outside 0..2 counts nowhere", {{3, {{F, 7}, {F + 100, 0}}}}, 86300, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TLogDataRequest reply = Reply(c.series);
        std::vector<OdhPeriodFigures> days;
        ComputeDays(reply, Start, Start + 1, days);
        ASSERT_EQ(days.size(), 1u) << c.what;
        const OdhPeriodFigures& d = days[0];
        EXPECT_EQ(d.FirstTime, F) << c.what;
        EXPECT_EQ(d.LastTime, F + 86400) << c.what;
        EXPECT_EQ(d.StillSeconds, c.still) << c.what;
        EXPECT_EQ(d.Direction1Seconds, c.seconds1) << c.what;
        EXPECT_EQ(d.Direction2Seconds, 0u) << c.what;
        EXPECT_NEAR(d.Direction1Volume, c.volume1, 1e-9) << c.what;
        const OdhDirectionStats& a = d.PairA.Direction[0];
        EXPECT_EQ(a.Seconds, static_cast<std::int32_t>(c.seconds1)) << c.what;
        EXPECT_NEAR(a.Volume, c.volume1, 1e-9) << c.what;
        EXPECT_NEAR(a.MeanOfSecond, c.meanSecondA, 1e-9) << c.what;
        EXPECT_NEAR(a.LowestMovingMean, c.lowestA, 1e-9) << c.what;
        EXPECT_NEAR(a.HighestMovingMean, c.highestA, 1e-9) << c.what;
        EXPECT_EQ(d.PairB.Direction[0].LowestMovingMean, 0) << c.what << ": pair B's values never rise";
    }
}

TEST(OdhDailyFigures, DirectionTwoFeedsTheWindowWithTheFirstValue)
{
    // Pair C in direction 2 is (position 8, position 7): 8 below 7.
    TLogDataRequest reply = Reply({{3, {{F, 2}, {F + 3600, 0}}}, {6, {{F, 10}}}, {8, {{F, 1}}}, {7, {{F, 4}}}});
    std::vector<OdhPeriodFigures> days;
    ComputeDays(reply, Start, Start + 1, days);
    ASSERT_EQ(days.size(), 1u);
    // Direction[1] is direction 2. The first value, 1, holds for the whole hour, so the lowest
    // mean is 1; pushing the second value would give 4.
    const OdhDirectionStats& c = days[0].PairC.Direction[1];
    EXPECT_EQ(days[0].Direction2Seconds, 3600u);
    EXPECT_NEAR(days[0].Direction2Volume, 10, 1e-9);
    EXPECT_NEAR(c.MeanOfFirst, 1, 1e-9);
    EXPECT_NEAR(c.MeanOfSecond, 4, 1e-9);
    EXPECT_NEAR(c.LowestMovingMean, 1, 1e-9);
    EXPECT_EQ(days[0].PairC.Direction[0].Seconds, 0);
}

TEST(OdhDailyFigures, ASampleOnADayBoundaryBelongsToTheDayItStarts)
{
    // Both samples sit at the second where day one ends and day two starts, so day two gets the
    // whole volume, 3.6 * 24 = 86.4.
    TLogDataRequest reply = Reply({{3, {{F + 86400, 1}}}, {6, {{F + 86400, 3.6}}}});
    std::vector<OdhPeriodFigures> days;
    ComputeDays(reply, Start, Start + 2, days);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].StillSeconds, 86400u);
    EXPECT_EQ(days[0].Direction1Seconds, 0u);
    EXPECT_EQ(days[1].Direction1Seconds, 86400u);
    EXPECT_NEAR(days[1].Direction1Volume, 86.4, 1e-9);
    EXPECT_EQ(days[1].FirstTime, F + 86400);
}

// The local clock's stamps of a moment of the day, as the logging client gives them.
ParStamp Clock(rtl::TDateTime day, int hour, int minute)
{
    // Plain clock arithmetic: both readings of 02:15 on the autumn day give the same stamp, so the
    // order of the samples has to tell which one is meant.
    return DateTimeToSeconds2000(day) + static_cast<ParStamp>(hour * 3600 + minute * 60);
}

// The days summer time ends and starts, in a zone that has them: each counts the hours it has,
// the repeated hour's second reading in its place after the first, no hour that never was.
TEST(OdhDailyFigures, ChangeDaysCountTheHoursTheyHave)
{
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    const rtl::TDateTime autumn = rtl::EncodeDate(2027, 10, 31), spring = rtl::EncodeDate(2027, 3, 28);
    const struct {
        const char* what;
        rtl::TDateTime day;
        Samples direction;
        std::uint32_t still, seconds1, seconds2;
    } cases[] = {
        // 00:00-02:30 (first reading) 1, to 02:15 (second reading) 2, to 03:00 still, then 1: by
        // universal time 2.5 h + 21 h, 45 min and 45 min of a 25-hour day.
        {"25-hour day", autumn,
         {{Clock(autumn, 0, 0), 1}, {Clock(autumn, 2, 30), 2}, {Clock(autumn, 2, 15), 0}, {Clock(autumn, 3, 0), 1}},
         2700, 84600, 2700},
        // 00:00-01:30 1, to 03:30 (an hour after 01:30 went by) 2, then 1: 1.5 h + 20.5 h and 1 h of
        // a 23-hour day.
        {"23-hour day", spring, {{Clock(spring, 0, 0), 1}, {Clock(spring, 1, 30), 2}, {Clock(spring, 3, 30), 1}},
         0, 79200, 3600},
    };
    for (const auto& c : cases) {
        TLogDataRequest reply = Reply({{odhseries::FlowDirection, c.direction}, {odhseries::FlowPerHour, {{Clock(c.day, 0, 0), 36}}}});
        std::vector<OdhPeriodFigures> days;
        // Two days are computed to show that the missing or extra hour does not shift the midnight
        // of the day after.
        ComputeDays(reply, c.day, c.day + 2, days);
        ASSERT_EQ(days.size(), 2u) << c.what;
        const OdhPeriodFigures& d = days[0];
        EXPECT_EQ(d.StillSeconds, c.still) << c.what;
        EXPECT_EQ(d.Direction1Seconds, c.seconds1) << c.what;
        EXPECT_EQ(d.Direction2Seconds, c.seconds2) << c.what;
        EXPECT_NEAR(d.Direction1Volume, 36.0 * c.seconds1 / 3600, 1e-9) << c.what;
        EXPECT_NEAR(d.Direction2Volume, 36.0 * c.seconds2 / 3600, 1e-9) << c.what;
        EXPECT_EQ(d.FirstTime, Clock(c.day, 0, 0)) << c.what << ": the record names the local day";
        EXPECT_EQ(days[1].Direction1Seconds, 86400u) << c.what << ": the next day starts at its local midnight";
        EXPECT_EQ(days[1].FirstTime, Clock(c.day + 1, 0, 0)) << c.what;
        OdhPeriodFigures month;
        for (const OdhPeriodFigures& day : days)
            month.Accumulate(day);
        EXPECT_EQ(month.StillSeconds + month.Direction1Seconds + month.Direction2Seconds,
                  c.still + c.seconds1 + c.seconds2 + 86400)
            << c.what << ": the month holds the day's hours";
    }
    UseSystemTimeZone();
}

TEST(OdhPeriodFigures, AMonthTakesTheSmallestPositiveLowest)
{
    OdhPeriodFigures month;
    // Zero and negative values are skipped for the lowest, so 2 wins over 0 and -1.
    const double lowest[] = {2, 0, -1, 5};
    const double highest[] = {3, 9, -4, 4};
    for (int i = 0; i < 4; ++i) {
        OdhPeriodFigures day;
        day.FirstTime = F + 86400 * i;
        day.LastTime = day.FirstTime + 86400;
        OdhDirectionStats& s = day.PairB.Direction[1];
        s.Seconds = 100;
        s.Volume = 1 + i;
        s.MeanOfFirst = 10 * (i + 1);
        s.LowestMovingMean = lowest[i];
        s.HighestMovingMean = highest[i];
        month.Accumulate(day);
    }
    const OdhDirectionStats& m = month.PairB.Direction[1];
    EXPECT_EQ(m.LowestMovingMean, 2);
    EXPECT_EQ(m.HighestMovingMean, 9);
    EXPECT_EQ(m.Seconds, 400);
    EXPECT_DOUBLE_EQ(m.Volume, 10);
    // Means are weighted by volume: (10 + 40 + 90 + 160) / 10 = 30, where a plain average of the
    // days would give 25.
    EXPECT_DOUBLE_EQ(m.MeanOfFirst, (1 * 10 + 2 * 20 + 3 * 30 + 4 * 40) / 10.0);
    EXPECT_EQ(month.FirstTime, F);
    EXPECT_EQ(month.LastTime, F + 4 * 86400);

    // The workbook's numbers: the fields after the two times, in order.
    const auto numbers = month.ToNumbers();
    // 41 is 5 leading numbers plus 6 blocks of 6, one for each direction of each pair. Pair B's
    // direction 2 is the fourth block, so its seconds stand at 5 + 18 = 23 and its lowest mean at
    // 27.
    EXPECT_EQ(numbers.size(), 41u);
    EXPECT_EQ(numbers[5 + 6 * 3], 400); // pair B, direction 2, seconds
    EXPECT_EQ(numbers[5 + 6 * 3 + 4], 2);
}

TEST(OdhMovingWindow, SumsOverTheLastFive)
{
    OdhMovingWindow w(5);
    for (double x : {1, 2, 3, 4, 5})
        w.Push(x);
    EXPECT_EQ(w.Sum, 15);
    // The running sums 1, 3, 6 and 10 are dropped when the fifth push fills the window; otherwise
    // Lowest would stay 1. From then on a push replaces the oldest value: 15 - 1 + 0 = 14, then 14
    // - 2 + 10 = 22.
    EXPECT_EQ(w.Lowest, 15) << "the push that fills the ring starts the extremes afresh";
    EXPECT_EQ(w.Highest, 15);
    w.Push(0); // 2+3+4+5+0
    w.Push(10); // 3+4+5+0+10
    EXPECT_EQ(w.Lowest, 14);
    EXPECT_EQ(w.Highest, 22);
    // A size of 1 is raised to 2.
    EXPECT_EQ(OdhMovingWindow(1).Size, 2);
}

} // namespace
