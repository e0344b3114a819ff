/*
 * Runs a strategy control on strategies made up in each test and checks what it displays and what
 * keys, clicks and drags do to their points. A test calls Make for a new control and hands it
 * strategies through AddStrategy, after which each strategy's Series holds its display points.
 * Strategy points and display points are numbered separately: a filled series opens with a switch
 * of the day before, so display point 1 is the first switch of the cycle itself. Tests that change
 * points directly call RebuildSeries before using the display again. The fixture records clipboard
 * blocks, popups and back clicks, so a test can also prove that nothing happened.
 */
#include "tests/apps/strategy/StrategyControlFixture.h"

#include "controls/BrakvelButton.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelWindow.h"
#include "gfx/TabSet.h"
#include "apps/strategy/StrategyClipboard.h"
#include "apps/strategy/ZuzudEdirAlternativeClock.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "localdb/DefParameter.h"
#include "model/KPTClipboard.h"
#include "model/KPTObject.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {
// Times are minutes since midnight, the unit of a point's Minutes: At(7, 5) is 7 * 60 + 5 = 425
// and the last minute of a day, At(23, 59), is 1439.
constexpr std::uint16_t At(int h, int m) { return static_cast<std::uint16_t>(h * 60 + m); }

// Reduces a series to its (day, minute) pairs in display order, so that one comparison covers the
// count, the order and the repeats at both ends. An empty series gives an empty list.
std::vector<std::pair<int, int>> Keys(const TGraphMinutesSerie* series)
{
    std::vector<std::pair<int, int>> keys;
    for (int i = 0; i < series->Count(); ++i)
        keys.emplace_back(series->GetPoint(i)->Day, series->GetPoint(i)->Minute);
    return keys;
}
using Keyed = std::vector<std::pair<int, int>>;
} // namespace

// Covers the three cases of building a series: a daily cycle, which repeats on both sides, a
// batch, which ends, and a strategy without points.
TEST_F(StrategyControlFixture, SeriesRunAcrossTheCycleAndSelectTheirFirstSwitchOfTheDay)
{
    Make();
    TStrategy* day = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
    control->AddStrategy(day);
    // The single switch at 6:00 (minute 360) appears three times, on the day before, the day
    // itself and the day after, so the line runs across both edges of the day. The selection
    // therefore starts at display point 1, not 0.
    EXPECT_EQ(Keys(day->Series), (Keyed{{-1, 360}, {0, 360}, {1, 360}}));
    EXPECT_EQ(control->SelectedPoint, day->Series->GetPoint(1));
    EXPECT_FALSE(control->TabSet()->Visible);

    // A batch ends at its last switch and starts its selection at display point 0.
    TStrategy* batch = MakeStrategy(TStrategy::Days, {{0, 0, At(6, 0), 20}, {2, 2, At(8, 0), 10}}, 0xC00000,
                                    QStringLiteral("A batch whose caption is far too long to fit into any legend at all"));
    control->AddStrategy(batch);
    // The batch also gets a lead-in on day -1 with the time of its first switch, but nothing
    // follows its last switch on day 2 at 480, since a batch does not start over.
    EXPECT_EQ(Keys(batch->Series), (Keyed{{-1, 360}, {0, 360}, {2, 480}}));
    EXPECT_TRUE(control->TabSet()->Visible);
    // The overlong caption does not widen the legend past 250.
    EXPECT_EQ(control->LegendBox()->GetWidth(), 250);
    // Two strategies take two rows of 14 plus 6, which is 34. Once the batch is current, one more
    // row of 14 makes it 48.
    EXPECT_EQ(control->LegendBox()->GetHeight(), 14 * 2 + 6);
    control->SetCurrentSeries(batch->Series);
    EXPECT_EQ(control->SelectedPoint, batch->Series->GetPoint(0));
    EXPECT_EQ(control->LegendBox()->GetHeight(), 14 * 2 + 6 + 14);

    // The selection stays on the same switch through a rebuild.
    control->SelectedPoint = batch->Series->GetPoint(2);
    // The new switch on day 1 falls between the two others, so the one selected moves from display
    // point 2 to 3. A selection kept by its index would now point at the wrong switch; day 2 and
    // minute 480 prove it is kept by its time.
    batch->AddPointWithDays(1, 1, false, Number(12), At(7, 0));
    control->RebuildSeries(batch);
    // Asserted rather than expected, because the next two lines dereference it.
    ASSERT_NE(control->SelectedPoint, nullptr);
    EXPECT_EQ(control->SelectedPoint->Day, 2);
    EXPECT_EQ(control->SelectedPoint->Minute, 480);

    // Without points there is nothing to display, and the selection has to become null. Otherwise
    // it would still name a point of the batch, which is no longer the current strategy.
    TStrategy* empty = MakeStrategy(TStrategy::OneDay, {});
    control->AddStrategy(empty);
    control->SetCurrentSeries(empty->Series);
    EXPECT_EQ(empty->Series->Count(), 0);
    EXPECT_EQ(control->SelectedPoint, nullptr);
}

