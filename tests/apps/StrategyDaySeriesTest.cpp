// The planned values of the rest of today from a day or week strategy, against hand-written
// tables: the value at now between the points around it (on the line between them or held, by
// the strategy's value mode), the points up to midnight, sun-bound points at their nominal minute,
// a week strategy's points of today only, and the local clock's line across the daylight-saving
// changes.
#include "apps/base/StrategyDaySeries.h"
#include "apps/strategy/Strategy.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"

#include <gtest/gtest.h>

using bkv::parvalue::TParValue3;

namespace {

struct Planned {
    double value;
    std::int64_t utcSeconds; // after 2000-01-01 00:00 UTC
};

TParValue3 Number(double x)
{
    TParValue3 v{};
    TParValue3::create_numeric(22, 0, 0, &v, 1.0, x);
    return v;
}

// Seconds since 2000 of a UTC date and time.
std::int64_t Utc(int y, int m, int d, int hour, int minute)
{
    return static_cast<std::int64_t>(rtl::DaysFromCivil(y, m, d) - rtl::DaysFromCivil(2000, 1, 1)) * 86400 +
           hour * 3600 + minute * 60;
}

// Under the zone UTC these tests set, the local time is the universal time `AppendStrategyDay` takes.
double Local(int y, int m, int d, int hour, int minute)
{
    return rtl::EncodeDate(y, m, d) + (hour * 60 + minute) / 1440.0;
}

class StrategyDay : public ::testing::Test {
protected:
    void SetUp() override { SetLocalTimeZone(QTimeZone(QByteArrayLiteral("UTC"))); }
    void TearDown() override { UseSystemTimeZone(); }

    static void Expect(const std::vector<TParValue3>& values, const std::vector<Planned>& expected)
    {
        ASSERT_EQ(values.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(TParValue3::as_double(&values[i]), expected[i].value, 1e-9) << i;
            EXPECT_EQ(values[i].stamp, static_cast<ParStamp>(expected[i].utcSeconds)) << i;
        }
    }
    // The day strategy 06:00 -> 20, 22:00 -> 10.
    static void DayPoints(TStrategy& s)
    {
        s.Type = TStrategy::OneDay;
        s.AddPointWithDays(0, 0, true, Number(20), 360);
        s.AddPointWithDays(0, 0, true, Number(10), 1320);
    }
};

} // namespace

