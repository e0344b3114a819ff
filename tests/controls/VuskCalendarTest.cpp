/*
 * Drives the calendar control with synthetic mouse events and a hand-advanced clock, then checks
 * its geometry, page, selection, animation state and painted pixels. ShowDate puts a known month
 * on screen, CellCentre turns a cell index into a point, and Move or Click sends the mouse there.
 * Slides, zooms and hover fades progress when the shared clock advances, so a test advances it
 * before reading the page an animation leads to. Grab renders the control for the colour checks,
 * and the click counter tells selections that report OnClick from those that just slide.
 */
#include "controls/VuskCalendar.h"

#include "platform/rtl/DateTime.h"
#include "platform/sys/TestClock.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/controls/Pictures.h"

#include <QApplication>
#include <QGridLayout>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Receiver for OnClick, which is bound to an object and one of its methods.
struct CalendarClicks {
    int count = 0;
    void Click(QWidget*) { ++count; }
};

// GoogleTest builds a new instance for each test, so selection, click count and clock start
// afresh. The clock is declared before the form, hence it is constructed earlier and destroyed
// later than the calendar living in that form.
class Calendar : public ::testing::Test {
protected:
    Calendar()
    {
        form.resize(300, 220);
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        form.setPalette(palette);
        form.setFont(QFont(QStringLiteral("Tahoma"), 8)); // the forms' font: Dutch day names fit in 17 pixels
        // The form is the Qt parent and deletes the calendar, so nothing here may delete it.
        // Creating it before show() lets it appear together with the form.
        calendar = new TVuskCalendar(&form);
        calendar->move(10, 10);
        calendar->OnClick = {&clicks, &CalendarClicks::Click};
        form.show();
    }

    // Shows the month of the date at once: the slide runs to its end on the test clock.
    void ShowDate(int year, int month, int day)
    {
        calendar->SetSelectedDate(rtl::EncodeDate(year, month, day));
        // 400 ms, or twenty ticks of 20 ms. When the assertion below fails it ends this helper,
        // not the calling test.
        clock.Advance(20 * 20);
        ASSERT_FALSE(calendar->Animating());
    }