TEST_F(StrategyControlFixture, AWeekRunsAcrossItsEndAndPointsDragAcrossMidnight)
{
    Make();
    // Saturday 23:30 and Sunday 00:30.
    TStrategy* week = MakeStrategy(TStrategy::Week, {{6, 6, At(23, 30), 20}, {0, 0, At(0, 30), 10}});
    control->AddStrategy(week);
    // Days are counted from Sunday as 0, so Monday is 1.
    EXPECT_EQ(control->FirstDay, 1); // Monday 28 March 2022
    // The week of days 0 to 6 is framed by its own neighbours: Saturday's 1410 comes back at 6 - 7
    // = -1 and Sunday's 30 at 0 + 7 = 7. That way the value held over the end of the week is drawn
    // on both sides.
    EXPECT_EQ(Keys(week->Series), (Keyed{{-1, 1410}, {0, 30}, {6, 1410}, {7, 30}}));
}

TEST_F(StrategyControlFixture, TheDaysViewShowsWholeRunsAndComesBackToTheDayShownBefore)
{
    Make();
    TStrategy* batch = MakeStrategy(TStrategy::Days, {{0, 0, At(6, 0), 20}, {1, 2, At(8, 0), 10}});
    control->AddStrategy(batch);
    EXPECT_TRUE(control->DaysViewButton()->Visible);
    // The batch covers days 0 to 2, so its runs are three days long and day 4 lies in the middle
    // of the second run, days 3 to 5.
    control->FirstDay = 4;
    control->DaysViewClick(nullptr);
    EXPECT_EQ(control->DaysShown, 3);
    // The view of whole runs has to start where a run starts, so day 4 goes down to 3.
    EXPECT_EQ(control->FirstDay, 3);
    EXPECT_EQ(control->DaysViewButton()->Caption, QStringLiteral("+"));
    control->DaysViewClick(nullptr);
    EXPECT_EQ(control->DaysShown, 1);
    // Going back uses the day remembered from before the first click. Keeping the first day of the
    // run would give 3 here.
    EXPECT_EQ(control->FirstDay, 4);
}

TEST_F(StrategyControlFixture, TypeLayoutAndStepping)
{
    Make();
    TStrategy* day = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
    control->AddStrategy(day);
    EXPECT_FALSE(control->PrevDaysButton()->Enabled);
    EXPECT_FALSE(control->NextDaysButton()->Enabled);
    // A one-day strategy has no rows for days. Types with days add rows 3 and 4, the first and the
    // last day of a point, which makes the five rows checked below.
    EXPECT_EQ(control->Grid()->RowCount(), 3);

    TStrategy* run = MakeStrategy(TStrategy::DaysFromStart, {{0, 0, At(6, 0), 20}});
    control->AddStrategy(run);
    control->SetCurrentSeries(run->Series);
    EXPECT_EQ(control->DayCount, 5);
    EXPECT_EQ(control->Grid()->RowCount(), 5);
    // Starting on day 0 of five makes both steps cross the end of the range: StepDay(1) goes from
    // 0 to 4, and StepDay(0) later goes from 4 to 0.
    control->FirstDay = 0;
    control->StepDay(1);
    EXPECT_EQ(control->FirstDay, 4);
    EXPECT_TRUE(control->StepAnimating());
    control->StepDay(0); // refused while the slide runs
    EXPECT_EQ(control->FirstDay, 4);
    // The timer handler is called by hand, so the slide needs no running event loop. The bound of
    // 200 calls turns a slide that never ends into a failed check instead of a test that hangs.
    for (int i = 0; i < 200 && control->StepAnimating(); ++i)
        control->StepAnimationTimer(0, TStrategyControl::StepTimerValue, 0);
    EXPECT_FALSE(control->StepAnimating());
    // The same call that was refused above now works, which shows that only the running slide held
    // it back.
    control->StepDay(0);
    EXPECT_EQ(control->FirstDay, 0);
}

