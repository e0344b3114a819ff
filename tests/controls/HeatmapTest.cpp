/*
 * Feeds lists of time stamps to a heat map and checks the counts per day and hour, the date under
 * a point, the colours and the hints. Each map is built under a clock fixed at 12 December 2026,
 * so its first month is September 2026 unless a test sets another one before handing over the
 * data. Points are worked out in host coordinates from the same layout the map draws, and mouse
 * input then goes through the host.
 */
#include "controls/BrakvelHeatmap.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/KeyCodes.h"
#include "tests/controls/Pictures.h"
#include "tests/gfx/HostFixture.h"

#include <gtest/gtest.h>

using namespace bkv::controls;

namespace {

rtl::TDateTime At(int y, int m, int d, int hour = 0, int minute = 0)
{
    // A date-time counts in days with the time of day as its fraction, so the two parts simply add
    // up: 9:00 adds 0.375.
    return rtl::EncodeDate(y, m, d) + rtl::EncodeTime(hour, minute, 0, 0);
}

// A heat map made on 12 December 2026, at (10, 10) of its host.
struct HeatmapFixture : HostFixture {
    HeatmapFixture() : HostFixture(505, 210)
    {
        // The map reads the clock while it is constructed, so the fixed time has to be in place
        // first. It is taken away straight afterwards, because the clock is global.
        rtl::SetClock([] { return At(2026, 12, 12, 9); });
        map = new TBrakvelHeatmap(root);
        map->SetLeft(10);
        map->SetTop(10);
        rtl::SetClock({});
    }
    // The centre of a day square (column, row) of month block j, in host coordinates.
    QPoint DaySquare(int j, int column, int row) const
    {
        const int c = map->CellSize;
        // The leading 10s are the map's place in the host and c / 2 goes from the corner of a
        // square to its middle. Columns lie c + 5 apart but a month block is 7 * (c + 8) wide,
        // which leaves 21 extra pixels between two blocks.
        return {10 + map->MarginLeft + j * 7 * (c + 8) + column * (c + 5) + c / 2, 10 + c + 55 + row * (c + 5) + c / 2};
    }
    void DoubleClick(QPoint p)
    {
        // Sends what a real double click sends: a first click, then the double-click press in
        // place of a second press, then its release.
        Move(p);
        Click(p);
        Mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        Release(p);
    }
    TBrakvelHeatmap* map = nullptr;
};

TEST(Heatmap, SizeAndMonthsFollowTheDayOfConstruction)
{
    HeatmapFixture f;
    EXPECT_EQ(QSize(f.map->GetWidth(), f.map->GetHeight()), QSize(485, 190));
    EXPECT_EQ(f.map->MarginLeft, 6);
    // 90 days before the day of construction, with its time of day kept; FirstMonth drops both to
    // the start of that month.
    EXPECT_EQ(f.map->StartDate, At(2026, 9, 13, 9));
    EXPECT_EQ(f.map->FirstMonth, At(2026, 9, 1));
    // Index 2 is Wednesday, so the names start at Monday with index 0. -1 in SelectedDay stands
    // for the month view.
    EXPECT_EQ(f.map->DayNames[2], "Woe");
    EXPECT_EQ(f.map->MonthNames[11], "December");
    EXPECT_EQ(f.map->SelectedDay, -1);
}

TEST(Heatmap, NamesEachEndWithAComma)
{
    HeatmapFixture f;
    f.map->SetDayNames(QStringLiteral("A,B,C"));
    EXPECT_EQ(f.map->DayNames[0], "A");
    EXPECT_EQ(f.map->DayNames[1], "B");
    EXPECT_EQ(f.map->DayNames[2], "") << "a name without its comma is not taken";
    // The names not given are emptied rather than left at their defaults.
    EXPECT_EQ(f.map->DayNames[6], "");
}

TEST(Heatmap, CountsOnlyTheThreeMonthsShown)
{
    struct Case {
        rtl::TDateTime first, stamp;
        // The month is the block, 0 to 2, and the day is the day of the month counted from 1: 28
        // February seen from December is block 2, day 28.
        int month, day; // -1: not counted
    };
    const Case cases[] = {
        {At(2026, 12, 1), At(2027, 2, 28, 23, 59), 2, 28},
        {At(2026, 12, 1), At(2026, 12, 1), 0, 1},
        {At(2026, 12, 1), At(2027, 3, 1), -1, 0},  // within 92 days, but the fourth month
        {At(2026, 12, 1), At(2027, 3, 3), -1, 0},
        {At(2026, 12, 1), At(2026, 11, 30, 23, 59), -1, 0},
        {At(2026, 7, 1), At(2026, 10, 1), -1, 0},   // exactly 92 days later
        {At(2026, 7, 1), At(2026, 9, 30, 12), 2, 30},
    };
    for (const Case& c : cases) {
        HeatmapFixture f;
        // Set before SetData, which sorts the stamps into months counted from this one.
        f.map->FirstMonth = c.first;
        const std::vector<rtl::TDateTime> stamps{c.stamp};
        f.map->SetData(&stamps);
        // Adds up the whole table, so a stamp that lands on a wrong day is noticed as well as one
        // that is missing.
        int total = 0;
        for (const auto& month : f.map->DayCounts)
            for (int n : month)
                total += n;
        if (c.month < 0) {
            EXPECT_EQ(total, 0) << rtl::DateTimeToStr(c.stamp).toStdString();
        } else {
            EXPECT_EQ(total, 1);
            EXPECT_EQ(f.map->DayCounts[c.month][c.day], 1) << rtl::DateTimeToStr(c.stamp).toStdString();
        }
    }
    // A null list keeps the list and counts there were.
    HeatmapFixture f;
    const std::vector<rtl::TDateTime> stamps{At(2026, 9, 2)};
    f.map->SetData(&stamps);
    f.map->SetData(nullptr);
    // Dates holds the address of the caller's list, not a copy.
    EXPECT_EQ(f.map->Dates, &stamps);
    EXPECT_EQ(f.map->DayCounts[0][2], 1);
}

TEST(Heatmap, DaysSitByWeekdayFromTheFirstRow)
{
    struct Case {
        rtl::TDateTime first;
        // Column 0 is Monday, and a day of -1 marks a square without a date. In March 2026 the 1st
        // sits at column 6, so the 31st is square 6 + 30 = 36, which is row 5, column 1.
        int column, row;
        rtl::TDateTime day;
    };
    // June 2026 starts on a Monday, February 2026 on a Sunday; March 2026 (31 days, starting on
    // a Sunday) ends in row 5, column 1.
    const Case cases[] = {
        {At(2026, 6, 1), 0, 0, At(2026, 6, 1)},
        {At(2026, 2, 1), 6, 0, At(2026, 2, 1)},
        {At(2026, 2, 1), 0, 0, -1},
        {At(2026, 3, 1), 1, 5, At(2026, 3, 31)},
        {At(2026, 3, 1), 2, 5, -1},
    };
    for (const Case& c : cases) {
        HeatmapFixture f;
        f.map->FirstMonth = c.first;
        // Empty but not null: days can be found once a list has been set, even one without stamps.
        const std::vector<rtl::TDateTime> none;
        f.map->SetData(&none);
        // DayAtPoint works in the map's own coordinates, so the map's place in the host comes off
        // again.
        const QPoint p = f.DaySquare(0, c.column, c.row) - QPoint(10, 10);
        rtl::TDateTime day = -1;
        EXPECT_EQ(f.map->DayAtPoint(p, day), c.day != -1);
        // A miss leaves the variable at the -1 it came in with.
        EXPECT_EQ(day, c.day);
    }
    HeatmapFixture f;
    rtl::TDateTime day = -1;
    EXPECT_FALSE(f.map->DayAtPoint(f.DaySquare(0, 3, 1) - QPoint(10, 10), day)) << "no data, no days";
}

TEST(Heatmap, HintShowsTheCountAndDoubleClickOpensTheDay)
{
    HeatmapFixture f;
    // 7 September 2026 is the Monday of row 1 in September.
    std::vector<rtl::TDateTime> stamps{At(2026, 9, 7, 0, 30), At(2026, 9, 7, 23, 59), At(2026, 10, 14, 8)};
    // Five stamps from 10:00 to 10:04 make seven for that day; the October one must not be added.
    for (int i = 0; i < 5; ++i)
        stamps.push_back(At(2026, 9, 7, 10, i));
    f.map->SetData(&stamps);
    const QPoint day = f.DaySquare(0, 0, 1);
    f.Click(day); // the map takes the focus
    f.Move(day + QPoint(1, 0));
    EXPECT_EQ(f.map->GetHint(), "7");
    EXPECT_TRUE(ui::HintManager::Showing());
    EXPECT_EQ(ui::HintManager::Shown().HintStr, "7");
    EXPECT_EQ(ui::HintManager::Shown().HideTimeout, 1200);
    f.Move(f.DaySquare(0, 1, 1)); // a day without stamps
    EXPECT_EQ(f.map->GetHint(), "");
    EXPECT_FALSE(ui::HintManager::Showing());
    KeepPicture(f.Picture().copy(10, 10, 485, 190), QStringLiteral("heatmap-months"));

    f.DoubleClick(day);
    // The selected day is kept as the whole day number, the date without its time.
    ASSERT_EQ(f.map->SelectedDay, static_cast<int>(At(2026, 9, 7)));
    EXPECT_EQ(f.map->HourCounts[0], 1);
    EXPECT_EQ(f.map->HourCounts[23], 1);
    EXPECT_EQ(f.map->HourCounts[10], 5);
    const int c = f.map->CellSize;
    // In the day view the hours lie side by side c + 5 apart; this is 3 pixels inside the square
    // of hour 10.
    f.Move({10 + 10 * (c + 5) + 5 + 3, 10 + c + 57 + 3});
    EXPECT_EQ(f.map->GetHint(), "5");
    KeepPicture(f.Picture().copy(10, 10, 485, 190), QStringLiteral("heatmap-day"));

    // Escape goes back, in either view.
    for (int i = 0; i < 2; ++i) {
        f.Stroke(Qt::Key_Escape);
        EXPECT_EQ(f.map->SelectedDay, -1);
    }
    f.DoubleClick(day);
    EXPECT_NE(f.map->SelectedDay, -1);
    f.DoubleClick({200, 150});
    EXPECT_EQ(f.map->SelectedDay, -1) << "a double click anywhere in the day view";
    // The hint manager is shared, so no hint may be left for the next test.
    ui::HintManager::CancelHint();
}

TEST(Heatmap, SquaresTakeTheColourOfTheirCount)
{
    HeatmapFixture f;
    std::vector<rtl::TDateTime> stamps;
    // Day n gets n stamps, from one on the 1st to seven on the 7th.
    for (int n = 1; n <= 7; ++n)
        for (int i = 0; i < n; ++i)
            stamps.push_back(At(2026, 9, n, 12));
    f.map->SetData(&stamps);
    const QImage picture = f.Picture();
    // 1 September 2026 is a Tuesday: day n sits in column n, row 0 (the 7th in row 1).
    const auto colourOf = [&](int n) { return picture.pixel(n < 7 ? f.DaySquare(0, n, 0) : f.DaySquare(0, 0, 1)); };
    for (int n = 1; n <= 7; ++n) {
        // Counts of 5 and more share the last colour used here. The colour value has red in its
        // lowest byte, so the parts are taken from the low end up.
        const rtl::TColor expected = f.map->Colors[std::min(n, 5)];
        EXPECT_EQ(colourOf(n), qRgb(expected & 0xFF, (expected >> 8) & 0xFF, expected >> 16)) << n;
    }
}

} // namespace
