// The shown period of a graph: the resolution rules, following the present, the move buttons and
// the period menu, one data request per burst of changes, and graphs of one form moving together.
#include "GraphFixtures.h"

#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/TestClock.h"
#include "views/graph/AmountUpDown.h"
#include "views/graph/ResolutionCombo.h"

#include <QPushButton>
#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace {

// Times are counted in days, so an hour is 1/24 and plain integers in the tables below are whole
// days: now - 5 is five days ago.
constexpr double Hour = 1.0 / 24;
constexpr double Minute = Hour / 60;
constexpr double Second = Minute / 60;
// These are the values held in Info()->Resolution. The combo box lists them one place higher, with
// Custom at index 0 and Months at index 4.
constexpr int Custom = -1, Hours = 0, Days = 1, Weeks = 2, Months = 3;

double At(int year, int month, int day, int hour = 0, int minute = 0)
{
    return rtl::EncodeDate(year, month, day) + rtl::EncodeTime(hour, minute, 0, 0);
}

// Turns a time into ISO text for failure messages. A number that cannot be converted to a date is
// printed as it is, so a broken period still shows up.
std::string Show(double t)
{
    QDate date;
    QTime time;
    return rtl::ToDateAndTime(t, date, time) ? QDateTime(date, time).toString(Qt::ISODateWithMs).toStdString()
                                              : std::to_string(t);
}

// The move buttons' handlers, as plain functions for the tables.
void Back(TfrmGraph& g) { g.actMoveBackExecute(); }
void Next(TfrmGraph& g) { g.actMoveNextExecute(); }
void BigBack(TfrmGraph& g) { g.actMoveBigBackExecute(); }
void BigNext(TfrmGraph& g) { g.actMoveBigNextExecute(); }

// Runs each test against a clock that stands at 15 March 2022, 10:00 UTC, unless the test moves
// it, so that the ends derived from the present can be written down exactly.
class GraphPeriod : public OpenedGraphFixture {
protected:
    void Opened() override
    {
        SetLocalTimeZone(QTimeZone::utc());
        RememberedPeriod() = {};
        SetNow(At(2022, 3, 15, 10, 0));
    }
    // The installed clock reads a member of this fixture through a captured pointer, so it is
    // taken out before the fixture goes away. The time zone and the remembered period outlive a
    // single graph and would otherwise leak into the next test.
    void TearDown() override
    {
        rtl::SetClock({});
        UseSystemTimeZone();
        RememberedPeriod() = {};
        OpenedGraphFixture::TearDown();
    }
    void SetNow(double now)
    {
        clock = now;
        rtl::SetClock([this] { return clock; });
    }
    // Writes the period straight into the view and then onto the graph, without going through
    // ApplyResolution. A test can therefore start from a span that does not match its resolution
    // and amount.
    void SetPeriod(int resolution, int amount, double start, double end)
    {
        Info()->Resolution = resolution;
        Info()->Amount = amount;
        Info()->PeriodStart = start;
        Info()->PeriodEnd = end;
        graph->SetPeriodRange(start, end);
    }
    // The ends may be off by a millisecond, which absorbs the rounding of day fractions, but the
    // bottom axis must carry the very period the view holds.
    void ExpectPeriod(double start, double end) const
    {
        EXPECT_NEAR(Info()->PeriodStart, start, 1e-3 * Second) << Show(Info()->PeriodStart);
        EXPECT_NEAR(Info()->PeriodEnd, end, 1e-3 * Second) << Show(Info()->PeriodEnd);
        EXPECT_DOUBLE_EQ(graph->Graph->BottomAxis().Minimum(), Info()->PeriodStart);
        EXPECT_DOUBLE_EQ(graph->Graph->BottomAxis().Maximum(), Info()->PeriodEnd);
    }

    double clock = 0;
};

