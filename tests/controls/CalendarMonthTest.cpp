/*
 * Checks BuildMonth, which reads the year and month of a calendar record and fills in its layout,
 * week numbers and title, and WeekOfYear, which gives the ISO week of a date.
 */
#include "controls/CalendarMonth.h"

#include <gtest/gtest.h>

using namespace bkv::controls;

namespace {

TCalendarMonth Built(int year, int month, rtl::LCID locale = 1043)
{
    TCalendarMonth m;
    m.Year = static_cast<std::uint16_t>(year);
    m.Month = static_cast<std::uint16_t>(month);
    BuildMonth(m, locale);
    return m;
}

} // namespace

TEST(CalendarMonth, WeeksAreIsoWeeks)
{
    struct Case {
        int y, m, d;
        int week;
    };
    for (const Case c : {Case{2021, 1, 1, 53}, Case{2021, 1, 3, 53}, Case{2021, 1, 4, 1}, Case{2024, 12, 31, 1},
                         Case{2024, 12, 29, 52}, Case{2026, 12, 14, 51}, Case{2020, 12, 31, 53}}) {
        // The added 0.75 is a time of day, 18:00, and must not change the week. 1 January 2021 is
        // a Friday and so still belongs to week 53 of 2020.
        EXPECT_EQ(WeekOfYear(rtl::EncodeDate(c.y, c.m, c.d) + 0.75), c.week) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(CalendarMonth, RowsLeadDaysAndWeekNumbers)
{
    const TCalendarMonth february = Built(2021, 2);
    EXPECT_EQ(february.FirstDate, rtl::EncodeDate(2021, 2, 1));
    EXPECT_EQ(february.FirstDayIndex, 0) << "a Monday";
    EXPECT_EQ(february.DaysInMonth, 28);
    EXPECT_EQ(february.RowCount, 5) << "the last row all March";
    EXPECT_EQ(february.PrevMonthDays, 31);
    // The sixth entry belongs to no row and stays 0.
    EXPECT_EQ(february.WeekNumbers, (std::array<std::int32_t, 6>{5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(february.Title, QStringLiteral("februari 2021"));

    struct Case {
        int y, m;
        int firstDayIndex, days, rows, previous;
    };
    // FirstDayIndex counts from Monday as 0. The expected rows match lead days plus days plus
    // three, rounded up to whole weeks: February 2024 gives 3 + 29 + 3 = 35 and five rows,
    // February 2015 gives 37 and six.
    const Case cases[] = {
        {2024, 6, 5, 30, 6, 31},  // 35 cells
        {2024, 9, 6, 30, 6, 31},  // 36 cells: a Sunday gets six lead days
        {2024, 2, 3, 29, 5, 31},  // a leap February
        {2024, 3, 4, 31, 6, 29},
        {2022, 1, 5, 31, 6, 31},  // January's lead days come from December
        {2015, 2, 6, 28, 6, 31},  // 34 cells: three days of March need a sixth row
    };
    for (const Case& c : cases) {
        const TCalendarMonth m = Built(c.y, c.m);
        EXPECT_EQ(m.FirstDayIndex, c.firstDayIndex) << c.y << "-" << c.m;
        EXPECT_EQ(m.DaysInMonth, c.days) << c.y << "-" << c.m;
        EXPECT_EQ(m.RowCount, c.rows) << c.y << "-" << c.m;
        EXPECT_EQ(m.PrevMonthDays, c.previous) << c.y << "-" << c.m;
    }
    const TCalendarMonth january = Built(2022, 1);
    EXPECT_EQ(january.WeekNumbers[0], 52) << "the row of 1 January 2022 lies in week 52 of 2021";
    // The sixth row starts on Monday 31 January.
    EXPECT_EQ(january.WeekNumbers[5], 5);
}

// One record passes through all the steps, so what a call leaves alone still shows the previous
// result: the 30 days after month 13 are April's.
TEST(CalendarMonth, TitleKeepsItsNameWhenTheLocaleHasNone)
{
    TCalendarMonth m = Built(2021, 3, 2057);
    EXPECT_EQ(m.Title, QStringLiteral("March 2021"));
    m.Month = 4;
    BuildMonth(m, 0x7FFF);
    EXPECT_EQ(m.DaysInMonth, 30);
    EXPECT_EQ(m.Title, QStringLiteral("March 2021")) << "an unknown locale reads no name";
    m.Month = 13;
    BuildMonth(m, 1043);
    EXPECT_EQ(m.DaysInMonth, 30) << "an impossible month changes nothing";
    m.BrowseYear = 1999;
    m.Month = 5;
    BuildMonth(m, 1043);
    EXPECT_EQ(m.BrowseYear, 1999);
    EXPECT_EQ(m.Title, QStringLiteral("mei 2021"));
}
