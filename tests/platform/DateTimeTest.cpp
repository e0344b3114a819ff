/*
 * Pins the date scale itself: whole days counted from 1899-12-30 with the time of day as a
 * fraction. The tests convert calendar fields to that number and back, step through it by month
 * and by hour, and swap the clock behind Now, Date and Time. Values below zero get special
 * attention, because there the fraction still counts forward from midnight although the number is
 * negative.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LinearDays.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>
#include <array>
#include <cmath>

using namespace rtl;

TEST(DateTime, EncodeDecodeKnownDays)
{
    struct Case {
        int y, m, d;
        double value;
    } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {2000, 1, 1, 36526}, {2024, 2, 29, 45351},
        {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1899, 12, 29, -1},
    };
    // Encodes each case and decodes its expected number again, so both directions are tied to the
    // same table.
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.value, y, m, d);
        // Packs the three fields into one number for a single comparison; 2024-02-29 becomes
        // 20240229.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    }
}

TEST(DateTime, InvalidDatesAndTimesRaise)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeDate(10000, 1, 1), EConvertError);
    // A century year is a leap year just when 400 divides it, so 29 February exists in 2000 but
    // not in 1900.
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(12, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(12, 0, 0, 1000), EConvertError);
    int y, m, d;
    // NaN and numbers far beyond year 9999 have no calendar day and must raise.
    EXPECT_THROW(DecodeDate(NAN, y, m, d), EConvertError);
    EXPECT_THROW(DecodeDate(1e12, y, m, d), EConvertError);
}

TEST(DateTime, TimeOfDayRoundsToMillisecondAndNegativeValuesKeepTheirTime)
{
    int h, n, s, ms;
    DecodeTime(EncodeTime(13, 45, 30, 250), h, n, s, ms);
    EXPECT_EQ((std::array{h, n, s, ms}), (std::array{13, 45, 30, 250}));

    // 0.1 ms before midnight belongs to the next day at 00:00.
    const double almost = 1.0 - 0.0001 / 86400.0;
    int y, m, d;
    DecodeDateTime(almost, y, m, d, h, n, s, ms);
    // Rounding up to midnight has to carry into the date: the value lies on 30 December, yet the
    // day reads 31.
    EXPECT_EQ(d, 31);
    EXPECT_EQ(h + n + s + ms, 0);

    // -1.25 is 1899-12-29 06:00.
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 6);
}

// Before the epoch the scale keeps the day in the whole part and the time in the fraction, so
// Qt's fields come back as they went in, and steps of time on the plain count land where they
// should: an hour after 1899-12-29 23:30 is 1899-12-30 00:30.
TEST(DateTime, TimesBeforeTheEpochKeepTheirDayAndTime)
{
    // The linear column is the plain count, whole day plus time. For -1.25 the day is -1 and the
    // time 0.25, which gives -0.75; from day zero on the two columns agree. The times are quarters
    // and halves of a day, which a double holds exactly, so exact comparison works.
    const struct {
        QDate date;
        QTime time;
        double value;
        double linear;
    } cases[] = {{QDate(1899, 12, 29), QTime(6, 0), -1.25, -0.75},
                 {QDate(1899, 12, 28), QTime(18, 0), -2.75, -1.25},
                 {QDate(1899, 12, 30), QTime(6, 0), 0.25, 0.25},
                 {QDate(2021, 5, 3), QTime(12, 0), 44319.5, 44319.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FromDateAndTime(c.date, c.time), c.value);
        QDate date;
        QTime time;
        ASSERT_TRUE(ToDateAndTime(c.value, date, time));
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(ToLinearDays(c.value), c.linear);
        EXPECT_EQ(FromLinearDays(c.linear), c.value);
    }
    // Worked through: 23:30 on day -1 is about -0.0208 on the linear count, and adding an hour
    // (about 0.0417) gives 0.0208, which is 1/48 or 00:30 on day zero. Adding the hour to the
    // unconverted value would land elsewhere.
    EXPECT_NEAR(FromLinearDays(ToLinearDays(-1.0 - 23.5 / 24) + 1.0 / 24), 1.0 / 48, 1e-12);
}

TEST(DateTime, DayOfWeekSundayIsOne)
{
    EXPECT_EQ(DayOfWeek(0), 7);                         // 1899-12-30, Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 31)), 1);   // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 4, 1) + 0.9), 2);
    // The day is the whole part with the fraction dropped, so -1.5 is day -1, a Friday. Rounding
    // down to -2 would give Thursday.
    EXPECT_EQ(DayOfWeek(-1.5), 6);                      // 1899-12-29, Friday
}

TEST(DateTime, ClockCanBeReplaced)
{
    // With the clock fixed, Date must be the whole part of Now and Time its fraction.
    SetClock([] { return 45000.75; });
    EXPECT_EQ(Now(), 45000.75);
    EXPECT_EQ(Date(), 45000.0);
    EXPECT_EQ(Time(), 0.75);
    // An empty function brings back the real clock, which the check below relies on.
    SetClock({});
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

TEST(DateTime, IncMonthClampsTheDayAndKeepsTheTime)
{
    struct Case {
        int Year, Month, Day, Months, WantYear, WantMonth, WantDay;
    };
    // A day the target month lacks falls back to its last day: 31 March less one month is 28
    // February in 2022 and 29 February in 2024. Months also carry into the year, so May 2022 plus
    // 14 is July 2023.
    const Case cases[] = {
        {2022, 3, 31, -1, 2022, 2, 28}, {2024, 3, 31, -1, 2024, 2, 29}, {2022, 1, 31, 1, 2022, 2, 28},
        {2022, 12, 15, 1, 2023, 1, 15}, {2022, 1, 15, -1, 2021, 12, 15}, {2022, 4, 1, -2, 2022, 2, 1},
        {2022, 5, 31, 14, 2023, 7, 31},
    };
    const rtl::TDateTime time = rtl::EncodeTime(10, 20, 30, 400);
    for (const Case& c : cases) {
        const rtl::TDateTime got = rtl::IncMonth(rtl::EncodeDate(c.Year, c.Month, c.Day) + time, c.Months);
        EXPECT_DOUBLE_EQ(got, rtl::EncodeDate(c.WantYear, c.WantMonth, c.WantDay) + time)
            << c.Year << "-" << c.Month << "-" << c.Day << " + " << c.Months;
    }
    // Before the epoch the time of day stays in the absolute fraction.
    EXPECT_DOUBLE_EQ(rtl::IncMonth(rtl::EncodeDate(1899, 11, 30) - 0.25, 1), rtl::EncodeDate(1899, 12, 30) + 0.25);
}
