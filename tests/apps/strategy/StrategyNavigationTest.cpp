/*
 * Checks the calculations behind navigating and dragging in a strategy view. ApplyStrategyTypeDays
 * fills a layout from the strategy type, today's date and the clock settings, and SteppedFirstDay
 * moves the first day shown. The drag functions turn pixel distances into values, minutes words
 * and places in time. They return plain results, so no window is needed; the layout is the one
 * object that is changed in place and carried from one call to the next.
 */
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyDays.h"
#include "apps/strategy/StrategyDrag.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

TEST(StrategyDaysTest, AWeekStartsOnTodaysWeekday)
{
    const QTimeZone amsterdam("Europe/Amsterdam");
    // The zone comes from the time zone data Qt finds on the machine; without it the test stops
    // here instead of failing on every case.
    ASSERT_TRUE(amsterdam.isValid());
    struct Case {
        int day;
        int firstDay;
    } cases[] = {{26, 6}, {27, 0}, {28, 1}}; // Saturday, Sunday (summer time begins), Monday
    for (const Case& c : cases) {
        // Half an hour after and before midnight, on both sides of a day of only 23 hours: the
        // weekday must come from the local date. Sunday counts as 0.
        for (const QTime time : {QTime(0, 30), QTime(23, 30)}) {
            const QDateTime now(QDate(2022, 3, c.day), time, amsterdam);
            TStrategyDayLayout layout;
            ApplyStrategyTypeDays(layout, TStrategy::Week, nullptr, now.date(), {});
            EXPECT_EQ(layout.FirstDay, c.firstDay) << c.day << " " << time.toString().toStdString();
            EXPECT_EQ(layout.DayCount, 7);
            ASSERT_EQ(layout.DayTable.size(), 7u);
            // The table runs from 1 to 7 whatever the first day is; FirstDay alone says where the
            // display starts.
            EXPECT_EQ(layout.DayTable[0].Day, 1);
            EXPECT_EQ(layout.DayTable[6].Day, 7);
            EXPECT_EQ(layout.DayTable[3].Sunset, 1140);
            EXPECT_TRUE(layout.StepButtonsEnabled);
            EXPECT_EQ(layout.GridRows, 5);
        }
    }
}

TEST(StrategyDaysTest, LayoutByType)
{
    TStrategy fiveDays;
    fiveDays.Type = TStrategy::DaysFromStart;
    fiveDays.DayCount = 5;
    TStrategy oneDay;
    oneDay.Type = TStrategy::DaysFromStart;
    oneDay.DayCount = 1;
    const QDate today(2022, 3, 28);

    // One layout passes through all the calls below, so each call must overwrite what the previous
    // type left behind. FirstDay is set to something else beforehand so that a reset to 0 can be
    // seen.
    TStrategyDayLayout layout;
    layout.FirstDay = 4;
    ApplyStrategyTypeDays(layout, TStrategy::OneDay, nullptr, today, {});
    EXPECT_EQ(layout.DayCount, 1);
    EXPECT_EQ(layout.FirstDay, 0);
    EXPECT_FALSE(layout.StepButtonsEnabled);
    EXPECT_FALSE(layout.DaysViewShown);
    EXPECT_EQ(layout.GridRows, 3);
    EXPECT_EQ(layout.DayTable.size(), 1u);

    ApplyStrategyTypeDays(layout, TStrategy::Days, nullptr, today, {});
    // A count of 0 means the days have no end to wrap at; the table still holds one row.
    EXPECT_EQ(layout.DayCount, 0);
    EXPECT_EQ(layout.DayTable.size(), 1u);
    EXPECT_EQ(layout.DayTable[0].Sunrise, 0);
    EXPECT_TRUE(layout.DaysViewShown);

    layout.FirstDay = 3;
    ApplyStrategyTypeDays(layout, TStrategy::DaysFromStart, &oneDay, today, {});
    EXPECT_FALSE(layout.StepButtonsEnabled);
    EXPECT_EQ(layout.FirstDay, 0); // a cycle of one day has only day 0

    // Days from a start: the clock's count since the start, in days of the clock, within the cycle.
    TStrategyClockSettings clock;
    clock.MinutesPerDay = 100;
    // The count is 740 minutes past the start. In days of 100 minutes that is day 7 with 40
    // minutes left over, and day 7 in a cycle of 5 is day 2.
    clock.Count = 1000 + 7 * 100 + 40;
    fiveDays.UserStart = 1000;
    ApplyStrategyTypeDays(layout, TStrategy::DaysFromStart, &fiveDays, today, clock);
    EXPECT_EQ(layout.FirstDay, 2);
    EXPECT_TRUE(layout.StepButtonsEnabled);
    EXPECT_EQ(layout.DayTable.size(), 5u);
    EXPECT_EQ(layout.DayTable[4].Day, 4);

    // A strategy whose start lies ahead keeps the day shown.
    clock.Count = 500;
    ApplyStrategyTypeDays(layout, TStrategy::DaysFromStart, &fiveDays, today, clock);
    // The clock stands at 500, before the start at 1000, so the 2 from the previous call has to
    // survive.
    EXPECT_EQ(layout.FirstDay, 2);
}

TEST(StrategyDaysTest, ClockSettingsWithoutAClockAreTheWallClocks)
{
    const TStrategyClockSettings settings = ClockSettingsOf(nullptr);
    EXPECT_EQ(settings.MinutesPerDay, 1440);
    EXPECT_EQ(settings.HoursPerDay, 24);
    EXPECT_EQ(settings.MinutesPerHour, 60);
}

