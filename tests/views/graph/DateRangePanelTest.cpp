// The date range panel: dates typed with their separators put in, corrected on leaving an edit,
// picked from the calendar; and the graph's period dialog that hosts it.
#include "GraphFixtures.h"

#include "app/core/MessageDialogs.h"
#include "controls/VuskCalendar.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTimeFormat.h"
#include "views/graph/PanelSetDateRange.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QDialog>

namespace {

// Tests the date range panel twice over: on its own, with synthetic key presses, edit exits and
// calendar picks, and inside the graph's period dialog. A dialog runner set by the test stands in
// for the user, so a modal dialog gets its input and its result from a lambda. Both fixtures
// change the shared format settings and put them back afterwards, because the expected texts
// depend on a dd-mm-yyyy format. Dates are whole day numbers, so equality can be tested exactly
// until the graph turns them into universal time.
double Day(int year, int month, int day)
{
    return rtl::EncodeDate(year, month, day);
}

class DateRangePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A reference to the shared settings, so the panel formats its dates by them. They are set
        // before the dates, whose texts depend on them.
        rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
        fs.DateSeparator = '-';
        fs.ShortDateFormat = QStringLiteral("dd-mm-yyyy");
        panel.SetStartDate(Day(2022, 3, 1));
        panel.SetEndDate(Day(2022, 3, 10));
    }
    void TearDown() override
    {
        rtl::DefaultFormatSettings() = saved;
        // The runner of the calendar test captures locals of its test by reference, so it must not
        // outlive the test.
        SetDialogRunner({});
    }
    void Type(QLineEdit* edit, const QString& keys)
    {
        edit->clear();
        for (QChar c : keys) {
            // The key code is 0, so just the event's text carries the character. Sending it
            // through the application lets event filters see it as they would a real key.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    // Puts a whole text in at once, past the typing path, and calls the exit handler directly, so
    // no focus or visible window is needed.
    void Leave(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        panel.EditExit(edit);
    }

    // Copied while the fixture is constructed, before SetUp changes the shared settings.
    rtl::FormatSettings saved = rtl::DefaultFormatSettings();
    TPanelSetDateRange panel;
};

TEST_F(DateRangePanel, TypedDigitsGetTheirSeparatorsAndAreStoredFrom1991On)
{
    Type(panel.edtStartDate, QStringLiteral("12032022"));
    EXPECT_EQ(panel.edtStartDate->text(), QStringLiteral("12-03-2022"));
    EXPECT_EQ(panel.StartDate, Day(2022, 3, 12));
    EXPECT_TRUE(panel.DatesChanged);

    panel.DatesChanged = false;
    // The text still gets its separators, but a year before 1991 leaves the stored end date and
    // the flag alone.
    Type(panel.edtEndDate, QStringLiteral("01011990"));
    EXPECT_EQ(panel.edtEndDate->text(), QStringLiteral("01-01-1990"));
    EXPECT_EQ(panel.EndDate, Day(2022, 3, 10));
    EXPECT_FALSE(panel.DatesChanged);
}

TEST_F(DateRangePanel, LeavingAnEditCorrectsWhatItHolds)
{
    struct Case {
        const char* Name;
        bool Start;
        QString Text;
        double WantStart, WantEnd;
        QString Shown;
    };
    // A day beyond its month becomes the month's last day. When the dates cross, the one just
    // edited wins and the other moves to it: 31-02-2024 becomes 29 February 2024, which lies after
    // the end of 10 March 2022, so the end follows. A text that is refused brings the stored date
    // back into the edit.
    const Case cases[] = {
        {"31 February", true, QStringLiteral("31-02-2022"), Day(2022, 2, 28), Day(2022, 3, 10),
         QStringLiteral("28-02-2022")},
        {"31 February of a leap year", true, QStringLiteral("31-02-2024"), Day(2024, 2, 29), Day(2024, 2, 29),
         QStringLiteral("29-02-2024")},
        {"start after the end", true, QStringLiteral("15-03-2022"), Day(2022, 3, 15), Day(2022, 3, 15),
         QStringLiteral("15-03-2022")},
        {"end before the start", false, QStringLiteral("20-02-2022"), Day(2022, 2, 20), Day(2022, 2, 20),
         QStringLiteral("20-02-2022")},
        {"no date", false, QStringLiteral("morgen"), Day(2022, 3, 1), Day(2022, 3, 10), QStringLiteral("10-03-2022")},
        {"before 1991", true, QStringLiteral("05-05-1985"), Day(2022, 3, 1), Day(2022, 3, 10),
         QStringLiteral("01-03-2022")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Earlier cases move both dates, so each round starts again from 1 to 10 March.
        panel.SetStartDate(Day(2022, 3, 1));
        panel.SetEndDate(Day(2022, 3, 10));
        QLineEdit* edit = c.Start ? panel.edtStartDate : panel.edtEndDate;
        Leave(edit, c.Text);
        EXPECT_EQ(panel.StartDate, c.WantStart);
        EXPECT_EQ(panel.EndDate, c.WantEnd);
        EXPECT_EQ(edit->text(), c.Shown);
    }
}

TEST_F(DateRangePanel, PickingTheStoredDateInTheCalendarTellsNoChange)
{
    double pick = 0;
    // Captures pick by reference, so one runner serves the rounds below with a different date each
    // time.
    SetDialogRunner([&](QDialog&) {
        panel.Calendar->SetSelectedDate(pick);
        return mrOk;
    });
    struct Case {
        bool ChangedBefore;
        double Pick;
        bool ChangedAfter;
    };
    // The second case starts with the flag set: picking the stored date clears it, it does not
    // merely leave it as it was.
    for (const Case& c : {Case{false, Day(2022, 3, 1), false}, Case{true, Day(2022, 3, 1), false},
                          Case{false, Day(2022, 2, 14), true}}) {
        panel.SetStartDate(Day(2022, 3, 1));
        // Set after the start date, so that whatever the setter does to the flag cannot decide the
        // outcome.
        panel.DatesChanged = c.ChangedBefore;
        pick = c.Pick;
        panel.DropDownCalendar(panel.cboStartDate);
        EXPECT_EQ(panel.DatesChanged, c.ChangedAfter) << c.ChangedBefore;
        EXPECT_EQ(panel.StartDate, c.Pick);
        EXPECT_EQ(panel.edtStartDate->text(), rtl::DateToStr(c.Pick));
    }
}

class PeriodDialog : public OpenedGraphFixture {
protected:
    void Opened() override
    {
        // A fixed offset of one hour without summer time, so local midnight is 23:00 universal
        // time on the day before.
        SetLocalTimeZone(QTimeZone(3600));
        rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
        fs.DateSeparator = '-';
        fs.ShortDateFormat = QStringLiteral("dd-mm-yyyy");
    }
    void TearDown() override
    {
        rtl::DefaultFormatSettings() = saved;
        UseSystemTimeZone();
        OpenedGraphFixture::TearDown();
    }
    rtl::FormatSettings saved = rtl::DefaultFormatSettings();
};

TEST_F(PeriodDialog, ConfirmedDatesBecomeWholeLocalDaysAndACancelChangesNothing)
{
    graph->actGraphTodayExecute();
    // The timer must run at first, or its being stopped at the end would prove nothing.
    ASSERT_TRUE(graph->TimerRunning(TfrmGraph::FollowTimer));
    const double start = Info()->PeriodStart;
    const double end = Info()->PeriodEnd;
    SetDialogRunner([](QDialog& dialog) {
        auto* panel = static_cast<TPanelSetDateRange*>(dialog.findChild<QWidget*>(QStringLiteral("PanelSetDateRange")));
        // EXPECT instead of ASSERT, because ASSERT returns without a value and this lambda returns
        // one.
        EXPECT_NE(panel, nullptr);
        panel->edtStartDate->setText(QStringLiteral("01-03-2022"));
        panel->EditExit(panel->edtStartDate);
        // The dates were already changed in the panel, so the checks below show that a cancel
        // keeps them from the graph.
        return mrCancel;
    });
    graph->btnDateRangeClick();
    EXPECT_EQ(Info()->PeriodStart, start);
    EXPECT_EQ(Info()->PeriodEnd, end);
    EXPECT_TRUE(graph->TimerRunning(TfrmGraph::FollowTimer));

    SetDialogRunner([](QDialog& dialog) {
        auto* panel = static_cast<TPanelSetDateRange*>(dialog.findChild<QWidget*>(QStringLiteral("PanelSetDateRange")));
        EXPECT_NE(panel, nullptr);
        dialog.show();
        SavePicture(dialog.grab().toImage(), "period-dialog");
        panel->edtStartDate->setText(QStringLiteral("01-03-2022"));
        panel->EditExit(panel->edtStartDate);
        // Entered after the start and later than it, so neither exit has to move the other date.
        panel->edtEndDate->setText(QStringLiteral("03-03-2022"));
        panel->EditExit(panel->edtEndDate);
        return mrOk;
    });
    graph->btnDateRangeClick();
    constexpr double Hour = 1.0 / 24;
    // From 1 March 00:00 local, which is 28 February 23:00 universal, to the last millisecond of 3
    // March, which is 22:59:59.999 universal that day. The tolerance of 1e-9 day is about 0.09 ms,
    // fine enough to notice the missing millisecond.
    EXPECT_NEAR(Info()->PeriodStart, Day(2022, 3, 1) - Hour, 1e-9);
    EXPECT_NEAR(Info()->PeriodEnd, Day(2022, 3, 4) - Hour - 1.0 / 86400000, 1e-9);
    // A chosen past period is no longer followed, and there is room to move forward from it.
    EXPECT_FALSE(graph->TimerRunning(TfrmGraph::FollowTimer));
    EXPECT_TRUE(graph->btnMoveNext->isEnabled());
}

} // namespace