// Two strategies are shown, so that a Delete sent to the wrong one would show in its point count.
TEST_F(StrategyControlFixture, DeleteTakesTheSelectedPointOfTheCurrentStrategyAndKeepsItsValue)
{
    Make();
    TStrategy* lights = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
    TStrategy* other = MakeStrategy(TStrategy::OneDay, {{0, 0, At(9, 0), 5}, {0, 0, At(18, 0), 7}}, 0xC00000);
    control->AddStrategy(lights);
    control->AddStrategy(other);
    Picture();

    // A drag in the other strategy first, then Delete on the current one.
    control->SetCurrentSeries(other->Series);
    control->SetCurrentSeries(lights->Series);
    // Display point 1 of the other strategy is its 9:00 switch on day 0, while the lights are the
    // current strategy when the mouse goes down.
    const QPoint at = PointOnHost(other->Series->GetPoint(1));
    f->Move(at);
    f->Press(at);
    // Ten pixels are enough to start a drag, and a purely vertical one leaves the time alone.
    f->Move(at + QPoint(0, -10), Qt::LeftButton);
    f->Release(at + QPoint(0, -10));

    // Set again after the drag, so that the Delete below is decided by the current strategy and
    // not by the one last touched with the mouse.
    control->SetCurrentSeries(lights->Series);
    // Display points 0 and 2 are the repeats of the same switch on the neighbouring days; 1 is the
    // switch itself.
    control->SelectedPoint = lights->Series->GetPoint(1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(lights->GetPointCount(), 0);
    EXPECT_EQ(other->GetPointCount(), 2);
    EXPECT_TRUE(lights->Modified);
    // The last point may be deleted, and its value of 20 moves into DefaultValue. Without that the
    // strategy would have neither a point nor a value.
    EXPECT_DOUBLE_EQ(bkv::parvalue::TParValue3::as_double(&lights->DefaultValue), 20);
    EXPECT_EQ(control->SelectedPoint, nullptr);
    Key(Qt::Key_Delete); // nothing selected: nothing happens
    EXPECT_EQ(other->GetPointCount(), 2);
}

TEST_F(StrategyControlFixture, AClickReleasedOverTheGridSelectsThePointOfItsRow)
{
    Make();
    TStrategy* lights = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}, {0, 0, At(18, 0), 10}});
    control->AddStrategy(lights);
    Picture();
    TGrid* grid = control->Grid();
    // The row is used directly as a display point: row 2 stands for the 18:00 switch, after the
    // repeat on the day before and the 6:00 switch.
    grid->Row = 2;
    // Outside the grid nothing is picked; inside, the tab's series and the grid's row pick it.
    control->SelectedPoint = lights->Series->GetPoint(0);
    control->DoMouseUp(ui::mbLeft, {}, 10, 10);
    EXPECT_EQ(control->SelectedPoint, lights->Series->GetPoint(0));
    // Sets the hover state by hand, as no mouse has really entered the grid. Both calls use the
    // same coordinates, so it is this state that decides whether a point is picked.
    grid->BoxState.Include(bsMouseInside);
    control->DoMouseUp(ui::mbLeft, {}, 10, 10);
    EXPECT_EQ(control->SelectedPoint, lights->Series->GetPoint(2));
    grid->Row = 7; // beyond the series: nothing changes
    control->DoMouseUp(ui::mbLeft, {}, 10, 10);
    EXPECT_EQ(control->SelectedPoint, lights->Series->GetPoint(2));
}