TEST(StrategyDaysTest, Stepping)
{
    struct Case {
        // A step moves by the number of days shown and wraps within dayCount: two days back from
        // day 0 in a cycle of 5 is day 3, and a full week on from day 3 is day 3 again.
        // TStrategy::Days has no cycle, so it stops at 0 going back and runs on freely going
        // forward.
        int type, firstDay, daysShown, dayCount;
        bool backward;
        int expected;
    } cases[] = {
        {TStrategy::DaysFromStart, 0, 1, 5, true, 4},
        {TStrategy::DaysFromStart, 4, 1, 5, false, 0},
        {TStrategy::DaysFromStart, 0, 7, 5, true, 0}, // more days shown than the cycle has
        {TStrategy::DaysFromStart, 0, 2, 5, true, 3},
        {TStrategy::Days, 0, 1, 0, true, 0},
        {TStrategy::Days, 2, 1, 0, false, 3},
        {TStrategy::Week, 0, 1, 7, true, 6},
        {TStrategy::Week, 6, 1, 7, false, 0},
        {TStrategy::Week, 3, 7, 7, false, 3},
        {TStrategy::OneDay, 0, 1, 1, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteppedFirstDay(c.type, c.firstDay, c.daysShown, c.dayCount, c.backward), c.expected)
            << c.type << " from " << c.firstDay << (c.backward ? " back" : " on");
}

TEST(StrategyDragTest, ValuesSnapToTheStep)
{
    TStrategy s;
    s.Step = 0.5;
    s.Lower = 10;
    s.Upper = 30;
    // Values outside the range end at its nearest limit, others at the nearest multiple of the
    // step: 12.26 is closer to 12.5 than to 12.0.
    EXPECT_DOUBLE_EQ(SnapToStrategyStep(s, 9.3), 10.0);
    EXPECT_DOUBLE_EQ(SnapToStrategyStep(s, 12.26), 12.5);
    EXPECT_DOUBLE_EQ(SnapToStrategyStep(s, 12.2), 12.0);
    EXPECT_DOUBLE_EQ(SnapToStrategyStep(s, 31), 30.0);
    s.Step = 0;
    // A step of 0 turns snapping off, which also avoids dividing by it.
    EXPECT_DOUBLE_EQ(SnapToStrategyStep(s, 12.26), 12.26);

    s.AxisUpper = 30;
    s.PixelsPerUnit = 10;
    // Pixels count downward from the top of the axis: 30 - 177.4 / 10 = 12.26. A drag of 25 pixels
    // adds 25 / 10 = 2.5 to the starting value.
    EXPECT_DOUBLE_EQ(AxisValueAt(s, 177.4), 12.26);
    EXPECT_DOUBLE_EQ(DraggedAxisValue(s, 12, 25), 14.5);
    // The sum would exceed the largest double; the result stays at DBL_MAX and does not become
    // infinite.
    EXPECT_DOUBLE_EQ(DraggedAxisValue(s, DBL_MAX, 1e300), DBL_MAX);
}

TEST(StrategyDragTest, DraggedWordsKeepTheirSun)
{
    // The second argument is the new minute of the day. A plain word simply takes it, while a sun
    // word keeps its reference and gets a new distance: 1200 is 60 after sunset at 1140, so the
    // 0x0800 flag for "before" goes, and 1110 is 30 before it, so the flag comes back.
    EXPECT_EQ(DraggedMinutesWord(600, 615), 615);
    EXPECT_EQ(DraggedMinutesWord(0x9000 | 0x0800 | 30, 1200), 0x9000 | 60);        // sunset +1:00
    EXPECT_EQ(DraggedMinutesWord(0x9000 | 60, 1110), 0x9000 | 0x0800 | 30);         // sunset -0:30
    EXPECT_EQ(DraggedMinutesWord(0x8000 | 10, 240), 0x8000 | 0x0800 | 60);          // sunrise -1:00
    EXPECT_EQ(DraggedMinutesWord(0x8000 | 0x2000 | 10, 240), 0x8000 | 0x2000 | 10); // other reference
}

TEST(StrategyDragTest, DraggingAcrossMidnight)
{
    // One pixel per minute; a week shown from day 0; the point starts on day 5 at 23:30.
    struct Case {
        // Pixels to the left, which means back in time; a negative number moves the point later.
        // For example, -40 from minute 1410 gives 1450, which is minute 10 of day 6.
        double leftward;
        int daysShown, firstDay;
        bool severalDays;
        int day, minute;
    } cases[] = {
        {-20, 7, 0, false, 5, 1430},
        {-40, 7, 0, false, 6, 10},      // past 23:59 into the next day
        {-40, 1, 5, false, 5, 1439},    // one day shown: stops at 23:59
        {-40, 7, 0, true, 5, 1439},     // a point of several days stays on its day
        {-2000, 7, 0, false, 6, 1439},  // past the last day shown
        {1410 + 1440, 7, 0, false, 4, 0},
        {1410 + 1441, 7, 0, false, 3, 1439},
        {1410 + 10 * 1440, 7, 0, false, 0, 0}, // before the first day shown
    };
    for (const Case& c : cases) {
        // The place is limited to the days shown, at 0:00 of the first and 23:59 of the last.
        const TDraggedPlace place = DraggedPlace(5, 1410, c.leftward, 1.0, 1440, c.firstDay, c.daysShown, c.severalDays);
        EXPECT_EQ(place.Day, c.day) << c.leftward << " " << c.daysShown;
        EXPECT_EQ(place.Minute, c.minute) << c.leftward << " " << c.daysShown;
    }
}
