#include "foundation/NaNCodes.h"
#include "foundation/SunTimes.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SunCase {
    int Year, Month, Day;
    double Latitude, Longitude;
    int RiseHour, RiseMinute, SetHour, SetMinute;
};

TEST(SunTimes, SunriseAndSunsetAtKnownPlacesAndDays)
{
    const SunCase cases[] = {
        {2022, 3, 20, 0, 0, 6, 7, 18, 7},
        {2022, 6, 21, 52.02, 4.14, 3, 24, 20, 6},
        {2022, 12, 21, 52.02, 4.14, 7, 50, 15, 33},
    };
    for (const SunCase& c : cases) {
        TSunTimes t{rtl::EncodeDate(c.Year, c.Month, c.Day) + 0.75, c.Latitude, c.Longitude, 0};
        CalcSunTimes(t);
        SCOPED_TRACE(c.Month);
        EXPECT_DOUBLE_EQ(t.Sunrise, rtl::EncodeTime(c.RiseHour, c.RiseMinute, 0, 0));
        EXPECT_DOUBLE_EQ(t.Sunset, rtl::EncodeTime(c.SetHour, c.SetMinute, 0, 0));
    }
}

TEST(SunTimes, HalfDayAtTheEquatorIsSixHoursOnEveryDate)
{
    for (int month = 1; month <= 12; ++month) {
        double half = 0, correction = 0;
        CalcSunHalfDay(2022, 10, month, 0, 0, half, correction);
        EXPECT_NEAR(half, 6.0, 1e-12) << month;
    }
}

TEST(SunTimes, PolarDayAndNightGiveTheTaggedNaN)
{
    for (int month : {6, 12}) {
        TSunTimes t{rtl::EncodeDate(2022, month, 21), 80, 4.14, 0};
        CalcSunTimes(t);
        EXPECT_TRUE(IsNaN(t.Sunrise)) << month;
        EXPECT_TRUE(IsNaN(t.Sunset)) << month;
        EXPECT_EQ(NaNCodeOfDouble(t.Sunrise), 1u);
    }
}

TEST(SunTimes, TimesWrapAroundMidnightWithTruncatedMinutes)
{
    // At longitude 0 on 20 March noon is near 12:07; an offset shifts both results.
    TSunTimes base{rtl::EncodeDate(2022, 3, 20), 0, 0, 0};
    CalcSunTimes(base);
    // Sunrise near 06:07 moved 6 h 37 min later becomes about 23:30 the day before.
    TSunTimes early = base;
    early.Offset = 6 * 60 + 37;
    CalcSunTimes(early);
    EXPECT_GT(early.Sunrise, rtl::EncodeTime(23, 0, 0, 0));
    // Sunset near 18:07 moved 6 h 30 min later passes midnight.
    TSunTimes late = base;
    late.Offset = -(6 * 60 + 30);
    CalcSunTimes(late);
    EXPECT_LT(late.Sunset, rtl::EncodeTime(1, 0, 0, 0));
    // Whole minutes only.
    for (double v : {base.Sunrise, base.Sunset, early.Sunrise, late.Sunset})
        EXPECT_NEAR(std::fmod(v * rtl::MinsPerDay, 1.0), 0.0, 1e-6);
}

TEST(SunTimes, SouthLatitudeMirrorsTheNorth)
{
    TSunTimes north{rtl::EncodeDate(2022, 6, 21), 40, 0, 0};
    TSunTimes south{rtl::EncodeDate(2022, 12, 21), -40, 0, 0};
    CalcSunTimes(north);
    CalcSunTimes(south);
    // Both are the long day of their hemisphere: sunset well after 18:00.
    EXPECT_GT(north.Sunset, rtl::EncodeTime(19, 0, 0, 0));
    EXPECT_GT(south.Sunset, rtl::EncodeTime(19, 0, 0, 0));
}

} // namespace