TEST_F(StrategyControlFixture, DraggingStartsAfterFourPixelsEscapeRestoresAndFarOutsideDeletes)
{
    Make();
    TStrategy* s = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}, {0, 0, At(18, 0), 10}});
    control->AddStrategy(s);
    Picture();
    const QPoint at = PointOnHost(s->Series->GetPoint(1));
    f->Move(at);
    f->Press(at);
    // Three pixels still count as an unsteady click, so the time must not change yet.
    f->Move(at + QPoint(3, 0), Qt::LeftButton);
    EXPECT_EQ(s->GetPoint(0)->Minutes, At(6, 0));
    // Forty pixels to the right make it a drag, and the point itself changes while the button is
    // still down. That is why Escape has something to restore.
    f->Move(at + QPoint(40, 0), Qt::LeftButton);
    const std::uint16_t moved = s->GetPoint(0)->Minutes;
    EXPECT_GT(moved, At(6, 0));
    // During a drag Escape belongs to the drag: it puts the old time back and must not also leave
    // the control. Only the next Escape, after the button is released, counts as a back click.
    Key(Qt::Key_Escape);
    EXPECT_EQ(s->GetPoint(0)->Minutes, At(6, 0));
    EXPECT_EQ(backClicks, 0);
    f->Release(at + QPoint(40, 0));
    Key(Qt::Key_Escape);
    EXPECT_EQ(backClicks, 1);

    // Released 49 pixels below the plot the point stays; at 50 it goes.
    const rtl::TRect plot = control->PlotBox()->GetRectInControl();
    // The order matters, as both passes use the same strategy: 49 pixels leave both points, and 50
    // pixels then remove one.
    for (const auto& [below, count] : {std::pair{49, 2}, std::pair{50, 1}}) {
        Picture();
        // Looked up anew in each pass, because the first drag may have left the point at another
        // height.
        const QPoint from = PointOnHost(s->Series->GetPoint(1));
        f->Move(from);
        f->Press(from);
        // The last pixel row inside the plot is Bottom - 1, so adding 49 or 50 to it gives exactly
        // the distance the control measures in DragDistance.
        f->Move(QPoint(from.x(), plot.Bottom - 1 + below), Qt::LeftButton);
        EXPECT_EQ(control->DragDistance, below);
        f->Release(QPoint(from.x(), plot.Bottom - 1 + below));
        EXPECT_EQ(s->GetPointCount(), count);
    }
}

TEST_F(StrategyControlFixture, CopyNeedsControlAndVPastesWithout)
{
    Make();
    TDefParameter target;
    target.ParID = 9;
    TStrategy* s = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
    // The strategy gets only the address, so target has to stay alive for as long as the strategy
    // is copied or pasted.
    s->TargetParameter = &target;
    control->AddStrategy(s);
    Key(Qt::Key_C);
    EXPECT_TRUE(clipboard.blocks.empty());
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(clipboard.HasFormat(QString::fromLatin1(KPTClipboardFormat)));
    // The second point is added after the copy, so a paste that works has to take it away again.
    s->AddPoint(At(9, 0), Number(5));
    control->RebuildSeries(s);
    Key(Qt::Key_V);
    // The paste replaces the points instead of adding to them: the one copied point remains, shown
    // as three display points.
    EXPECT_EQ(s->GetPointCount(), 1);
    EXPECT_EQ(s->Series->Count(), 3);
}

// A copy with nothing to take never leaves the earlier copy behind for a later paste.
TEST_F(StrategyControlFixture, ACopyWithNothingToTakeLeavesNoEarlierCopyToPaste)
{
    const QString format = QString::fromLatin1(KPTClipboardFormat);
    Make();
    TDefParameter target;
    target.ParID = 9;
    TStrategy* s = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
    s->TargetParameter = &target;
    control->AddStrategy(s);
    Key(Qt::Key_C, Qt::ControlModifier);
    // Makes sure there really is an earlier copy; without it the rest of the test would prove
    // nothing.
    ASSERT_TRUE(clipboard.HasFormat(format));

    // A strategy shown without its parameter goes as a tree without children.
    TStrategy* bare = MakeStrategy(TStrategy::OneDay, {{0, 0, At(8, 0), 10}});
    control->AddStrategy(bare);
    control->SetCurrentSeries(bare->Series);
    Key(Qt::Key_C, Qt::ControlModifier);
    TKPTObject placed;
    // The block can still be read but is now an empty tree, so this copy has replaced the first
    // one instead of being skipped.
    ASSERT_TRUE(ReadKPTClipboardBlock(clipboard.Data(format), StrategyClipboardName, placed));
    EXPECT_EQ(placed.Children().Count(), 0);
    // Brings the strategy to two points. If the first copy were still on the clipboard, the paste
    // below would reduce it to one.
    s->AddPoint(At(9, 0), Number(5));
    control->RebuildSeries(s);
    control->SetCurrentSeries(s->Series);
    Key(Qt::Key_V);
    EXPECT_EQ(s->GetPointCount(), 2);

    // A control without a strategy empties the clipboard.
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(clipboard.HasFormat(format));
    // Noted before the new control is made, so that the check at the end allows exactly one
    // clearing, the one done by the copy.
    const int clears = clipboard.clears;
    Make();
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(clipboard.blocks.empty());
    EXPECT_EQ(clipboard.clears, clears + 1);
}