    // Cells count from 0, left to right and then down. CellRect follows the view in force: index 3
    // is a day in the day view and April in the months view, so ask for the centre once the page
    // has settled.
    QPoint CellCentre(int cell) const
    {
        const rtl::TRect r = calendar->CellRect(cell);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    // Places the cursor as well as sending the event, so code that asks for the cursor position
    // and code that reads the event see the same point.
    void Move(const QPoint& at, Qt::MouseButtons held = Qt::NoButton)
    {
        cursor.MoveTo(calendar, at);
        // In a Qt move event the changed button is NoButton; buttons held during a drag go in the
        // argument after it.
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(calendar->mapToGlobal(at)), Qt::NoButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(calendar, &event);
    }

    void Click(const QPoint& at)
    {
        Move(at);
        ClickAt(cursor, calendar, at);
    }

    // RGB32 fixes the alpha at 0xFF, as qRgb does, so pixels can be compared with qRgb values
    // directly.
    QImage Grab() { return calendar->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The darkest grey level inside a rectangle of the control.
    int Darkest(const QImage& image, const rtl::TRect& r)
    {
        // Starting from white means an empty rectangle gives 255. Right and Bottom are exclusive
        // in the loops.
        int darkest = 255;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    }

    sys::TestClock clock;
    QWidget form;
    TVuskCalendar* calendar = nullptr;
    CalendarClicks clicks;
    CursorAt cursor;
};

} // namespace

TEST(VuskCalendarWeeks, IsoWeekNumbers)
{
    // An ISO week belongs to the year of its Thursday. Friday 1 January 2016 shares its week with
    // Thursday 31 December 2015, hence week 53. 4 January 2015 is the Sunday that closes week 1,
    // and the Monday after it opens week 2.
    EXPECT_EQ(TVuskCalendar::WeekOfDate(rtl::EncodeDate(2016, 1, 1)), 53);
    EXPECT_EQ(TVuskCalendar::WeekOfDate(rtl::EncodeDate(2015, 1, 4)), 1);
    EXPECT_EQ(TVuskCalendar::WeekOfDate(rtl::EncodeDate(2015, 1, 5)), 2);
}

TEST_F(Calendar, TheDefaultsGiveA185PixelControlWithDutchNames)
{
    EXPECT_FALSE(calendar->Animating()); // today's month shows at once
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(rtl::Now(), year, month, day);
    EXPECT_EQ(calendar->CurrentPage().Month, month);
    // Names that fit in 17 pixels give columns of 17 + 4 = 21 and a control of 7 * 17 + 66 = 185.
    EXPECT_EQ(calendar->width(), 185);
    EXPECT_EQ(calendar->height(), 171);
    EXPECT_EQ(calendar->LocaleID(), 1043u);
    EXPECT_EQ(calendar->ColWidth(), 21);
    EXPECT_EQ(calendar->DayName(0), "ma");
    EXPECT_EQ(calendar->DayName(6), "zo");
    EXPECT_TRUE(calendar->ShowWeekNumbers());
    EXPECT_EQ(calendar->TodayCaption(), "Today");
    // The left edge is (185 - 168) / 2, rounded down to 8. The height, 138 - 26 = 112, is seven
    // rows of 16: the day names and up to six weeks.
    EXPECT_EQ(calendar->DayAreaRect(), (rtl::TRect{8, 26, 176, 138})); // 7 x 21 + 21, centred in 185
    EXPECT_EQ(calendar->CaptionRect(), (rtl::TRect{21, 4, 164, 21}));

    calendar->SetShowTodayButton(true);
    EXPECT_EQ(calendar->TodayRect(), (rtl::TRect{85, 142, 181, 164}));
    EXPECT_LE(calendar->TodayRect().Bottom, calendar->height());

    calendar->SetLocaleID(1033);
    EXPECT_EQ(calendar->DayName(0), "Mon");
    EXPECT_EQ(calendar->MonthName(11), "Dec");
    calendar->SetLocaleID(0x7FFF); // unknown: the names stay
    EXPECT_EQ(calendar->DayName(0), "Mon");

    // Wider names widen the columns and the control.
    QFont large = calendar->font();
    large.setPointSize(14);
    calendar->setFont(large);
    calendar->SetLocaleID(1043);
    // 17 is the least width a name gets, so narrower names leave the columns at 21.
    int widest = 17;
    for (int i = 0; i < 7; ++i)
        widest = std::max(widest, QFontMetrics(large, calendar).horizontalAdvance(calendar->DayName(i)));
    // If the larger font did not widen any name, the two checks below would pass on the default
    // sizes and prove nothing.
    ASSERT_GT(widest, 17);
    EXPECT_EQ(calendar->ColWidth(), widest + 4);
    // Seven columns of widest + 4, the 21 pixels of week numbers and 17 of margin: 28 + 21 + 17 =
    // 66.
    EXPECT_EQ(calendar->width(), 7 * widest + 66);
}

TEST_F(Calendar, ALayoutNeverSqueezesTheMonthSoSundayAndTheWeekNumbersShow)
{
    QWidget page;
    auto* grid = new QGridLayout(&page);
    auto* inLayout = new TVuskCalendar(&page);
    auto* greedy = new QWidget(&page);
    // The expanding neighbour claims all the room it can get, so the calendar keeps its width only
    // through its own size limits.
    greedy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(inLayout, 0, 0);
    grid->addWidget(greedy, 0, 1);
    page.resize(120, 100); // smaller than anything the layout should allow
    page.show();
    QApplication::processEvents();
    // This page does not carry the fixture's font, so the width is compared with the size hint and
    // not with 185.
    EXPECT_GE(inLayout->width(), inLayout->sizeHint().width());
    EXPECT_GE(inLayout->height(), 171);
    // The month is centred, so a squeezed control would push it out on both sides: in 100 pixels,
    // 168 would start at -34.
    EXPECT_GE(inLayout->DayAreaRect().Left, 0);
    EXPECT_LE(inLayout->DayAreaRect().Right, inLayout->width());
}

TEST_F(Calendar, February2021ShowsFiveRowsTheLastOneMarchInSilver)
{
    // 1 February 2021 is a Monday, so the 28 days fill cells 0 to 27 and the fifth row, 28 to 34,
    // holds 1 to 7 March. The selected 10th is cell 9.
    ShowDate(2021, 2, 10);
    const TVuskCalendar::TVuskCalendarPage& page = calendar->CurrentPage();
    EXPECT_EQ(page.RowCount, 5);
    EXPECT_EQ(page.FirstDayIndex, 0);
    EXPECT_EQ(page.Title, "februari 2021");
    const QImage image = Grab();
    KeepPicture(image, "calendar-days");
    const rtl::TRect lastRow{calendar->CellRect(28).Left, calendar->CellRect(28).Top, calendar->CellRect(34).Right,
                             calendar->CellRect(34).Bottom};
    // Silver has grey level 192 and smoothing against white can only lighten it, while the black
    // digits of the first row fall below 100.
    EXPECT_GE(Darkest(image, lastRow), 150); // silver only
    const rtl::TRect firstRow{calendar->CellRect(0).Left, calendar->CellRect(0).Top, calendar->CellRect(6).Right,
                              calendar->CellRect(6).Bottom};
    EXPECT_LT(Darkest(image, firstRow), 100);
    // The selected day on its dark fill.
    EXPECT_EQ(image.pixel(calendar->CellRect(9).Left + 1, calendar->CellRect(9).Top + 1), qRgb(119, 114, 99));
    // Rows are 16 pixels high, so a step of 16 from a centre lands in the neighbouring row; -1
    // stands for no cell.
    EXPECT_EQ(calendar->CellAtPos(CellCentre(28).x(), CellCentre(28).y()), 28);
    EXPECT_EQ(calendar->CellAtPos(CellCentre(28).x(), CellCentre(28).y() + 16), -1); // no sixth row
    EXPECT_EQ(calendar->CellAtPos(CellCentre(0).x(), CellCentre(0).y() - 16), -1); // the day names
    EXPECT_EQ(calendar->CellAtPos(calendar->DayAreaRect().Left + 5, CellCentre(0).y()), -1); // week numbers

    ShowDate(2021, 8, 1); // 31 days from a Sunday: six rows
    // Six leading cells and 31 days need 37 cells, more than the 35 of five rows.
    EXPECT_EQ(calendar->CurrentPage().RowCount, 6);
    EXPECT_EQ(calendar->CurrentPage().FirstDayIndex, 6);
}

TEST_F(Calendar, AGreyDaySlidesBackWithoutOnClickAShownDayClicks)
{
    ShowDate(2021, 4, 15); // April 2021 starts on a Thursday: 29, 30, 31 March lead
    Click(CellCentre(2));
    // The date is selected at once, but the page stays on April until the slide has ended.
    EXPECT_EQ(calendar->SelectedDate(), rtl::EncodeDate(2021, 3, 31));
    EXPECT_TRUE(calendar->Animating());
    EXPECT_EQ(calendar->SlideDirection(), 2);
    EXPECT_EQ(clicks.count, 0);
    Click(CellCentre(20)); // paging while the slide runs is ignored, and so is a page click
    EXPECT_EQ(calendar->CurrentPage().Month, 4);
    clock.Advance(20 * 20);
    EXPECT_EQ(calendar->CurrentPage().Month, 3);

    // 1 March 2021 is a Monday, so cell 10 is the 11th. The count of 1 afterwards also shows that
    // the click during the slide was not reported late.
    Click(CellCentre(10)); // 11 March
    EXPECT_EQ(calendar->SelectedDate(), rtl::EncodeDate(2021, 3, 11));
    EXPECT_EQ(clicks.count, 1);
    EXPECT_FALSE(calendar->Animating());
}

TEST_F(Calendar, TheSlideEasesAcrossTheWidthOnTwentyMillisecondTicks)
{
    ShowDate(2021, 4, 15);
    Click({calendar->NextRect().Left + 5, 10});
    ASSERT_TRUE(calendar->Animating());
    std::vector<int> offsets;
    // The bound of 30 ticks ends the loop even if the slide never does.
    while (calendar->Animating() && offsets.size() < 30) {
        clock.Advance(20);
        offsets.push_back(calendar->SlideOffset());
    }
    EXPECT_EQ(calendar->CurrentPage().Month, 5);
    ASSERT_GE(offsets.size(), 3u);
    EXPECT_EQ(offsets.front(), 0); // 185 / 1001 rounds to 0
    // The last offset is left out because the reset to 0 would break the rising order.
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end() - 1));
    EXPECT_EQ(offsets.back(), 0); // reset when the slide ends
}

