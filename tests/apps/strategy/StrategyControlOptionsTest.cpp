/*
 * Works the options panel of the strategy control through its handlers and checks what reaches the
 * strategy. A test changes the type combo or the days label, calls the change handler itself, and
 * then saves with OptionsSaveClick or leaves with OptionsClose. Choosing one day while points lie
 * on other days first raises a question, which can be cancelled or answered with merge or remove.
 * The panel works on the current strategy, so a second one has to be made current before it opens.
 */
#include "tests/apps/strategy/StrategyControlFixture.h"

#include "apps/strategy/ZuzudEdirStrategy.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"

#include <gtest/gtest.h>

namespace {
constexpr std::uint16_t Hm(int h, int m) { return static_cast<std::uint16_t>(h * 60 + m); }

// Lists the day ranges in the order of the points, so a comparison also notices a changed order.
std::vector<std::pair<int, int>> Days(const TStrategy& s)
{
    std::vector<std::pair<int, int>> days;
    for (int i = 0; i < s.GetPointCount(); ++i)
        days.emplace_back(s.GetPoint(i)->DayFrom, s.GetPoint(i)->DayTo);
    return days;
}
using DayList = std::vector<std::pair<int, int>>;
} // namespace

TEST_F(StrategyControlFixture, OptionsShowTheRowsOfTheTypeAndOpenOnce)
{
    Make();
    TStrategy* run = MakeStrategy(TStrategy::DaysFromStart, {{0, 1, Hm(6, 0), 20}});
    control->AddStrategy(run);
    control->OptionsClick(nullptr);
    EXPECT_TRUE(control->OptionsOverlay()->Visible);
    EXPECT_TRUE(control->DaysLabel()->Visible);
    // The combo's items used in these tests are 0 for one day, 1 for a week and 3 for days from a
    // start.
    EXPECT_EQ(control->TypeCombo()->GetItemIndex(), 3);
    EXPECT_EQ(control->DaysLabel()->Caption, QStringLiteral("5"));
    // Comparing whole pictures shows that the second click changes nothing visible, wherever on
    // the control it might be.
    const QImage before = control->Snapshot();
    control->OptionsClick(nullptr); // already open: nothing
    EXPECT_EQ(control->Snapshot(), before);
    KeepPicture(Picture(), QStringLiteral("strategy-options"));

    control->TypeCombo()->SetItemIndex(1);
    control->StrategyTypeChange(nullptr);
    // The days row belongs to a run from a start; a week has its fixed 7 days and hides it.
    EXPECT_FALSE(control->DaysLabel()->Visible);
    control->TypeCombo()->SetItemIndex(3);
    control->StrategyTypeChange(nullptr);
    EXPECT_TRUE(control->DaysLabel()->Visible);
}

TEST_F(StrategyControlFixture, ChoosingOneDayAsksAboutOtherDaysAndMergeThenSaveMovesEveryPointToDayZero)
{
    Make();
    // The second point, on days 3 to 5, is what makes the choice of one day raise the question.
    TStrategy* week = MakeStrategy(TStrategy::Week, {{0, 0, Hm(6, 0), 20}, {3, 5, Hm(8, 0), 12}});
    control->AddStrategy(week);
    control->OptionsClick(nullptr);
    control->TypeCombo()->SetItemIndex(0);
    control->StrategyTypeChange(nullptr);
    ASSERT_TRUE(control->ConfirmationOverlay()->Visible);
    control->ConfirmClick(control->CancelButton());
    EXPECT_FALSE(control->ConfirmationOverlay()->Visible);
    // Cancelling puts the combo back to the week, so the next try starts from the strategy's own
    // type.
    EXPECT_EQ(control->TypeCombo()->GetItemIndex(), 1);

    control->TypeCombo()->SetItemIndex(0);
    control->StrategyTypeChange(nullptr);
    control->ConfirmClick(control->MergeButton());
    EXPECT_FALSE(control->RemoveOtherDays);
    control->OptionsSaveClick(nullptr);
    EXPECT_EQ(week->Type, TStrategy::OneDay);
    // Merging keeps both points: {3, 5} becomes {0, 0} and none is dropped.
    EXPECT_EQ(Days(*week), (DayList{{0, 0}, {0, 0}}));
    EXPECT_TRUE(week->Modified);
    EXPECT_FALSE(control->OptionsOverlay()->Visible);
    EXPECT_TRUE(control->GraphArea()->Visible);

    // A one-day strategy whose points all lie on day 0 is asked nothing.
    control->OptionsClick(nullptr);
    // The type goes to a week and back so that one day is chosen anew; only the points' days
    // decide whether the question comes.
    control->TypeCombo()->SetItemIndex(1);
    control->StrategyTypeChange(nullptr);
    control->TypeCombo()->SetItemIndex(0);
    control->StrategyTypeChange(nullptr);
    EXPECT_FALSE(control->ConfirmationOverlay()->Visible);
    control->OptionsClose(nullptr);

    // "Remove other days" only skips the merge: the days stay as they were.
    TStrategy* other = MakeStrategy(TStrategy::Week, {{0, 0, Hm(6, 0), 20}, {3, 5, Hm(8, 0), 12}});
    control->AddStrategy(other);
    // Adding a strategy is not relied on to select it: without this call the panel could still
    // work on the first one.
    control->SetCurrentSeries(other->Series);
    control->OptionsClick(nullptr);
    control->TypeCombo()->SetItemIndex(0);
    control->StrategyTypeChange(nullptr);
    ASSERT_TRUE(control->ConfirmationOverlay()->Visible);
    control->ConfirmClick(control->RemoveButton());
    EXPECT_TRUE(control->RemoveOtherDays);
    control->OptionsSaveClick(nullptr);
    EXPECT_EQ(other->Type, TStrategy::OneDay);
    EXPECT_EQ(Days(*other), (DayList{{0, 0}, {3, 5}}));
}