TEST_F(StrategyControlFixture, GridColumnsRowsAndEscape)
{
    Make();
    TStrategy* empty = MakeStrategy(TStrategy::Week, {});
    control->AddStrategy(empty);
    TGrid* grid = control->Grid();
    // A strategy without points still gets one empty column beside the column of row titles, so
    // there is a place to type the first period.
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->Columns().GetItem(1)->Caption(), QStringLiteral("Period 1"));
    EXPECT_EQ(grid->GetCellText(0, 3, false), QStringLiteral("Weekday from"));

    TStrategy* run = MakeStrategy(TStrategy::DaysFromStart, {{0, 1, At(6, 0), 20}, {2, 2, At(7, 5), 10}});
    control->AddStrategy(run);
    control->SetCurrentSeries(run->Series);
    // One column of titles and one for each of the two points. Unlike the series, the grid does
    // not show the repeats on neighbouring days.
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->GetCellText(0, 3, false), QStringLiteral("Day from start"));
    // The hour is written without a leading zero, the minutes with one.
    EXPECT_EQ(grid->GetCellText(2, 1, false), QStringLiteral("7:05"));
    EXPECT_EQ(grid->GetCellText(1, 4, false), QStringLiteral("1"));
    // Day numbers are worded by whoever the control was given; typing starts from the bare number.
    control->SetNumberTextEvent([](double n) { return QStringLiteral("#%1").arg(n); });
    EXPECT_EQ(grid->GetCellText(1, 4, false), QStringLiteral("#1"));
    EXPECT_EQ(grid->GetCellText(1, 4, true), QStringLiteral("1"));
    // An empty function takes the wording away again, so the checks that follow see plain day
    // numbers.
    control->SetNumberTextEvent({});

    // Typed times: refused ones change nothing.
    grid->SetTimeText(*run->GetPoint(1), QStringLiteral("7:60"));
    EXPECT_EQ(run->GetPoint(1)->Minutes, At(7, 5));
    grid->SetTimeText(*run->GetPoint(1), QStringLiteral("23:59"));
    EXPECT_EQ(run->GetPoint(1)->Minutes, At(23, 59));
    // A first day past the days shown is refused with its warning.
    control->DaysShown = 1;
    grid->SetDayText(*run->GetPoint(0), QStringLiteral("3"), true);
    // Asserted, since the next line reads the first entry.
    ASSERT_EQ(core.Popups.size(), 1u);
    EXPECT_EQ(core.Popups[0], QStringLiteral("Day start should be before Day end"));

    // Character 27 is Escape. Pressed in the grid, it has to reach the control's own back click.
    QChar escape(27);
    grid->DoKeyPress(escape);
    EXPECT_EQ(backClicks, 1);
}

