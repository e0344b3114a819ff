/*
 * Checks the conversions between day numbers, with the time of day as the fraction, and 32-bit
 * stamps that count seconds from 2000-01-01, then the calendar helpers that work on the same day
 * numbers. The stamps are pinned at both ends of their range: dates before the base give 0, dates
 * past the top wrap. The helpers are tried at the edges of weeks, months, quarters and years,
 * where an error of one day shows.
 */
#include "foundation/DateHelpers.h"
#include "foundation/ParStamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using rtl::EncodeDate;
using rtl::EncodeTime;

TEST(ParStamp, ConversionsAtTheBaseAndBeyond)
{
    EXPECT_EQ(DateTimeToSeconds2000(EncodeDate(2000, 1, 1)), 0u);
    EXPECT_EQ(DateTimeToSeconds2000(EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0)), 0u);
    EXPECT_EQ(DateTimeToSeconds2000(EncodeDate(1950, 1, 1)), 0u);
    EXPECT_EQ(DateTimeToSeconds2000(EncodeDate(2000, 1, 2)), 86400u);
    // 2000-01-01 is day 36526 on this scale, so one day of seconds gives 36527.
    EXPECT_EQ(Seconds2000ToDateTime(86400), 36527.0);
    // Half a second in, clear of the floor landing just below a whole second.
    EXPECT_EQ(DateTimeToSeconds2000(EncodeDate(2136, 2, 7) + EncodeTime(6, 28, 15, 500)), 4294967295u);
    // No clamp: one second later wraps to 0.
    EXPECT_EQ(DateTimeToSeconds2000(EncodeDate(2136, 2, 7) + EncodeTime(6, 28, 16, 500)), 0u);
    // 4294967295 is 49710 days of 86400 s plus 23295 s, and 23295 s is 06:28:15.
    EXPECT_EQ(Seconds2000ToDateTime(4294967295u), EncodeDate(2136, 2, 7) + 23295.0 / 86400.0);
}

TEST(ParStamp, DamagedDateValuesGiveDefinedStamps)
{
    // Converting a NaN or an infinity to an integer is undefined in C++, so these values have to
    // be caught before that step.
    EXPECT_EQ(DateTimeToSeconds2000(std::nan("")), 0u);
    EXPECT_EQ(DateTimeToSeconds2000(-std::numeric_limits<double>::infinity()), 0u);
    EXPECT_EQ(DateTimeToSeconds2000(std::numeric_limits<double>::infinity()), 0u);
    // A count past 2^63: 2^62 on the scale is 2^62 - 36352 days after the base (the nearest
    // double), 2^16 * 675 * (2^53 - 71) seconds, whose low 32 bits are 2^16 * 17611.
    EXPECT_EQ(DateTimeToSeconds2000(std::ldexp(1.0, 62)), 1154154496u);
}

TEST(ParStamp, RoundTripLosesAtMostOneSecond)
{
    // The bound leaves room for one more step below 2^32, so the unsigned counter does not wrap
    // and the loop ends.
    for (ParStamp s = 0; s < 4000000000u; s += 7777777u) {
        const ParStamp back = DateTimeToSeconds2000(Seconds2000ToDateTime(s));
        // The day fraction of a whole second can lie just below it, and the floor then gives the
        // second before. A later second would be an error.
        EXPECT_TRUE(back == s || back + 1 == s) << s;
    }
}