TEST_F(StrategyDay, DayStrategyFromNowToMidnight)
{
    struct Case {
        int valueMode, hour, minute;
        std::vector<Planned> expected;
    } cases[] = {
        // Value mode 0 runs in a straight line from point to point. At 23:59 the value between
        // 22:00 and tomorrow's 06:00, and that point at 24:00.
        {0, 23, 59, {{10 + 10 * 119.0 / 480, Utc(2022, 6, 1, 23, 59)}, {20, Utc(2022, 6, 2, 0, 0)}}},
        // At 02:00 the line from 22:00 yesterday, across midnight, to 06:00.
        {0, 2, 0, {{15, Utc(2022, 6, 1, 2, 0)}, {20, Utc(2022, 6, 1, 6, 0)}, {10, Utc(2022, 6, 1, 22, 0)},
                   {20, Utc(2022, 6, 2, 0, 0)}}},
        // On a point itself the line has come to the point's value.
        {0, 22, 0, {{10, Utc(2022, 6, 1, 22, 0)}, {10, Utc(2022, 6, 1, 22, 0)}, {20, Utc(2022, 6, 2, 0, 0)}}},
        {0, 6, 0, {{20, Utc(2022, 6, 1, 6, 0)}, {20, Utc(2022, 6, 1, 6, 0)}, {10, Utc(2022, 6, 1, 22, 0)},
                   {20, Utc(2022, 6, 2, 0, 0)}}},
        // Under the other modes the value of the point before holds until the next point.
        {1, 23, 59, {{10, Utc(2022, 6, 1, 23, 59)}, {20, Utc(2022, 6, 2, 0, 0)}}},
        {2, 2, 0, {{10, Utc(2022, 6, 1, 2, 0)}, {20, Utc(2022, 6, 1, 6, 0)}, {10, Utc(2022, 6, 1, 22, 0)},
                   {20, Utc(2022, 6, 2, 0, 0)}}},
        // On a point: the value in force until now, then the point's, both at now.
        {1, 22, 0, {{20, Utc(2022, 6, 1, 22, 0)}, {10, Utc(2022, 6, 1, 22, 0)}, {20, Utc(2022, 6, 2, 0, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.valueMode << " at " << c.hour << ":" << c.minute);
        TStrategy s;
        DayPoints(s);
        s.ValueMode = c.valueMode;
        EXPECT_EQ(RunsStraightBetweenPoints(s), c.valueMode == 0);
        std::vector<TParValue3> values;
        AppendStrategyDay(s, Local(2022, 6, 1, c.hour, c.minute), 1.0, values);
        Expect(values, c.expected);
    }
}

TEST_F(StrategyDay, SunBoundPointsAndWeekDays)
{
    TStrategy sun;
    sun.Type = TStrategy::OneDay;
    sun.AddPointWithDays(0, 0, true, Number(20), 360);
    sun.AddPointWithDays(0, 0, true, Number(10), 0x9000 + 0x0800 + 30); // half an hour before sunset
    std::vector<TParValue3> values;
    AppendStrategyDay(sun, Local(2022, 6, 1, 18, 0), 1.0, values);
    Expect(values, {{20 - 10 * 720.0 / 750, Utc(2022, 6, 1, 18, 0)},
                    {10, Utc(2022, 6, 1, 18, 30)},
                    {20, Utc(2022, 6, 2, 0, 0)}});

    // A week: Sunday (index 0) 10:00 -> 5, Monday to Friday 08:00 -> 7. 20 March 2022 is a Sunday.
    TStrategy week;
    week.Type = TStrategy::Week;
    week.AddPointWithDays(0, 0, true, Number(5), 600);
    week.AddPointWithDays(1, 5, true, Number(7), 480);
    values.clear();
    AppendStrategyDay(week, Local(2022, 3, 20, 9, 0), 1.0, values);
    Expect(values, {{5, Utc(2022, 3, 20, 9, 0)}, {5, Utc(2022, 3, 20, 10, 0)}, {5, Utc(2022, 3, 21, 0, 0)}});
    values.clear();
    AppendStrategyDay(week, Local(2022, 3, 21, 9, 0), 1.0, values); // Monday
    Expect(values, {{7, Utc(2022, 3, 21, 9, 0)}, {7, Utc(2022, 3, 22, 0, 0)}});
}

// A controller runs the strategy by its local clock: where the clock is put forward it leaves
// the line at 02:00 and takes it up at 03:00, where it is put back it leaves it at 03:00 and runs
// from 02:00 once more, both at that moment.
TEST_F(StrategyDay, TheLineFollowsTheLocalClockAcrossTheDaylightSavingChanges)
{
    SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Amsterdam")));
    const auto at = [](std::int64_t utcSeconds) { return rtl::EncodeDate(2000, 1, 1) + utcSeconds / 86400.0; };
    // The line from 22:00 (10) to 06:00 (20) at local minute m after 22:00.
    const auto line = [](int m) { return 10 + 10 * m / 480.0; };
    struct Case {
        const char* when;
        std::int64_t now;
        std::vector<Planned> expected;
    } cases[] = {
        // 27 March 2022: 01:00 is still winter time (UTC+1), from 03:00 summer time (UTC+2).
        {"01:00 before the hour skipped", Utc(2022, 3, 27, 0, 0),
         {{line(180), Utc(2022, 3, 27, 0, 0)}, {line(240), Utc(2022, 3, 27, 1, 0)}, {line(300), Utc(2022, 3, 27, 1, 0)},
          {20, Utc(2022, 3, 27, 4, 0)}, {10, Utc(2022, 3, 27, 20, 0)}, {20, Utc(2022, 3, 27, 22, 0)}}},
        {"03:30 after it", Utc(2022, 3, 27, 1, 30),
         {{line(330), Utc(2022, 3, 27, 1, 30)}, {20, Utc(2022, 3, 27, 4, 0)}, {10, Utc(2022, 3, 27, 20, 0)},
          {20, Utc(2022, 3, 27, 22, 0)}}},
        // 30 October 2022: summer time (UTC+2) until 03:00, which becomes 02:00 winter time (UTC+1).
        {"01:30 before the hour repeated", Utc(2022, 10, 29, 23, 30),
         {{line(210), Utc(2022, 10, 29, 23, 30)}, {line(300), Utc(2022, 10, 30, 1, 0)}, {line(240), Utc(2022, 10, 30, 1, 0)},
          {20, Utc(2022, 10, 30, 5, 0)}, {10, Utc(2022, 10, 30, 21, 0)}, {20, Utc(2022, 10, 30, 23, 0)}}},
        {"02:30 the first time", Utc(2022, 10, 30, 0, 30),
         {{line(270), Utc(2022, 10, 30, 0, 30)}, {line(300), Utc(2022, 10, 30, 1, 0)}, {line(240), Utc(2022, 10, 30, 1, 0)},
          {20, Utc(2022, 10, 30, 5, 0)}, {10, Utc(2022, 10, 30, 21, 0)}, {20, Utc(2022, 10, 30, 23, 0)}}},
        {"02:30 the second time", Utc(2022, 10, 30, 1, 30),
         {{line(270), Utc(2022, 10, 30, 1, 30)}, {20, Utc(2022, 10, 30, 5, 0)}, {10, Utc(2022, 10, 30, 21, 0)},
          {20, Utc(2022, 10, 30, 23, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        TStrategy s;
        DayPoints(s);
        std::vector<TParValue3> values;
        AppendStrategyDay(s, at(c.now), 1.0, values);
        Expect(values, c.expected);
    }
}
