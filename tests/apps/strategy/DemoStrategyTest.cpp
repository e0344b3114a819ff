// The demo installation's day strategy of the lights, read by a session with the sample
// definitions: the groups bind to the strategy implementations, the settings come from the pushed
// values and the points from the chain of points groups; the table form shows the group's glyph.
#include "DemoStrategyFixture.h"

#include "apps/strategy/Strategy.h"

#include <QRegularExpression>

namespace {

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

namespace {

// The lights' table form: the strategy, its user group and its clock in columns.
class DemoStrategyTable : public TableFixture {
protected:
    void SetUp() override
    {
        ClearGroupImplRegistry();
        RegisterStrategyImpls();
        RegisterAlternativeClockImpl();
        TableFixture::SetUp();
    }
    void TearDown() override
    {
        TableFixture::TearDown();
        ClearGroupImplRegistry();
    }
};

TEST_F(DemoStrategyTable, TheLightsFormShowsTheStrategyGroup)
{
    ASSERT_TRUE(PumpUntil([&] {
        TImplScadaGroupItem* group = Group(1, 20);
        auto* lights = group ? dynamic_cast<TZuzudEdirStrategy*>(group->Implementation) : nullptr;
        return lights && lights->PointCount == 6;
    }, 5000));
    TViewOpenRecord record;
    record.Session = session.get();
    record.Caption = QStringLiteral("Belichting kas 1");
    record.FormRecord = static_cast<TFormsRecord*>(session->Tables->Forms->FindByID(fake::DemoInstallation::LightsFormID));
    ASSERT_NE(record.FormRecord, nullptr);
    SendFormMessage(table, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    ASSERT_TRUE(PumpUntil([&] { return !table->InitialFill() && table->RowList().Count() == 11; }, 5000))
        << table->RowList().Count();
    EXPECT_EQ(Grid()->GetColumn(3)->Caption(), QStringLiteral("Belichting"));
    const QImage picture = Picture("strategy-lights-form");
    // Ten parameter rows and the user strategy as the strategy's sub-group: the strategy's number,
    // state, type and point count, the user group's number and its strategy, the clock's day.
    EXPECT_EQ(CellText(3, 1), QStringLiteral("1"));
    EXPECT_EQ(CellText(3, 3), QStringLiteral("1"));
    EXPECT_EQ(CellText(3, 4), QStringLiteral("6"));
    EXPECT_EQ(CellText(4, 6), QStringLiteral("1"));
    EXPECT_EQ(CellText(5, 9).remove(QRegularExpression(QStringLiteral("[,.]"))), QStringLiteral("1440"));
    // The user group's reference to its strategy carries the strategy's glyph (its frame colour).
    bool glyph = false;
    for (int y = 0; y < picture.height() && !glyph; ++y)
        for (int x = 0; x < picture.width() && !glyph; ++x)
            glyph = QColor(picture.pixel(x, y)).name() == QStringLiteral("#3a6ea5");
    EXPECT_TRUE(glyph);
}

} // namespace
