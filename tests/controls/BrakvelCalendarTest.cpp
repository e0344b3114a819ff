/*
 * Drives the date field and its drop-down month calendar through simulated mouse, keyboard and
 * timer events and checks dates, layout, animation and painted pixels. DutchDates pins the locale
 * and the wall clock, FieldFixture puts a field on a host and counts its change events, and
 * OpenCalendar adds a test clock and opens the drop-down. Animations move only when the test clock
 * is advanced, so a test must settle or step it before looking at a final state. Coordinates are
 * relative to the host, and AtDropDown converts points of the drop-down.
 */
#include "controls/BrakvelCalendar.h"
#include "controls/BrakvelCalendarSelector.h"
#include "controls/BrakvelLabel.h"
#include "controls/InplaceEdit.h"
#include "gfx/GdiUtils.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/KeyCodes.h"
#include "tests/controls/ControlHost.h"
#include "tests/controls/Pictures.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace bkv::controls;

namespace {

const rtl::TDateTime Today = rtl::EncodeDate(2026, 12, 14);

// Dutch date conventions ("-" between day, month and year) and a clock at 14 December 2026 10:30.
struct DutchDates {
    // Saves the global format settings before replacing them; the locale and the settings must
    // both be Dutch, as month names and date texts are checked. The clock adds 0.4375 of a day,
    // which is 10.5 / 24, or 10:30.
    DutchDates() : saved(rtl::DefaultFormatSettings())
    {
        const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
        QLocale::setDefault(dutch);
        rtl::DefaultFormatSettings() = rtl::FormatSettings::FromLocale(dutch);
        rtl::SetClock([] { return Today + 0.4375; });
    }
    // Locale, clock and format settings are global to the process, so leaving them changed would
    // leak into the tests that run afterwards.
    ~DutchDates()
    {
        rtl::SetClock({});
        rtl::DefaultFormatSettings() = saved;
        QLocale::setDefault(QLocale::c());
    }
    rtl::FormatSettings saved;
};

// A date field at (30, 10) of a host that fills the window, so that its drop-down fits below it.
struct FieldFixture : DutchDates, ControlHost {
    // The DutchDates base comes first in the base list, so the locale and clock are in place
    // before the host and the field are built, and are put back after the host is gone.
    FieldFixture()
    {
        host->setGeometry(0, 0, 400, 250);
        field = new TBrakvelCalendar(root);
        field->SetLeft(30);
        field->SetTop(10);
        field->OnChange = rtl::TNotifyEvent(this, &FieldFixture::Changed);
    }
    void Changed(rtl::TObject*) { ++changes; }
    // Types over the field's text and leaves the edit, taking what was typed.
    void Type(const QString& text)
    {
        field->EditLabel->BeginEdit();
        // A failed ASSERT leaves just this helper, not the calling test, but it does keep the next
        // line from using a null editor.
        ASSERT_TRUE(field->EditLabel->Editor());
        field->EditLabel->Editor()->setText(text);
        field->EditLabel->EndEdit(true);
    }
    QString Shown() const { return field->EditLabel->Caption; }
    // Host point (118, 20) is (88, 10) in the field at (30, 10), inside its button, which spans x
    // 76 to 99.
    void ClickButton() { Click({118, 20}); }
    TBrakvelCalendarSelector* DropDown() const { return field->DropDown; }
    bool DropDownShowing() const { return field->DropDown && TBrakvelControl::IsShowing(field->DropDown); }
    // Runs the animations to their ends, painting every frame as the host would.
    void Settle(sys::TestClock& clock)
    {
        // Forty frames of 20 ms make 800 ms, well past the eleven frames a month slide takes.
        // Grabbing the host forces a real paint between the clock steps.
        for (int frame = 0; frame < 40; ++frame) {
            host->Repaint();
            host->grab();
            clock.Advance(20);
        }
        host->Repaint();
    }
    // The host point of a point of the drop-down.
    QPoint AtDropDown(QPoint p) const
    {
        const rtl::TRect r = field->DropDown->GetAbsoluteRect();
        return p + QPoint(r.Left, r.Top);
    }
    TBrakvelCalendar* field;
    int changes = 0;
};

// A date field whose drop-down is open and settled, on the test clock.
struct OpenCalendar {
    explicit OpenCalendar(rtl::TDateTime date = 0)
    {
        // Setting a date fires OnChange, so a test that passes one and counts changes has to reset
        // the counter first.
        if (date != 0)
            f.field->SetDate(date);
        f.ClickButton();
        f.Settle(clock);
        drop = f.DropDown();
    }
    // Presses over the grid, waits, drags to a point and lets go.
    void Swipe(QPoint to, std::uint32_t wait)
    {
        const QPoint from = f.AtDropDown({120, 80});
        f.Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        f.Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        clock.Advance(wait);
        f.Mouse(QEvent::MouseMove, f.AtDropDown(to), Qt::NoButton, Qt::LeftButton);
        f.Mouse(QEvent::MouseButtonRelease, f.AtDropDown(to), Qt::LeftButton, Qt::NoButton);
        f.Settle(clock);
    }
    // Declared before the fixture so that the test clock exists before any control is created and
    // is removed only after they are destroyed.
    sys::TestClock clock{5000};
    FieldFixture f;
    TBrakvelCalendarSelector* drop = nullptr;
};

} // namespace