TEST(DateHelpers, PeriodStarts)
{
    const double sunday = EncodeDate(2024, 3, 31);
    // Weeks start on Monday, so a Sunday belongs to the week that began six days earlier.
    EXPECT_EQ(StartOfWeek(sunday), EncodeDate(2024, 3, 25));
    EXPECT_EQ(StartOfWeek(EncodeDate(2024, 3, 25) + 0.5), EncodeDate(2024, 3, 25));
    EXPECT_EQ(StartOfMonth(EncodeDate(2024, 2, 29) + 0.9), EncodeDate(2024, 2, 1));
    EXPECT_EQ(StartOfQuarter(EncodeDate(2023, 11, 15)), EncodeDate(2023, 10, 1));
    EXPECT_EQ(StartOfYear(EncodeDate(2023, 11, 15)), EncodeDate(2023, 1, 1));
    EXPECT_EQ(StartOfQuarterOffset(1, EncodeDate(2023, 11, 15)), EncodeDate(2024, 1, 1));
    EXPECT_EQ(StartOfQuarterOffset(0, EncodeDate(2023, 5, 15)), EncodeDate(2023, 4, 1));
    // Six quarters on from the second of 2023 is the fourth of 2024.
    EXPECT_EQ(StartOfQuarterOffset(6, EncodeDate(2023, 5, 15)), EncodeDate(2024, 10, 1));
    EXPECT_EQ(StartOfMonthOffset(2, EncodeDate(2023, 12, 5)), EncodeDate(2024, 2, 1));
    EXPECT_EQ(StartOfMonthOffset(0, EncodeDate(2023, 12, 5)), EncodeDate(2023, 12, 1));
    EXPECT_EQ(StartOfYearOffset(3, EncodeDate(2023, 12, 5)), EncodeDate(2026, 1, 1));
    EXPECT_EQ(YearOf(EncodeDate(2023, 12, 31) + 0.99), 2023);
    EXPECT_EQ(YearOfDate(EncodeDate(2024, 1, 1)), 2024);
    EXPECT_EQ(MonthOf(EncodeDate(2024, 7, 31)), 7);
}

TEST(DateHelpers, PeriodCounts)
{
    // The counts are of calendar periods touched, both ends included, with the later date first. A
    // Sunday and the Monday after it are one day apart but touch 2 weeks.
    EXPECT_EQ(WeeksBetween(EncodeDate(2024, 3, 31), EncodeDate(2024, 3, 25)), 1);
    EXPECT_EQ(WeeksBetween(EncodeDate(2024, 4, 1), EncodeDate(2024, 3, 31)), 2);
    EXPECT_EQ(MonthsBetween(EncodeDate(2024, 1, 10), EncodeDate(2023, 12, 31)), 2);
    EXPECT_EQ(QuartersBetween(EncodeDate(2024, 3, 31), EncodeDate(2024, 1, 1)), 1);
    EXPECT_EQ(QuartersBetween(EncodeDate(2024, 4, 1), EncodeDate(2023, 12, 31)), 3);
    EXPECT_EQ(YearsBetween(EncodeDate(2024, 1, 1), EncodeDate(2023, 12, 31)), 2);
}

TEST(DateHelpers, IsoWeekNumbers)
{
    struct Case {
        int y, m, d, week;
    } cases[] = {{2021, 1, 3, 53}, {2021, 1, 4, 1}, {2020, 12, 31, 53}, {2024, 12, 30, 1},
                 {2026, 12, 31, 53}, {2023, 1, 1, 52}, {2024, 6, 15, 24}};
    // An ISO week belongs to the year of its Thursday: for Monday 2024-12-30 that is 2025-01-02,
    // so the week is 1.
    for (const auto& c : cases)
        EXPECT_EQ(WeekOfYear(EncodeDate(c.y, c.m, c.d) + 0.5), c.week) << c.y << "-" << c.m << "-" << c.d;
}

TEST(DateHelpers, DaysOfMonth)
{
    EXPECT_EQ(DaysOfMonth(1900, 2), 28);
    EXPECT_EQ(DaysOfMonth(2000, 2), 29);
    // A month number such as 13 or 0 gives 28 even in a leap year, when February has 29;
    // DaysInMonthOf throws for 13 instead.
    EXPECT_EQ(DaysOfMonth(2024, 13), 28);
    EXPECT_EQ(DaysOfMonth(2024, 0), 28);
    EXPECT_EQ(DaysOfMonth(2023, 9), 30);
    EXPECT_EQ(DaysOfMonth(2023, 12), 31);
}