TEST_F(StrategyControlFixture, ValuesTypedInTheGrid)
{
    Make();
    TStrategy* s = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
    control->AddStrategy(s);
    TGrid* grid = control->Grid();
    grid->SetValueText(*s->GetPoint(0), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(bkv::parvalue::TParValue3::as_double(&s->GetPoint(0)->Value), 12.5);
    // Text that is neither a number nor a known code leaves the 12.5 typed before in place.
    grid->SetValueText(*s->GetPoint(0), QStringLiteral("no such code"));
    EXPECT_DOUBLE_EQ(bkv::parvalue::TParValue3::as_double(&s->GetPoint(0)->Value), 12.5);
    EXPECT_TRUE(s->Modified);
}

TEST_F(StrategyControlFixture, TimeLabelsOfOneDaySevenDaysAndTheSun)
{
    Make();
    TStrategy* s = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}, {0, 0, At(18, 0), 10}});
    control->AddStrategy(s);
    QStringList labels;
    // Thirteen labels at steps of 120 minutes cover the day with both ends: label 11 is 1320
    // minutes, or 22:00, and label 12, at 1440, wraps to 0:00.
    for (int k = 0; k <= 12; ++k)
        labels << control->TimeLabel(k, 120);
    EXPECT_EQ(labels.first(), QStringLiteral("0:00"));
    EXPECT_EQ(labels[11], QStringLiteral("22:00"));
    EXPECT_EQ(labels.last(), QStringLiteral("0:00"));
    // Labels now count from 5:00 in the morning half and from 19:00 in the other. Label 1 is 120 -
    // 300 = -180 minutes, or -3:00, and label 8 is 960 - 1140, also -3:00. Noon keeps its clock
    // time, and the labels five hours from either reference towards noon stay blank.
    control->HasSunRelativePoints = true;
    labels.clear();
    for (int k = 0; k <= 12; ++k)
        labels << control->TimeLabel(k, 120);
    EXPECT_EQ(labels, (QStringList{"-5:00", "-3:00", "-1:00", "+1:00", "+3:00", "", "12:00", "", "-3:00", "-1:00",
                                   "+1:00", "+3:00", "+5:00"}));
}

TEST_F(StrategyControlFixture, TheClockIsTheGroupNumberedByTheStrategysClockIndex)
{
    // The registry is shared by the whole program, so it is emptied before and after, and no other
    // test depends on what is registered here.
    ClearGroupImplRegistry();
    RegisterStrategyImpls();
    RegisterAlternativeClockImpl();
    {
        StrategyTerminal terminal;
        TImplScadaGroupItem* group = terminal.Group(20, 258, 426);
        TImplScadaGroupItem* clockGroup = terminal.Group(24, 257, 426, 285, 0);
        terminal.Bind();
        StrategyTerminal::Set(clockGroup, 11, 600); // minutes per day
        StrategyTerminal::Set(clockGroup, 9, 10);   // hours per day
        StrategyTerminal::Set(clockGroup, 13, 4321);
        // Values written into the group count only once it is told of them; the same call follows
        // the change to 0 minutes below.
        clockGroup->NotifyValuesChanged();
        Make();
        TStrategy* s = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
        s->Implementation = dynamic_cast<TZuzudEdirStrategy*>(group->Implementation);
        control->AddStrategy(s);

        control->ApplyClockSettings(1);
        EXPECT_EQ(control->MinutesPerDay, 600);
        EXPECT_EQ(control->HoursPerDay, 10);
        // Not set in the group but derived: 600 minutes a day over 10 hours give 60.
        EXPECT_EQ(control->MinutesPerHour, 60);
        EXPECT_EQ(control->ClockCount, 4321);
        // No clock group belongs to index 2, so the ordinary day of 1440 minutes comes back
        // instead of the 600 from the call before.
        control->ApplyClockSettings(2);
        EXPECT_EQ(control->MinutesPerDay, 1440);
        // A clock of 0 minutes a day keeps the day of 1440 minutes.
        StrategyTerminal::Set(clockGroup, 11, 0);
        clockGroup->NotifyValuesChanged();
        control->ApplyClockSettings(1);
        EXPECT_EQ(control->MinutesPerDay, 1440);
        // The control's strategy points at an implementation owned by the terminal's group, so the
        // fixture's control has to go before the terminal leaves this block.
        f.reset();
    }
    ClearGroupImplRegistry();
}