// Separators go in after the second and fourth characters: "251222" is cut into 25, 12 and 22. The
// cut is by position, so "120-22" becomes 12, 0- and 22 and ends up with a doubled separator. Five
// digits, texts with letters and texts already separated come back unchanged.
TEST(DateDigits, ShortDigitRunsGetTheirSeparators)
{
    struct Case {
        const char* typed;
        const char* expanded;
    };
    const Case cases[] = {
        {"2512", "25-12"},   {"251222", "25-12-22"}, {"123", "12-3"},       {"120-22", "12-0--22"},
        {"25-12", "25-12"},  {"1-2-34", "1-2-34"}, {"12a", "12a"},
        {"12345", "12345"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandDateDigits(QString::fromLatin1(c.typed), u'-'), QString::fromLatin1(c.expanded)) << c.typed;
}

// A text without a year takes the clock's year, 2026. A day beyond the month's end is pulled back
// to its last day when the year has four digits: 31-04-2022 gives 30 April. Text that can't be
// read leaves the date alone, fires nothing and is replaced on screen by the old date.
TEST(BrakvelCalendar, TypedDatesExpandAndReadWithTheLocaleSeparator)
{
    struct Case {
        const char* typed;
        rtl::TDateTime date; // 0: the old date stays
    };
    const Case cases[] = {
        {"2512", rtl::EncodeDate(2026, 12, 25)},
        {"251222", rtl::EncodeDate(2022, 12, 25)},
        {"123", rtl::EncodeDate(2026, 3, 12)},
        {"31-04-2022", rtl::EncodeDate(2022, 4, 30)},
        {"31-02-2024", rtl::EncodeDate(2024, 2, 29)},
        {"310422", 0}, // "31-04-22" fails, and so does "010422"
        {"120-22", 0},
        {"no date", 0},
    };
    for (const Case& c : cases) {
        FieldFixture f;
        // Taken from the field rather than from Today, because a new field also carries the time
        // 10:30.
        const rtl::TDateTime before = f.field->Date;
        f.Type(QString::fromLatin1(c.typed));
        const rtl::TDateTime expected = c.date != 0 ? c.date : before;
        EXPECT_EQ(f.field->Date, expected) << c.typed;
        EXPECT_EQ(f.changes, c.date != 0 ? 1 : 0) << c.typed;
        EXPECT_EQ(f.Shown(), rtl::DateToStr(expected)) << c.typed;
    }
}

TEST(BrakvelCalendar, NewFieldLayoutAndHitParts)
{
    FieldFixture f;
    EXPECT_EQ(f.field->Date, Today + 0.4375) << "the time of day stays";
    EXPECT_EQ(f.Shown(), QStringLiteral("14-12-2026"));
    EXPECT_EQ(f.field->KindCode, 25);
    EXPECT_EQ(f.field->TextRect, rtl::TRect(2, 1, 82, 25));
    EXPECT_EQ(f.field->ButtonRect, rtl::TRect(76, 1, 99, 24));
    EXPECT_EQ(f.field->EditLabel->GetBoundsRect(), rtl::TRect(5, 3, 80, 26));
    struct Case {
        int x, y, part;
    };
    // The text and button rectangles overlap from x 76 to 82, and (78, 10) shows that the button
    // wins there. Right and bottom edges are exclusive: x 99 and y 25 already hit nothing.
    for (const Case c : {Case{10, 10, 3}, Case{78, 10, 6}, Case{81, 23, 6}, Case{99, 10, 0}, Case{50, 25, 0}})
        EXPECT_EQ(f.field->HitTest({c.x, c.y}), c.part) << c.x << "," << c.y;
    EXPECT_TRUE(f.field->startsEditOnFocus());
    f.field->SetWidth(0);
    f.field->UpdateLayout();
    EXPECT_EQ(f.field->ButtonRect, rtl::TRect(76, 1, 99, 24)) << "no layout without a width";
}

// The drop-down is a child of the root and not of the field, so its bounds are in root coordinates
// and may reach beyond the field. It measures 185 by 191 pixels, the size the picture tests cut
// out.
TEST(BrakvelCalendar, ButtonOpensTheDropDownBelowTheField)
{
    sys::TestClock clock(5000);
    FieldFixture f;
    f.Mouse(QEvent::MouseMove, {118, 20}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(f.field->HitPart, 6);
    f.ClickButton();
    ASSERT_TRUE(f.DropDown());
    EXPECT_TRUE(f.DropDownShowing());
    EXPECT_EQ(f.DropDown()->Parent, f.root);
    EXPECT_EQ(f.DropDown()->GetBoundsRect(), rtl::TRect(10, 30, 195, 221));
    EXPECT_TRUE(f.DropDown()->ShowTodayButton);
    EXPECT_TRUE(f.DropDown()->ShowWeekNumbers);
    EXPECT_EQ(f.DropDown()->TodayCaption, QStringLiteral("*Today"));
    EXPECT_EQ(f.DropDown()->OwnerCalendar, f.field);
    EXPECT_FALSE(f.field->EditLabel->Editing) << "a click on the button drops the edit";
    f.Settle(clock);
    EXPECT_EQ(f.DropDown()->CurrentMonth->Month, 12);
    EXPECT_EQ(f.DropDown()->CurrentMonth->Title, QStringLiteral("december 2026"));
    EXPECT_EQ(f.DropDown()->SelectedDay, 14);
}

TEST(BrakvelCalendar, SetDateAlwaysFiresAndHidesTheDropDown)
{
    sys::TestClock clock(5000);
    FieldFixture f;
    f.ClickButton();
    ASSERT_TRUE(f.DropDownShowing());
    // Setting the date the field already has still counts as a change and still closes the
    // drop-down.
    f.field->SetDate(f.field->Date);
    EXPECT_EQ(f.changes, 1);
    EXPECT_FALSE(f.DropDownShowing());
    clock.Advance(500);
    f.ClickButton();
    EXPECT_TRUE(f.DropDownShowing()) << "shown again";
    f.field->SetShown(false);
    EXPECT_FALSE(f.DropDownShowing());
}

TEST(BrakvelCalendar, EscapeHidesTheDropDownThenEndsTheEdit)
{
    sys::TestClock clock(5000);
    FieldFixture f;
    f.ClickButton();
    ASSERT_TRUE(f.DropDownShowing());
    std::uint16_t key = ui::VK_ESCAPE;
    f.field->DoKeyDown(key, {});
    EXPECT_FALSE(f.DropDownShowing());
    f.field->BeginEdit();
    EXPECT_TRUE(f.field->EditLabel->Editing);
    // The key is passed through a variable the handler may alter, so it is set again before the
    // second press.
    key = ui::VK_ESCAPE;
    f.field->DoKeyDown(key, {});
    EXPECT_FALSE(f.field->EditLabel->Editing);
}

TEST(BrakvelCalendar, DropDownGoesWithItsField)
{
    sys::TestClock clock(5000);
    FieldFixture f;
    f.ClickButton();
    ASSERT_TRUE(f.DropDown());
    // The count must drop by two, the field and its drop-down. It is read through the root because
    // f.field dangles after the delete.
    const int controls = f.root->GetControlCount();
    delete f.field;
    EXPECT_EQ(f.root->GetControlCount(), controls - 2);
    clock.Advance(1000); // no timer of the drop-down may fire now
}

TEST(CalendarSelector, PressOutsideCommitsExceptOnTheFieldsButton)
{
    OpenCalendar o;
    FieldFixture& f = o.f;
    TBrakvelCalendarSelector* drop = o.drop;
    drop->SetDate(rtl::EncodeDate(2026, 12, 3));
    // Counting starts after the selection, so what follows counts commits alone. The click at
    // (115, 25) lands on the field's button and commits nothing; the one at (300, 40) is outside
    // both controls and commits 3 December.
    f.changes = 0;
    f.Click({115, 25});
    EXPECT_TRUE(f.DropDownShowing()) << "a quick click on the button leaves it open";
    EXPECT_EQ(f.changes, 0);
    drop->SetDate(rtl::EncodeDate(2026, 12, 3));
    f.Click({300, 40});
    EXPECT_FALSE(f.DropDownShowing());
    EXPECT_EQ(f.field->Date, rtl::EncodeDate(2026, 12, 3));
    EXPECT_EQ(f.changes, 1);
}

// The swipe starts at x 120, so the first two cases move 16 pixels and the third 14, on either
// side of the threshold. In the fourth the 20 pixels upwards outweigh the 10 to the left. The last
// swipe goes 20 pixels, far enough, but takes 100 ms instead of 50.
TEST(CalendarSelector, QuickSwipeOverTheGridChangesTheMonth)
{
    struct Case {
        QPoint to;
        int month;
    };
    const Case cases[] = {
        {{104, 80}, 1},  // 16 pixels to the left: the next month
        {{136, 80}, 11}, // to the right: the previous one
        {{106, 80}, 12}, // 14 pixels
        {{110, 60}, 12}, // mostly vertical
    };
    for (const Case& c : cases) {
        OpenCalendar o;
        o.Swipe(c.to, 50);
        EXPECT_EQ(o.drop->CurrentMonth->Month, c.month) << c.to.x() << "," << c.to.y();
    }
    OpenCalendar o;
    o.Swipe({100, 80}, 100);
    EXPECT_EQ(o.drop->CurrentMonth->Month, 12) << "too slow";
}

TEST(CalendarSelector, SlideRunsElevenFramesAndSwapsTheMonths)
{
    OpenCalendar o;
    FieldFixture& f = o.f;
    TBrakvelCalendarSelector* drop = o.drop;
    drop->ShowNext();
    EXPECT_TRUE(drop->Sliding);
    EXPECT_EQ(drop->IncomingMonth->Month, 1);
    EXPECT_EQ(drop->IncomingMonth->Year, 2027);
    std::vector<int> offsets;
    // The limit of 20 keeps a slide that never ends from hanging the test. Once the slide is over
    // its offset no longer counts, so the full width, 185, is recorded for the last frame.
    while (drop->Sliding && offsets.size() < 20) {
        o.clock.Advance(20);
        offsets.push_back(drop->Sliding ? drop->SlideOffset : 185);
    }
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 2, 9, 28, 74, 131, 166, 180, 183, 185}));
    EXPECT_EQ(drop->CurrentMonth->Month, 1);
    EXPECT_EQ(drop->CurrentMonth->Title, QStringLiteral("januari 2027"));
    // The step counter is static, shared by all selectors, so it has to be back at 0 for the next
    // slide.
    EXPECT_EQ(TBrakvelCalendarSelector::SlideStep, 0);
}

