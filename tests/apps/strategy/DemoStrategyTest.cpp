// The demo installation's day strategy of the lights, read by a session with the sample
// definitions: the groups bind to the strategy implementations, the settings come from the pushed
// values and the points from the chain of points groups; the table form shows the group's glyph.
#include "tests/views/table/TableFixtures.h"

#include "apps/strategy/Strategy.h"
#include "apps/strategy/ZuzudEdirAlternativeClock.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/GroupImplRegistry.h"

namespace {

class DemoStrategy : public OperatorSessionFixture {
protected:
    void SetUp() override
    {
        ClearGroupImplRegistry();
        RegisterStrategyImpls();
        RegisterAlternativeClockImpl();
        OperatorSessionFixture::SetUp();
    }
    void TearDown() override
    {
        OperatorSessionFixture::TearDown();
        ClearGroupImplRegistry();
    }
    TImplScadaGroupItem* Group(std::uint32_t id) const
    {
        TImplScadaGroupsList* list = session->ParametersClient->GetTerminalGroups(1);
        return list ? list->FindGroup(id) : nullptr;
    }
    TZuzudEdirStrategy* Lights() const
    {
        TImplScadaGroupItem* group = Group(20);
        return group ? dynamic_cast<TZuzudEdirStrategy*>(group->Implementation) : nullptr;
    }
};

TEST_F(DemoStrategy, TheLightsStrategyIsReadFromItsGroups)
{
    ASSERT_TRUE(WaitOnline([&] { return Lights() && Lights()->PointCount == 6; }));
    TZuzudEdirStrategy* lights = Lights();
    EXPECT_EQ(lights->FunctionVersion(), 426);
    EXPECT_EQ(lights->ApplicationVersion(), 0x01AA0000u);
    EXPECT_EQ(lights->Type, 2);
    EXPECT_EQ(lights->DayCount, 7);
    EXPECT_EQ(lights->ParDataType, 21);
    EXPECT_TRUE(lights->OutputByLink);
    EXPECT_EQ(lights->GetStatusText(), "");
    EXPECT_EQ(lights->GetGroupNumber(), 1);

    // The points, along the chain of points groups, as the editor loads them.
    TStrategy strategy;
    strategy.Type = lights->Type;
    int k = 0;
    for (TScadaGroupImpl* points = lights->FindFirstPointsGroup(); points && k < lights->PointCount;
         points = lights->FindNextPointsGroup(*points)) {
        for (int i = 0; i < 4 && k < lights->PointCount; ++i, ++k) {
            const TStrategyPoint p = lights->ReadPoint(*points, i);
            strategy.AddPointWithDays(StoredDayToIndex(strategy.Type, p.DayFrom), StoredDayToIndex(strategy.Type, p.DayTo),
                                      true, p.Value, p.Minutes);
        }
    }
    ASSERT_EQ(k, 6);
    strategy.SortPoints();
    EXPECT_TRUE(strategy.HasSunBoundPoints());
    // From Monday 07:30 the next switch is half an hour before sunset (taken as 19:00) that day.
    int day = 1, minute = 7 * 60 + 30;
    const TStrategyPoint* next = strategy.FindNextSwitch(day, minute, 7);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Minutes, 0x9000 + 0x0800 + 30);
    EXPECT_EQ(day, 1);
    EXPECT_EQ(minute, 18 * 60 + 30);
    // Saturday's 20:00 is followed by Monday's 06:00.
    day = 6;
    minute = 20 * 60;
    next = strategy.FindNextSwitch(day, minute, 7);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(day, 8);
    EXPECT_EQ(minute, 360);

    // The user group reports its number and the clock its day.
    TImplScadaGroupItem* user = Group(23);
    ASSERT_TRUE(user && user->Implementation);
    EXPECT_TRUE(PumpUntil([&] { return user->Implementation->GetGroupNumber() == 1; }, 3000));
    auto* clock = dynamic_cast<TScadaAlternativeClock*>(Group(24)->Implementation);
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return clock->GetDayLength() == 1440 && clock->GetCount() > 0; }, 3000));
    EXPECT_EQ(clock->HoursPerDay(), 24);
}

} // namespace