TEST_F(Calendar, AQuickSwipeOfSixteenPixelsShowsTheNextMonthAndDoesNotClick)
{
    ShowDate(2021, 4, 15);
    const QPoint from = CellCentre(17);
    Move(from);
    SendMouse(calendar, QEvent::MouseButtonPress, from);
    // The same 16 pixels count as a swipe after 50 ms, but no longer after 100 ms, as the second
    // half shows.
    clock.Advance(50);
    Move(from - QPoint(16, 0), Qt::LeftButton);
    // The slide starts during the move, before the button is released; the release must then not
    // count as a click.
    EXPECT_TRUE(calendar->Animating());
    SendMouse(calendar, QEvent::MouseButtonRelease, from - QPoint(16, 0));
    clock.Advance(20 * 20);
    EXPECT_EQ(calendar->CurrentPage().Month, 5);
    EXPECT_EQ(clicks.count, 0);
    EXPECT_EQ(calendar->SelectedDate(), rtl::EncodeDate(2021, 4, 15));

    // Too slow: no swipe; released on a day of the shown month, it clicks.
    const QPoint again = CellCentre(17);
    // In May 2021 cell 17 is the 13th. Sixteen pixels to the right crosses into the next 21-pixel
    // column, so the release falls on the 14th.
    SendMouse(calendar, QEvent::MouseButtonPress, again);
    clock.Advance(100);
    Move(again + QPoint(16, 0), Qt::LeftButton);
    EXPECT_FALSE(calendar->Animating());
    SendMouse(calendar, QEvent::MouseButtonRelease, again + QPoint(16, 0));
    EXPECT_EQ(clicks.count, 1);
}