TEST(CalendarSelector, GreyDayOfTheNextMonthCommitsAndSlides)
{
    OpenCalendar o;
    FieldFixture& f = o.f;
    TBrakvelCalendarSelector* drop = o.drop;
    // December 2026 starts on a Tuesday and fills five rows: the last cell is 3 January 2027.
    ASSERT_EQ(drop->CurrentMonth->RowCount, 5);
    const rtl::TRect days = drop->DaysRect;
    // Cells are 21 by 16 pixels, after a 21-pixel week column and a 16-pixel row of day names.
    // Column 6 of row 4 is cell 4 * 7 + 6 = 34; cell 1 is 1 December, so cell 31 is the 31st and
    // cell 34 is 3 January.
    const QPoint lastCell(days.Left + 21 + 6 * 21 + 10, days.Top + 16 + 4 * 16 + 8);
    EXPECT_EQ(drop->CellAt(lastCell.x(), lastCell.y()), 34);
    f.Click(f.AtDropDown(lastCell));
    EXPECT_EQ(f.field->Date, rtl::EncodeDate(2027, 1, 3));
    EXPECT_FALSE(f.DropDownShowing()) << "the field hides it at once";
    EXPECT_TRUE(drop->Sliding);
    f.Settle(o.clock);
    EXPECT_EQ(drop->CurrentMonth->Month, 1);
}