TEST_F(StrategyControlFixture, FewerDaysCutRunsFromAStartButNotBatches)
{
    Make();
    TStrategy* run = MakeStrategy(TStrategy::DaysFromStart, {{0, 1, Hm(6, 0), 20}, {1, 4, Hm(7, 0), 10}, {3, 4, Hm(9, 0), 5}});
    control->AddStrategy(run);
    control->OptionsClick(nullptr);
    control->DaysLabel()->Caption = QStringLiteral("3");
    control->DaysTextChange(nullptr);
    control->OptionsSaveClick(nullptr);
    EXPECT_EQ(run->DayCount, 3);
    // Three days leave days 0 to 2. {0, 1} fits, {1, 4} is shortened to {1, 2}, and {3, 4} starts
    // too late and is removed.
    EXPECT_EQ(Days(*run), (DayList{{0, 1}, {1, 2}}));

    TStrategy* batch = MakeStrategy(TStrategy::Days, {{0, 0, Hm(6, 0), 20}, {4, 4, Hm(7, 0), 10}});
    // MakeStrategy leaves the count at 0 for this type, so it is set here.
    batch->DayCount = 5;
    control->AddStrategy(batch);
    control->SetCurrentSeries(batch->Series);
    control->OptionsClick(nullptr);
    control->DaysLabel()->Caption = QStringLiteral("2");
    control->DaysTextChange(nullptr);
    // The 2 entered before has to survive this text, as the count after saving shows.
    control->DaysLabel()->Caption = QStringLiteral("none");
    control->DaysTextChange(nullptr); // not a number: ignored
    control->OptionsSaveClick(nullptr);
    EXPECT_EQ(batch->DayCount, 2);
    // The point on day 4 stays although the count is now 2; the cut above is only for runs from a
    // start.
    EXPECT_EQ(Days(*batch), (DayList{{0, 0}, {4, 4}}));
}

TEST_F(StrategyControlFixture, ClosingTheOptionsPutsBackWhatTheGroupHolds)
{
    ClearGroupImplRegistry();
    RegisterStrategyImpls();
    {
        // The inner block ends the terminal's life before the registry is emptied below.
        StrategyTerminal terminal;
        TImplScadaGroupItem* group = terminal.Group(20, 258, 426);
        terminal.Bind();
        StrategyTerminal::Set(group, 2, 1); // a week
        group->NotifyValuesChanged();
        Make();
        TStrategy* s = MakeStrategy(TStrategy::Week, {{0, 0, Hm(6, 0), 20}});
        s->Implementation = dynamic_cast<TZuzudEdirStrategy*>(group->Implementation);
        control->AddStrategy(s);
        control->OptionsClick(nullptr);
        control->TypeCombo()->SetItemIndex(3);
        control->StrategyTypeChange(nullptr);
        // Changed directly in the strategy, past the panel. Getting 7 back therefore shows that
        // closing reads the settings from the group again.
        s->DayCount = 12;
        control->OptionsClose(nullptr);
        EXPECT_EQ(s->Type, TStrategy::Week);
        EXPECT_EQ(s->DayCount, 7);
        EXPECT_FALSE(control->OptionsOverlay()->Visible);
        // The strategy points at the group's implementation, so the host has to go while the
        // terminal still exists.
        f.reset();
    }
    ClearGroupImplRegistry();
}