TEST_F(StrategyControlFixture, ADoubleClickAddsAPointAtTheStepOfTheStrategy)
{
    Make();
    TStrategy* s = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
    s->ValueMode = 2; // bars: a double click adds without a hot line
    s->Step = 0.5;
    s->Lower = 10;
    control->AddStrategy(s);
    Picture();
    const rtl::TRect plot = control->PlotBox()->GetRectInControl();
    // With a step of 0.5 and a lower limit of 10, 12.26 is 24.52 steps and goes up to 25, or 12.5,
    // while 12.2 is 24.4 steps and goes down to 12.0. The first case, 9.3, lies below the limit
    // and is raised to 10.
    struct Case {
        double at, expected;
    } cases[] = {{9.3, 10}, {12.26, 12.5}, {12.2, 12.0}};
    int minute = 600;
    for (const Case& c : cases) {
        // Pixels grow downwards and values upwards, so the distance is measured from the top of
        // the axis; adding 0.5 rounds it to the nearest pixel.
        const int y = plot.Top + static_cast<int>((s->AxisUpper - c.at) * s->PixelsPerUnit + 0.5);
        const int x = plot.Left + static_cast<int>(minute * control->PixelsPerMinute) + 1;
        // A real double click arrives as press, release, double-click and release. Sending all of
        // them proves that the single click before it does not disturb the adding.
        f->Move({x, y});
        f->Press({x, y});
        f->Release({x, y});
        f->Mouse(QEvent::MouseButtonDblClick, {x, y}, Qt::LeftButton, Qt::LeftButton);
        f->Release({x, y});
        // The time is worked out from the pixel and not taken from minute, since turning minutes
        // into whole pixels and back can shift it.
        const int index = s->FindPointIndex(0, static_cast<int>((x - plot.Left) / control->PixelsPerMinute));
        ASSERT_GE(index, 0) << c.at;
        EXPECT_DOUBLE_EQ(bkv::parvalue::TParValue3::as_double(&s->GetPoint(index)->Value), c.expected) << c.at;
        // Moves two hours on, so the next double click does not land on the point just added.
        minute += 120;
    }
    EXPECT_TRUE(s->Modified);
}

TEST_F(StrategyControlFixture, HistoryListsTheChangesAndItsFirstEntryRestoresThePointsAsLoaded)
{
    Make();
    TStrategy* s = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
    // The changes are in place before AddStrategy, which fills the history list from them, newest
    // first.
    s->AddChange(7, 45000.5);
    s->AddChange(0, 44999.25);
    control->AddStrategy(s);
    auto* combo = control->HistoryCombo();
    ASSERT_EQ(combo->GetItems().Count(), 2);
    EXPECT_TRUE(combo->Visible);
    EXPECT_TRUE(combo->GetItems()[0].contains(QStringLiteral(" Now, ")));

    // A change made after loading. Choosing the first entry must undo it, because that entry
    // stands for the points as loaded and not as they are now.
    s->AddPoint(At(9, 0), Number(5));
    control->RebuildSeries(s);
    combo->SetItemIndex(0);
    control->HistoryChange(nullptr);
    EXPECT_EQ(s->GetPointCount(), 1);
    EXPECT_EQ(s->Series->Count(), 3);
}

TEST_F(StrategyControlFixture, AReadOnlyControlOffersNoEditing)
{
    Make(false);
    TStrategy* s = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
    control->AddStrategy(s);
    EXPECT_FALSE(control->OkButton()->Visible);
    EXPECT_FALSE(control->SaveButton()->Visible);
    EXPECT_FALSE(control->ImportItem()->isVisible());
    EXPECT_FALSE(control->TypeCombo()->DropDownEnabled);
    EXPECT_FALSE(control->DaysLabel()->Editable);
    // Starts as true, so only the handler itself can have turned it to false.
    bool allow = true;
    control->Grid()->OnCanEdit(control->Grid(), 1, 1, allow);
    EXPECT_FALSE(allow);
    EXPECT_FALSE(control->SunRelativeItem()->isVisible());
    // Hiding the buttons is not enough: a key press goes past them, so Delete has to be refused on
    // its own.
    control->SelectedPoint = s->Series->GetPoint(1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(s->GetPointCount(), 1);
}

TEST_F(StrategyControlFixture, TheOptionsAndTheBusyPictureInBothLanguages)
{
    QStringList captions;
    for (const int language : {1, 2}) {
        core.Language = language;
        Make();
        control->AddStrategy(MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}}));
        control->OptionsClick(nullptr);
        captions << control->OptionsWindow()->Caption;
        EXPECT_TRUE(captions.back().startsWith(core.GetText(3408))) << captions.back().toStdString();
        KeepPicture(Picture(), QStringLiteral("strategy-options-%1").arg(language));
        control->OptionsClose(nullptr);

        control->ShowBusy();
        EXPECT_TRUE(control->OptionsOverlay()->Visible);
        EXPECT_FALSE(control->OptionsWindow()->Visible);
        EXPECT_FALSE(control->GraphArea()->Visible);
        const QImage picture = Picture();
        KeepPicture(picture, QStringLiteral("strategy-busy-%1").arg(language));
        // White under 100 of 255 black is 155 grey.
        EXPECT_NEAR(qGray(picture.pixel(630, 470)), 155, 3);
        // The control is destroyed before the next language is set, so each pass builds its texts
        // from the start.
        f.reset();
    }
    EXPECT_NE(captions[0], captions[1]);
}