// Opens on 5 March so that going to today needs a slide. The button changes the drop-down's
// selection, to midnight and without the 10:30 of the clock, while the field keeps its own date
// until something commits.
TEST(CalendarSelector, TodayButtonSelectsTodayWithoutTellingTheField)
{
    OpenCalendar o(rtl::EncodeDate(2026, 3, 5));
    FieldFixture& f = o.f;
    TBrakvelCalendarSelector* drop = o.drop;
    EXPECT_EQ(drop->CurrentMonth->Month, 3);
    EXPECT_EQ(drop->TodayRect, rtl::TRect(85, 142, 181, 164));
    f.changes = 0;
    f.Click(f.AtDropDown({120, 150}));
    EXPECT_EQ(drop->SelectedDate, Today);
    EXPECT_TRUE(drop->Sliding);
    EXPECT_EQ(f.field->Date, rtl::EncodeDate(2026, 3, 5));
    EXPECT_EQ(f.changes, 0);
    f.Settle(o.clock);
    EXPECT_EQ(drop->CurrentMonth->Month, 12);
}

// Entering a cell lights it to level 1 at once, and each 50 ms tick adds one step up to 4. After
// the mouse leaves, four ticks bring it back to 0, and the timer needs a fifth to find nothing lit
// and stop itself.
TEST(CalendarSelector, HoveredCellFadesInFourSteps)
{
    OpenCalendar o;
    FieldFixture& f = o.f;
    TBrakvelCalendarSelector* drop = o.drop;
    const QPoint cell(drop->DaysRect.Left + 21 + 2 * 21 + 10, drop->DaysRect.Top + 16 + 8);
    f.Mouse(QEvent::MouseMove, f.AtDropDown(cell), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(drop->HotCell, 2);
    EXPECT_EQ(drop->HoverLevel[2], 1);
    for (int level = 2; level <= 4; ++level) {
        o.clock.Advance(50);
        EXPECT_EQ(drop->HoverLevel[2], level);
    }
    f.Mouse(QEvent::MouseMove, {300, 240}, Qt::NoButton, Qt::NoButton);
    o.clock.Advance(200);
    EXPECT_EQ(drop->HoverLevel[2], 0);
    EXPECT_TRUE(drop->HoverTimerRunning);
    o.clock.Advance(50);
    EXPECT_FALSE(drop->HoverTimerRunning) << "nothing lit: the timer stops";
}

TEST(CalendarSelector, DayViewWithDutchNamesAndWeekNumbers)
{
    OpenCalendar o;
    FieldFixture& f = o.f;
    TBrakvelCalendarSelector* drop = o.drop;
    EXPECT_EQ(drop->DayNames[0], QStringLiteral("ma"));
    EXPECT_EQ(drop->DayNames[6], QStringLiteral("zo"));
    EXPECT_EQ(drop->MonthNames[2], QStringLiteral("mrt."));
    // The width of 168 is eight columns of 21, the week numbers and seven days; the height of 112
    // is seven rows of 16, the day names and six weeks.
    EXPECT_EQ(drop->DaysRect, rtl::TRect(8, 26, 176, 138));
    const rtl::TRect a = drop->GetAbsoluteRect();
    const QRect area(a.Left, a.Top, 185, 191);
    QImage picture = f.host->grab().toImage().copy(area);
    KeepPicture(picture, QStringLiteral("calendar-days"));
    // The week numbers stand in the column left of the days.
    EXPECT_FALSE(InkRect(picture, QRect(8, 42, 21, 80), 200).isEmpty());
    const QRgb selected = GdipColorFromTColor(0x637277, 255);
    // 14 December: row 2, Monday.
    EXPECT_EQ(picture.pixel(29 + 2, 26 + 16 + 2 * 16 + 2) | 0xFF000000u, selected);

    drop->SetShowWeekNumbers(false);
    // Seven columns of 21 make 147, and (185 - 147) / 2 leaves 19 on each side.
    EXPECT_EQ(drop->DaysRect, rtl::TRect(19, 26, 166, 138)) << "centred with 19 pixels on each side";
    f.host->Repaint();
    picture = f.host->grab().toImage().copy(area);
    EXPECT_TRUE(InkRect(picture, QRect(2, 42, 16, 80), 200).isEmpty());
    EXPECT_EQ(picture.pixel(19 + 2, 26 + 16 + 2 * 16 + 2) | 0xFF000000u, selected);
}

TEST(CalendarSelector, MonthViewIsRevealedFromTheCentre)
{
    OpenCalendar o;
    FieldFixture& f = o.f;
    TBrakvelCalendarSelector* drop = o.drop;
    // A click on the title switches to the months, where the view mode changes at once but the
    // picture is revealed over several frames; it is settled before the pixels are read.
    f.Click(f.AtDropDown({90, 12}));
    EXPECT_EQ(drop->ViewMode, 1);
    EXPECT_TRUE(drop->Revealing);
    EXPECT_EQ(drop->CurrentMonth->BrowseYear, 2026);
    f.Settle(o.clock);
    EXPECT_FALSE(drop->Revealing);
    // Four columns of 44 pixels and three rows of 37 start at (4, 26). December is index 11, so
    // row 2 and column 3; its left neighbour, November, must not have the selected colour.
    EXPECT_EQ(drop->MonthCellWidth, 44);
    EXPECT_EQ(drop->MonthCellHeight, 37);
    const rtl::TRect a = drop->GetAbsoluteRect();
    const QImage picture = f.host->grab().toImage().copy(a.Left, a.Top, 185, 191);
    KeepPicture(picture, QStringLiteral("calendar-months"));
    const QRgb selected = GdipColorFromTColor(0x637277, 255);
    // December: the last cell of the third row.
    EXPECT_EQ(picture.pixel(4 + 3 * 44 + 3, 26 + 2 * 37 + 3) | 0xFF000000u, selected);
    EXPECT_NE(picture.pixel(4 + 2 * 44 + 3, 26 + 2 * 37 + 3) | 0xFF000000u, selected);
    // Choosing March shows its days.
    f.Click(f.AtDropDown({4 + 2 * 44 + 20, 26 + 10}));
    EXPECT_EQ(drop->ViewMode, 0);
    EXPECT_EQ(drop->CurrentMonth->Month, 3);
    EXPECT_EQ(drop->CurrentMonth->Year, 2026);
}
