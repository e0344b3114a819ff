// A strategy made from its groups for an editor or a graph: settings, colour by target, the user
// strategy's start and the points along the chain of points groups.
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyPoint.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "localdb/DefParameter.h"
#include "tests/apps/strategy/StrategyFixtures.h"
#include "views/editor/StrategyImplFinder.h"

#include <gtest/gtest.h>

using bkv::parvalue::TParValue3;

namespace {

// DayStrategy builds a strategy group with one points group behind it. The tests then change
// values or the target and call CreateStrategy on the implementation that Bind made.
class StrategyFactory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Bind finds its factories in this process-wide registry, so it is emptied and refilled
        // before a test makes any group.
        ClearGroupImplRegistry();
        RegisterStrategyImpls();
        target.ParID = 11;
        target.Caption = QStringLiteral("Temperatuur");
    }
    void TearDown() override
    {
        // Members are destroyed only after TearDown, so the list is dropped by hand to let the
        // groups go while the registrations and definitions still stand.
        terminal.list.reset();
        ClearGroupImplRegistry();
        SetFindStrategyImpl({});
    }

    // A day strategy (type code 0) of doubles with points (minute, value) in one points group.
    TZuzudEdirStrategy* DayStrategy(std::initializer_list<std::pair<int, double>> points)
    {
        // The strategy looks for its points group by segment function and index: 287 goes with the
        // data type 21 set below, and index 0 with parameter 7 = 1, which counts from one.
        group = terminal.Group(30, 258, 426);
        TImplScadaGroupItem* chain = terminal.Group(31, 259, 426, 287, 0);
        // The implementations must exist before the values are announced, or nobody would take the
        // settings over.
        terminal.Bind();
        int i = 0;
        for (const auto& [minute, value] : points) {
            // Each point takes four parameters from 4 * i + 2: first day, last day, minutes,
            // value. Point 1 uses 6 to 9; parameter 1 is left unset, so the chain ends with this
            // group.
            StrategyTerminal::Set(chain, 4 * i + 2, 0);
            StrategyTerminal::Set(chain, 4 * i + 3, 0);
            StrategyTerminal::Set(chain, 4 * i + 4, minute);
            StrategyTerminal::Set(chain, 4 * i + 5, value);
            ++i;
        }
        // After the loop i is the number of points, which parameter 3 has to state.
        for (const auto& [parId, x] : {std::pair<std::uint32_t, double>{1, 1}, {2, 0}, {3, double(i)}, {7, 1}, {13, 21}})
            StrategyTerminal::Set(group, parId, x);
        group->NotifyValuesChanged();
        return dynamic_cast<TZuzudEdirStrategy*>(group->Implementation);
    }

    // Declared before the terminal, so the definitions are registered before any group is made and
    // are destroyed after it.
    StrategyDefinitions definitions;
    StrategyTerminal terminal;
    TImplScadaGroupItem* group = nullptr;
    TDefParameter target;
};

} // namespace

TEST_F(StrategyFactory, SettingsAndPointsOfADayStrategy)
{
    TZuzudEdirStrategy* impl = DayStrategy({{360, 20}, {1320, 10}});
    ASSERT_NE(impl, nullptr);
    ASSERT_EQ(impl->PointCount, 2);
    const std::unique_ptr<TStrategy> s = TZuzudEdirStrategy::CreateStrategy(impl, impl, &target);
    ASSERT_NE(s, nullptr);
    // CreateStrategy also leaves the target in the implementation, by address, so the parameter
    // has to outlive both.
    EXPECT_EQ(impl->TargetParameter, &target);
    EXPECT_EQ(s->TargetParameter, &target);
    EXPECT_EQ(s->Implementation, impl);
    EXPECT_EQ(s->Caption, QStringLiteral("Temperatuur"));
    // The stored type code 0 becomes Type 1.
    EXPECT_EQ(s->Type, 1);
    EXPECT_EQ(s->ParDataType, 21);
    EXPECT_EQ(s->UserStart, 0);
    EXPECT_EQ(s->Colour, 0x0000FFu);
    ASSERT_EQ(s->GetPointCount(), 2);
    EXPECT_EQ(s->GetPoint(0)->Minutes, 360);
    EXPECT_EQ(TParValue3::as_double(&s->GetPoint(0)->Value), 20);
    EXPECT_EQ(s->GetPoint(1)->Minutes, 1320);
    EXPECT_EQ(TParValue3::as_double(&s->GetPoint(1)->Value), 10);
    EXPECT_EQ(s->GetLoadedPointCount(), 2);

    // Without a target parameter no strategy is made.
    EXPECT_EQ(TZuzudEdirStrategy::CreateStrategy(impl, impl, nullptr), nullptr);
}