TEST_F(Calendar, HoveredCellsLightUpToFourAndFadeWhenTheMouseLeaves)
{
    ShowDate(2021, 4, 15);
    Move(CellCentre(17));
    // Entering a cell gives level 1 at once and each 50 ms tick adds one, so five ticks would
    // reach 6 without the cap of 4.
    EXPECT_EQ(calendar->HoverLevel(17), 1);
    clock.Advance(50 * 5);
    EXPECT_EQ(calendar->HoverLevel(17), 4);
    Move(CellCentre(18));
    clock.Advance(50);
    // One tick moves both cells: the one left drops from 4 to 3, the one entered rises from 1 to
    // 2.
    EXPECT_EQ(calendar->HoverLevel(17), 3);
    EXPECT_EQ(calendar->HoverLevel(18), 2);
    // Just the cursor moves here, without the event that Move would send. Six ticks are more than
    // the levels 3 and 2 need to reach 0.
    cursor.MoveTo(calendar, {5, 165}); // off the body
    clock.Advance(50 * 6);
    EXPECT_EQ(calendar->HoverLevel(17), 0);
    EXPECT_EQ(calendar->HoverLevel(18), 0);
}

TEST_F(Calendar, TheCaptionZoomsIntoTheMonthsOfTheYearAndAMonthZoomsBack)
{
    ShowDate(2021, 4, 15);
    Click({90, 10});
    EXPECT_EQ(calendar->ViewMode(), TVuskCalendar::vmMonths);
    EXPECT_TRUE(calendar->ZoomRunning());
    // The count starts at 1 before the first tick, so 13 frames mean twelve advances, or 240 ms.
    int frames = 1;
    while (calendar->ZoomRunning() && frames < 30) {
        clock.Advance(20);
        ++frames;
    }
    EXPECT_EQ(frames, 13);
    EXPECT_EQ(calendar->CurrentPage().BrowseYear, 2021);
    const QImage image = Grab();
    KeepPicture(image, "calendar-months");
    // April is the selected month of the selected year: dark fill in its cell.
    const rtl::TRect april = calendar->CellRect(3);
    EXPECT_EQ(image.pixel(april.Left + 2, april.Top + 2), qRgb(119, 114, 99));

    // In the months view the arrow pages by a year, not by a month.
    Click({calendar->NextRect().Left + 5, 10}); // next year
    clock.Advance(20 * 20);
    EXPECT_EQ(calendar->CurrentPage().BrowseYear, 2022);
    Click(CellCentre(5)); // June 2022
    clock.Advance(20 * 20);
    EXPECT_EQ(calendar->ViewMode(), TVuskCalendar::vmDays);
    EXPECT_EQ(calendar->CurrentPage().Month, 6);
    EXPECT_EQ(calendar->CurrentPage().Year, 2022);
    EXPECT_EQ(calendar->SelectedDate(), rtl::EncodeDate(2021, 4, 15)); // choosing a month selects no day

    Click({90, 10});
    clock.Advance(20 * 20);
    // Setting an unchanged date still has an effect: it leaves the months view and returns from
    // June 2022 to April 2021.
    calendar->SetSelectedDate(calendar->SelectedDate()); // the same date: back to the days
    clock.Advance(20 * 20);
    EXPECT_EQ(calendar->ViewMode(), TVuskCalendar::vmDays);
    EXPECT_EQ(calendar->CurrentPage().Month, 4);
}