TEST_F(GraphPeriod, ResolutionsTurnTheEndAndTheAmountIntoAPeriod)
{
    struct Case {
        const char* Name;
        int Resolution, Amount;
        bool Force;
        double End, WantStart, WantEnd;
    };
    const double now = clock;
    // With hours the end may lie at most 15 minutes ahead of now, with days one hour: an end at
    // 10:10 stays, an end a day ahead becomes 10:15. Forcing puts the end at that limit even when
    // it lies in the past. Weeks and months keep their end, and custom keeps both ends even when
    // forced.
    const Case cases[] = {
        {"hours forced", Hours, 2, true, now - 1, At(2022, 3, 15, 8, 15), At(2022, 3, 15, 10, 15)},
        {"hours, end close", Hours, 2, false, now + 10 * Minute, now + 10 * Minute - 2 * Hour, now + 10 * Minute},
        {"hours, end far", Hours, 1, false, now + 1, now + 15 * Minute - Hour, now + 15 * Minute},
        {"days, end far", Days, 3, false, now + 3 * Hour, now + Hour - 3, now + Hour},
        {"days forced", Days, 1, true, now - 5, now + Hour - 1, now + Hour},
        {"weeks keep the end", Weeks, 2, false, now - 30, now - 44, now - 30},
        {"months by the calendar", Months, 2, false, At(2022, 5, 1), At(2022, 3, 1), At(2022, 5, 1)},
        {"months clamp the day", Months, 1, false, At(2022, 3, 31, 6), At(2022, 2, 28, 6), At(2022, 3, 31, 6)},
        {"custom keeps the start", Custom, 5, true, now + 3, now - 1, now + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The start handed in is a day ago in each case, so a start that was not worked out anew
        // from the end is noticed; only the custom case expects to find it again.
        SetPeriod(c.Resolution, c.Amount, now - 1, c.End);
        graph->ApplyResolution(c.Force);
        ExpectPeriod(c.WantStart, c.WantEnd);
    }
}

TEST_F(GraphPeriod, FollowingThePresentMovesTheEndOnlyWhenItIsAboutToBeReached)
{
    struct Case {
        const char* Name;
        double Span, EndAhead, WantEndAhead;
    };
    // The end moves once less than a fifth of the step is left. For 30 minutes the step is 3
    // minutes and the threshold 36 s, so 20 s left moves the end and 2 minutes left does not. For
    // 3 days the step is an hour and the threshold 12 minutes, so 10 minutes left moves it.
    const Case cases[] = {
        {"30 min, 20 s left", 30 * Minute, 20 * Second, 3 * Minute},
        {"30 min, 2 min left", 30 * Minute, 2 * Minute, 2 * Minute},
        {"3 days, 1 h left", 3, Hour, Hour},
        {"3 days, 10 min left", 3, 10 * Minute, Hour},
        {"12 hours, past", 0.5, -Hour, 15 * Minute},
    };
    // The present followed runs by the tick, which stands still here.
    sys::TestClock ticks;
    graph->PlaceAtNow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Days x 1 is set even for the 30-minute span: the step expected follows from the span
        // shown, not from the resolution.
        SetPeriod(Days, 1, clock + c.EndAhead - c.Span, clock + c.EndAhead);
        graph->HandleTimer(TfrmGraph::FollowTimer);
        ExpectPeriod(clock + c.WantEndAhead - c.Span, clock + c.WantEndAhead);
    }
    // A short period is followed every 600 ms, with the buttons to move on disabled.
    SetPeriod(Hours, 1, clock - 30 * Minute + 20 * Second, clock + 20 * Second);
    // Enabled by hand first, so that the disabled state seen afterwards can only come from the
    // timer's handling.
    graph->btnMoveNext->setEnabled(true);
    graph->HandleTimer(TfrmGraph::FollowTimer);
    EXPECT_FALSE(graph->btnMoveNext->isEnabled());
    EXPECT_TRUE(graph->TimerRunning(TfrmGraph::FollowTimer));
    EXPECT_EQ(graph->TimerInterval(TfrmGraph::FollowTimer), 600);
}

// The station's clock set back an hour or ahead ten minutes while a period follows the present:
// the period goes on at the pace of the monotonic clock, neither standing still until the clock
// comes near its end again nor jumping ahead with it, and following does not stop.
TEST_F(GraphPeriod, FollowingThePresentKeepsItsPaceWhenTheStationsClockIsSetBackOrAhead)
{
    for (const double clockStep : {-Hour, 10 * Minute}) {
        SCOPED_TRACE(clockStep < 0 ? "set back an hour" : "set ahead ten minutes");
        const double start = At(2022, 3, 15, 10, 0);
        SetNow(start);
        sys::TestClock ticks;
        SetPeriod(Hours, 1, start + 2 * Minute - 30 * Minute, start + 2 * Minute);
        graph->PlaceAtNow();
        // Following starts before the clock is changed, so the present is counted on from 10:00.
        // Reading the changed clock instead would leave the end over an hour away in one pass and
        // already behind in the other.
        graph->StartFollowNow();
        SetNow(start + clockStep);
        // 30 s on, 90 s of the period remain: more than a fifth of its 3-minute step.
        ticks.Advance(30000);
        graph->HandleTimer(TfrmGraph::FollowTimer);
        ExpectPeriod(start + 2 * Minute - 30 * Minute, start + 2 * Minute);
        // 90 s on, 30 s remain: the end moves a step past the present followed.
        ticks.Advance(60000);
        graph->HandleTimer(TfrmGraph::FollowTimer);
        const double present = start + 90 * Second;
        // The present followed is 10:01:30, so the period becomes 9:34:30 to 10:04:30, whichever
        // way the clock was set.
        ExpectPeriod(present + 3 * Minute - 30 * Minute, present + 3 * Minute);
        EXPECT_TRUE(graph->TimerRunning(TfrmGraph::FollowTimer));
        EXPECT_FALSE(graph->btnMoveBigNext->isEnabled());
    }
}