TEST_F(StrategyControlFixture, AQuantityChosenForAVariantValueReachesEveryVariantPoint)
{
    Make();
    TStrategy* s = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}, {0, 0, At(9, 0), 5}});
    s->ParDataType = 22; // variant values
    // Both points start with quantity 23, so a 7 on the second can come only from the choice made
    // on the first.
    for (int i = 0; i < 2; ++i)
        s->GetPoint(i)->Value = Number(10 + i, 23);
    s->QuantityRanges.push_back({7, nullptr, 0, 100, 1});
    control->AddStrategy(s);
    // Stands in for a choice from the pick list. The tag's low part is the quantity, 7 here, and
    // the typed text is then ignored.
    control->Grid()->PickTagOverride = 0x60000000u + 7;
    control->Grid()->SetValueText(*s->GetPoint(0), QStringLiteral("whatever"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(bkv::parvalue::QuantityOf(&s->GetPoint(i)->Value), 7) << i;
    EXPECT_EQ(s->SelectedQuantity, 7);
    // The parameter-code item of code 3 stores NaN code 31.
    control->Grid()->PickTagOverride = 0x40000000u + 3;
    control->Grid()->SetValueText(*s->GetPoint(1), QString());
    EXPECT_EQ(bkv::parvalue::TParValue3::nan_code(&s->GetPoint(1)->Value), 31u);
}

TEST_F(StrategyControlFixture, TabsLegendFadeAndTheMenuFollowTheStrategiesAndTheClipboard)
{
    Make();
    TStrategy* first = MakeStrategy(TStrategy::OneDay, {{0, 0, At(6, 0), 20}});
    TStrategy* second = MakeStrategy(TStrategy::OneDay, {{0, 0, At(8, 0), 10}, {0, 0, At(9, 0), 12}}, 0xC00000);
    // Only the second strategy has clock index 1, on which the sun entry of the menu depends.
    second->ClockIdx = 1;
    control->AddStrategy(first);
    control->AddStrategy(second);
    Picture();

    // A tab makes its strategy current and keeps the grid's column on the same display point.
    control->TabSet()->ChangeTab(1, true);
    EXPECT_EQ(control->CurrentSeries, second->Series);
    EXPECT_EQ(control->Grid()->Series(), second->Series);
    // Column 0 holds the row titles, so column 2 is the 9:00 switch, which is also display point
    // 2. The first strategy has only one switch, but its repeat on the next day gives it a display
    // point 2 as well.
    control->Grid()->FocusCell(2, 1, true, false);
    control->TabSet()->ChangeTab(0, true);
    EXPECT_EQ(control->SelectedPoint, first->Series->GetPoint(2)); // not the default, display point 1
    // The second strategy must be current again, since the menu check below looks at its clock.
    control->TabSet()->ChangeTab(1, true);

    // The legend fades while the mouse is on it and comes back as it goes away.
    const rtl::TRect legend = control->LegendBox()->GetRectInControl();
    f->Move({legend.Left + 5, legend.Top + 5});
    EXPECT_DOUBLE_EQ(control->LegendFactor, 0.2);
    f->Move({legend.Left - 200, legend.Top + 150});
    EXPECT_DOUBLE_EQ(control->LegendFactor, 0.8);

    // Paste only with a strategy on the clipboard; the sun toggle only for clock 1.
    emit control->ContextMenu()->aboutToShow();
    EXPECT_FALSE(control->PasteItem()->isVisible());
    EXPECT_TRUE(control->SunRelativeItem()->isVisible());
    // The content is not a real strategy. The menu looks only at whether the format is there.
    clipboard.SetData(QStringLiteral("BrakvelStrategyAsKPT"), QByteArray("x"));
    control->TabSet()->ChangeTab(0, true);
    // The entries are shown or hidden at the moment the menu is about to open, so the signal has
    // to be sent again after each change.
    emit control->ContextMenu()->aboutToShow();
    EXPECT_TRUE(control->PasteItem()->isVisible());
    EXPECT_FALSE(control->SunRelativeItem()->isVisible());
}