TEST_F(StrategyFactory, ColourFollowsTheTargetParameter)
{
    TZuzudEdirStrategy* impl = DayStrategy({{0, 1}});
    // Ids 11, 38 and 122 share a colour, as do 12 and 39; 5 belongs to no listed set and shows the
    // fallback.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {11, 0x0000FF}, {38, 0x0000FF}, {122, 0x0000FF}, {12, 0xFF0000}, {39, 0xFF0000}, {33, 0x0A563E}, {5, 0xFFFFFF},
    };
    for (const auto& [parId, colour] : cases) {
        // The target is changed in place; the colour is settled anew in each CreateStrategy call.
        target.ParID = parId;
        EXPECT_EQ(TZuzudEdirStrategy::CreateStrategy(impl, impl, &target)->Colour, colour) << parId;
    }
}

TEST_F(StrategyFactory, UserStrategyGivesItsStartAndItsParent)
{
    TZuzudEdirStrategy* impl = DayStrategy({{600, 3}});
    TImplScadaGroupItem* userGroup = terminal.Group(32, 762, 426);
    userGroup->ParentGroupID = 30;
    // A second Bind is harmless: groups that already have an implementation are skipped.
    terminal.Bind();
    StrategyTerminal::Set(userGroup, 1, 45);
    auto* user = dynamic_cast<TZuzudEdirStrategyUser*>(userGroup->Implementation);
    ASSERT_NE(user, nullptr);

    const std::unique_ptr<TStrategy> viaUser = TZuzudEdirStrategy::CreateStrategy(impl, user, &target);
    ASSERT_NE(viaUser, nullptr);
    // The strategy belongs to the parent's implementation even when asked for through the user
    // group.
    EXPECT_EQ(viaUser->Implementation, impl);
    EXPECT_EQ(viaUser->UserStart, 45);
    EXPECT_EQ(viaUser->GetPointCount(), 1);

    // The strategy group with exactly one user child takes the child's start.
    group->Children = {userGroup};
    EXPECT_EQ(TZuzudEdirStrategy::CreateStrategy(impl, impl, &target)->UserStart, 45);
    // Emptied again so that the cases below depend on ParentGroupID alone.
    group->Children.clear();

    // A user group without a strategy parent, and a points group, make none.
    userGroup->ParentGroupID = 99;
    EXPECT_EQ(TZuzudEdirStrategy::CreateStrategy(impl, user, &target), nullptr);
    EXPECT_EQ(TZuzudEdirStrategy::CreateStrategy(impl, terminal.list->FindGroup(31)->Implementation, &target), nullptr);
}

TEST_F(StrategyFactory, ReferenceTargetTurnsTypeSixIntoAnEnumeration)
{
    TZuzudEdirStrategy* impl = DayStrategy({{0, 1}});
    StrategyTerminal::Set(group, 13, 6);
    group->NotifyValuesChanged();
    ASSERT_EQ(impl->ParDataType, 6);
    target.Typedef = 0x0200;
    EXPECT_EQ(TZuzudEdirStrategy::CreateStrategy(impl, impl, &target)->ParDataType, 43);
    // The change is written back to the implementation too, so it no longer holds the 6 it read
    // from parameter 13.
    EXPECT_EQ(impl->ParDataType, 43);
}

TEST_F(StrategyFactory, StoredDaysCountFromOneExceptForADay)
{
    struct Case {
        int typeCode;
        double storedFrom, storedTo;
        int from, to;
    };
    // A week stores Sunday to Saturday as 1 to 7 and starts on Monday; batches and runs count
    // days from 1, a stored 0 staying 0.
    const Case cases[] = {{1, 1, 7, 0, 6}, {1, 2, 6, 1, 5}, {2, 0, 3, 0, 2}, {3, 1, 2, 0, 1}, {0, 0, 0, 0, 0}};
    TZuzudEdirStrategy* impl = DayStrategy({{360, 20}});
    TImplScadaGroupItem* chain = terminal.list->FindGroup(31);
    // One group pair serves all cases, its values overwritten each time. For {2, 0, 3, 0, 2} the
    // stored first day 0 stays 0 while the last day 3 becomes 2.
    for (const Case& c : cases) {
        StrategyTerminal::Set(group, 2, c.typeCode);
        StrategyTerminal::Set(chain, 2, c.storedFrom);
        StrategyTerminal::Set(chain, 3, c.storedTo);
        group->NotifyValuesChanged();
        const std::unique_ptr<TStrategy> s = TZuzudEdirStrategy::CreateStrategy(impl, impl, &target);
        ASSERT_EQ(s->GetPointCount(), 1) << c.typeCode;
        EXPECT_EQ(std::pair(int(s->GetPoint(0)->DayFrom), int(s->GetPoint(0)->DayTo)), std::pair(c.from, c.to))
            << c.typeCode << " " << c.storedFrom;
    }
}