TEST_F(GraphPeriod, TodayEndsTwoHoursAheadAndFollowsThePresent)
{
    // Local time one hour ahead of UTC: the period is kept in UTC.
    SetLocalTimeZone(QTimeZone(3600));
    SetNow(At(2022, 3, 15, 10, 20));
    SetPeriod(Hours, 3, At(2022, 1, 1), At(2022, 1, 2));
    graph->btnMoveNext->setEnabled(true);
    graph->btnMoveBigNext->setEnabled(true);
    graph->actGraphTodayExecute();
    // 10:20 local time is 9:20 UTC. Two hours ahead gives the end at 11:20, and Hours x 3 puts the
    // start at 8:20; nothing of the January period remains.
    ExpectPeriod(At(2022, 3, 15, 8, 20), At(2022, 3, 15, 11, 20));
    EXPECT_FALSE(graph->btnMoveNext->isEnabled());
    EXPECT_FALSE(graph->btnMoveBigNext->isEnabled());
    EXPECT_TRUE(graph->TimerRunning(TfrmGraph::FollowTimer));
    EXPECT_EQ(graph->TimerInterval(TfrmGraph::FollowTimer), 6000);
}

TEST_F(GraphPeriod, MovesShiftByResolutionAndAmountAndStopShortOfThePresent)
{
    struct Case {
        const char* Name;
        int Resolution, Amount;
        void (*Move)(TfrmGraph&);
        double Start, End, WantStart, WantEnd;
    };
    // Early enough that the forward moves below end before 15 March and the limit near the present
    // does not interfere.
    const double d = At(2022, 1, 10);
    // The last argument is in milliseconds, so this is 23:59:59.099, and ExpectPeriod's tolerance
    // is fine enough to hold the month cases to it.
    const double almost = rtl::EncodeTime(23, 59, 59, 99);
    // The plain moves go a part of the period: 15 minutes for one hour, 4 hours for one day, a day
    // for one week, a quarter of the span for custom. The big moves go the whole period; for
    // custom that is the span itself, 3 days here, and the amount of 9 plays no part.
    const Case cases[] = {
        {"back hours x1", Hours, 1, Back, d, d + Hour, d - 15 * Minute, d + 45 * Minute},
        {"back hours x3", Hours, 3, Back, d, d + 3 * Hour, d - Hour, d + 2 * Hour},
        {"back days x1", Days, 1, Back, d, d + 1, d - 4 * Hour, d + 1 - 4 * Hour},
        {"back days x2", Days, 2, Back, d, d + 2, d - 1, d + 1},
        {"back weeks x1", Weeks, 1, Back, d, d + 7, d - 1, d + 6},
        {"back months x1", Months, 1, Back, d, d + 31, d - 7, d + 24},
        {"back months x2 from 1 March", Months, 2, Back, At(2022, 3, 1), At(2022, 5, 1),
         At(2022, 3, 1) - 31, At(2022, 5, 1) - 30 - almost},
        {"back custom", Custom, 1, Back, d, d + 2, d - 0.5, d + 1.5},
        {"next days x1", Days, 1, Next, d, d + 1, d + 4 * Hour, d + 1 + 4 * Hour},
        {"next months x2", Months, 2, Next, At(2021, 2, 1), At(2021, 4, 1),
         At(2021, 3, 1), At(2021, 4, 28) + almost},
        {"big back months x1", Months, 1, BigBack, At(2022, 4, 1), At(2022, 5, 1),
         At(2022, 3, 1), At(2022, 4, 1)},
        {"big back custom", Custom, 9, BigBack, d, d + 3, d - 3, d},
        {"big next weeks x2", Weeks, 2, BigNext, d - 20, d - 6, d - 6, d + 8},
        {"big next months x2", Months, 2, BigNext, At(2021, 11, 1), At(2022, 1, 1),
         At(2022, 1, 1), At(2022, 2, 28) + almost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetPeriod(c.Resolution, c.Amount, c.Start, c.End);
        c.Move(*graph);
        ExpectPeriod(c.WantStart, c.WantEnd);
    }
}

TEST_F(GraphPeriod, MovingOnNeverPassesThePresentByMoreThanTheMargin)
{
    struct Case {
        const char* Name;
        int Resolution, Amount;
        void (*Move)(TfrmGraph&);
        double Span, WantEndAhead;
        bool Follows;
    };
    // Each period starts out ending 2 hours ahead, and the move pulls the end back to the margin
    // for its span while the span stays: 12 minutes for one hour, 15 minutes for two hours, 2
    // hours for a day or a week. Both big moves go on to follow the present; of the plain ones
    // only the day does.
    const Case cases[] = {
        {"next, one hour shown", Custom, 1, Next, Hour, 12 * Minute, false},
        {"next, days x1", Days, 1, Next, 1, 2 * Hour, true},
        {"next, hours", Hours, 2, Next, 2 * Hour, 15 * Minute, false},
        {"big next, weeks", Weeks, 1, BigNext, 7, 2 * Hour, true},
        {"big next, hours", Hours, 1, BigNext, Hour, 12 * Minute, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this a case that follows would leave its timer running for the next one. It also
        // shifts the period, so it has to come before SetPeriod.
        graph->actMoveBackExecute(); // stops following
        SetPeriod(c.Resolution, c.Amount, clock - c.Span + 2 * Hour, clock + 2 * Hour);
        c.Move(*graph);
        ExpectPeriod(clock + c.WantEndAhead - c.Span, clock + c.WantEndAhead);
        EXPECT_EQ(graph->TimerRunning(TfrmGraph::FollowTimer), c.Follows);
    }
}

TEST_F(GraphPeriod, TheFaceNamesAnAmountOfOneInTheSingular)
{
    graph->TranslateFrameTexts();
    const struct {
        int Resolution;
        const char* One;
        const char* Many;
    } cases[] = {{Hours, "Hour", "Hours"}, {Days, "Day", "Days"}, {Weeks, "Week", "Weeks"}, {Months, "Month", "Months"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Many);
        SetPeriod(c.Resolution, 1, clock - 1, clock);
        graph->cboResolution->setCurrentIndex(c.Resolution + 1);
        // Choosing an entry can bring an amount of its own, as Hours brings 2, so the amount of
        // one is set again before the face is read.
        SetPeriod(c.Resolution, 1, clock - 1, clock);
        EXPECT_EQ(graph->cboResolution->FaceText(), QString::fromUtf8(c.One));
        SetPeriod(c.Resolution, 2, clock - 1, clock);
        EXPECT_EQ(graph->cboResolution->FaceText(), QString::fromUtf8(c.Many));
    }
}

TEST_F(GraphPeriod, ResolutionAndAmountChanges)
{
    // Only 6 days are shown although the amount says 7. Applying the resolution again would move
    // the start to 7 days ago, so an unchanged period proves that nothing was done.
    SetPeriod(Days, 7, clock - 6, clock);
    ASSERT_EQ(graph->cboResolution->currentIndex(), 2);
    graph->cboResolutionChange(); // Days x 7 already: nothing
    ExpectPeriod(clock - 6, clock);

    graph->cboResolution->setCurrentIndex(1); // Hours x 2
    EXPECT_EQ(Info()->Resolution, Hours);
    EXPECT_EQ(Info()->Amount, 2);
    EXPECT_EQ(graph->udAmount->Position(), 2);
    ExpectPeriod(clock - 2 * Hour, clock);

    // A new amount keeps the end and moves the start: 5 hours before the same end instead of 2.
    graph->udAmount->SetPosition(5);
    EXPECT_EQ(Info()->Amount, 5);
    ExpectPeriod(clock - 5 * Hour, clock);
    // Amounts of 0 and 15 are refused here, and the 5 set before stays.
    for (int outside : {0, 15}) {
        graph->udAmount->SetPosition(outside);
        EXPECT_EQ(Info()->Amount, 5) << outside;
    }

    // "Custom" keeps the amount and the start.
    const double start = Info()->PeriodStart;
    graph->cboResolution->setCurrentIndex(0);
    EXPECT_EQ(Info()->Resolution, Custom);
    EXPECT_EQ(Info()->Amount, 5);
    EXPECT_DOUBLE_EQ(Info()->PeriodStart, start);
}

TEST_F(GraphPeriod, ARememberedPeriodIsSharedByAllGraphsAndRestoredOnlyWhenSet)
{
    SetPeriod(Days, 1, clock - 3, clock - 2);
    // Nothing is remembered yet, so loading leaves the period alone.
    graph->mnuLoadPeriodClick();
    ExpectPeriod(clock - 3, clock - 2);

    graph->mnuSavePeriodClick();
    TfrmGraph other(&panel);
    SendGraphForm(other);
    ASSERT_NE(other.ViewInfo(), nullptr);
    // The period was saved by the first graph and is loaded by the second, which shows that it is
    // kept outside either of them.
    other.mnuLoadPeriodClick();
    EXPECT_DOUBLE_EQ(other.ViewInfo()->PeriodStart, clock - 3);
    EXPECT_DOUBLE_EQ(other.ViewInfo()->PeriodEnd, clock - 2);
}

TEST_F(GraphPeriod, OneRequestPerVisibleLineAfterABurstOfChanges)
{
    panel.show();
    graph->show();
    // Lets the requests made on opening and showing pass before they are held, so that the count
    // below is that of the moves alone.
    PumpFor(300);
    logging.Hold(true);
    SetPeriod(Days, 1, clock - 3, clock - 2);
    graph->actMoveBackExecute();
    graph->actMoveBackExecute();
    graph->actMoveNextExecute();
    EXPECT_TRUE(graph->TimerRunning(TfrmGraph::RequestTimer));
    // The delay is longer than these 300 ms: the three moves have left one pending timer and no
    // request so far.
    PumpFor(300);
    EXPECT_EQ(logging.HeldCount(), 0);
    int visible = 0;
    for (int i = 0; i < Info()->LineCount(); ++i)
        visible += Line(i)->Record->Visible ? 1 : 0;
    EXPECT_TRUE(PumpUntil([&] { return logging.HeldCount() >= visible; }, 3000));
    // The wait above ends as soon as there are enough requests; this one gives a surplus request
    // time to arrive.
    PumpFor(200);
    EXPECT_EQ(logging.HeldCount(), visible);
    EXPECT_FALSE(graph->TimerRunning(TfrmGraph::RequestTimer));
}

TEST_F(GraphPeriod, GraphsOfOneFormFollowEachOthersPeriod)
{
    TfrmGraph other(&panel);
    SendGraphForm(other);
    ASSERT_NE(other.ViewInfo(), nullptr);

    SetPeriod(Days, 1, clock - 3, clock - 2);
    graph->actMoveBackExecute();
    EXPECT_DOUBLE_EQ(other.ViewInfo()->PeriodStart, Info()->PeriodStart);
    EXPECT_DOUBLE_EQ(other.ViewInfo()->PeriodEnd, Info()->PeriodEnd);

    // A graph of another form keeps its period.
    other.Sync.FormID = fake::DemoInstallation::GraphFormID + 1;
    // Only the form identifier was changed, and that is enough to part the two graphs, though they
    // sit on the same panel.
    const double kept = other.ViewInfo()->PeriodEnd;
    graph->actMoveBackExecute();
    EXPECT_DOUBLE_EQ(other.ViewInfo()->PeriodEnd, kept);
}

TEST_F(GraphPeriod, SunMarksForAtMostTenShownDays)
{
    graph->ShowSunrise = true;
    // Cleared so that a fraction of 0 afterwards means no mark was worked out.
    graph->SunMarks = {};
    // The days touched count, not the length: 11 to 21 June are 11 dates, though the span is only
    // 10.5 days.
    graph->SetPeriodRange(At(2022, 6, 11, 6), At(2022, 6, 21, 18)); // 11 days
    graph->PeriodChanged(false);
    EXPECT_EQ(graph->SunMarks[0].SunriseFraction, 0.0);

    graph->SetPeriodRange(At(2022, 6, 12, 6), At(2022, 6, 21, 18)); // 10 days
    graph->PeriodChanged(false);
    // Each mark must be filled, since one left at 0 would fail the lower bound. Sunrise is
    // expected between 3:00 and 4:00, in the UTC zone set by the fixture.
    for (const TSunMark& mark : graph->SunMarks) {
        EXPECT_GT(mark.SunriseFraction, 3 * Hour);
        EXPECT_LT(mark.SunriseFraction, 4 * Hour);
        // The full time and the fraction of the day must name the same moment, to within about a
        // millisecond.
        EXPECT_NEAR(mark.SunriseTime - std::trunc(mark.SunriseTime), mark.SunriseFraction, 1e-8);
    }
    const QImage picture = Picture("sun-marks");
    EXPECT_FALSE(picture.isNull());
}

} // namespace