TEST_F(Calendar, TodaySelectsTheDateWithoutTimeAndClicks)
{
    calendar->SetShowTodayButton(true);
    calendar->SetTodayCaption("Vandaag");
    ShowDate(2021, 4, 15);
    const rtl::TRect today = calendar->TodayRect();
    Click({today.Left + 10, today.Top + 10});
    // The comparison is exact, so a time of day left in the selection would make it fail.
    EXPECT_EQ(calendar->SelectedDate(), rtl::Date());
    EXPECT_EQ(clicks.count, 1);
}

// A terminal's clock or a stored value may lie beyond the calendar: the selection stays as it was.
TEST_F(Calendar, ADateBeyondTheCalendarLeavesTheSelectionAsItWas)
{
    ShowDate(2021, 3, 11);
    // The huge values and infinity fit no integer type, NaN fails every ordered comparison and so
    // slips past a plain below-or-above test, and 3000000 is an ordinary number that is still out
    // of range.
    for (const double beyond : {1e300, -1e300, std::nan(""), std::numeric_limits<double>::infinity(), 3000000.0}) {
        EXPECT_NO_THROW(calendar->SetSelectedDate(beyond)) << beyond;
        EXPECT_EQ(calendar->SelectedDate(), rtl::EncodeDate(2021, 3, 11)) << beyond;
    }
    // A valid date must still be accepted after the refused ones.
    calendar->SetSelectedDate(rtl::EncodeDate(2021, 4, 15));
    EXPECT_EQ(calendar->SelectedDate(), rtl::EncodeDate(2021, 4, 15));
}
