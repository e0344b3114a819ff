/*
 * Checks the strategy model through its public methods: how a 16-bit minutes word becomes a minute
 * of the day, how points are ordered, removed and reverted, how the next or previous switch is
 * found, and how the value range and axis follow from points, enumerations and defaults. The tests
 * build a TStrategy in memory, change it and read back the fields those calls update, so the order
 * of calls within a test is part of what it checks.
 */
#include "apps/strategy/Strategy.h"
#include "tests/apps/strategy/StrategyFixtures.h"

#include <gtest/gtest.h>

using bkv::parvalue::TParValue3;

namespace {

// The high bits name the reference and the low bits hold the distance from it in minutes; Before
// makes that distance negative. The expectations put sunrise at minute 300 and sunset at 1140, so
// SunRise + Before + 30 is 300 - 30 = 270.
constexpr std::uint16_t SunRise = 0x8000;
constexpr std::uint16_t SunSet = 0x9000;
constexpr std::uint16_t Before = 0x0800;
constexpr int HM(int h, int m) { return h * 60 + m; }

// A strategy of that type whose points are (DayFrom, DayTo, minutes word).
struct PointRow {
    std::uint16_t from, to, minutes;
};
// Each point's value equals its minutes word, so a value read later tells which point it came
// from. The points are sorted before the strategy is returned.
std::unique_ptr<TStrategy> MakeStrategy(int type, std::initializer_list<PointRow> points)
{
    auto s = std::make_unique<TStrategy>();
    s->Type = type;
    for (const PointRow& p : points)
        s->AddPointWithDays(p.from, p.to, true, Number(p.minutes), p.minutes);
    s->SortPoints();
    return s;
}

} // namespace

TEST(StrategyPointTest, MinutesWordsAndDayNumbers)
{
    // The minute is held within 0..1440 but the offset is not: 400 minutes before sunrise is 300 -
    // 400 = -100, which gives minute 0 while the offset stays -400.
    struct Case {
        std::uint16_t word;
        int minute;
        int offset;
    } cases[] = {
        {SunSet + 30, 1170, 30},
        {SunRise + Before + 30, 270, -30},
        {0x8000 + 0x2000 + 10, 10, 10},
        {1500, 1440, 1500},
        {SunSet + 300, 1440, 300},
        {SunRise + Before + 400, 0, -400},
        {HM(6, 0), 360, 360},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SwitchMinuteOfDay(c.word), c.minute) << c.word;
        EXPECT_EQ(SwitchOffsetMinutes(c.word), c.offset) << c.word;
    }
    // Week days as the points groups store them: 1..7 for indexes 0..6, a stored 0 is the last day.
    EXPECT_EQ(StoredDayToIndex(2, 0), 6);
    EXPECT_EQ(StoredDayToIndex(2, 1), 0);
    EXPECT_EQ(IndexToStoredDay(2, 6), 7);
    EXPECT_EQ(StoredDayToIndex(3, 0), 0);
    EXPECT_EQ(StoredDayToIndex(4, 5), 4);
    EXPECT_EQ(IndexToStoredDay(4, 4), 5);
    EXPECT_EQ(StoredDayToIndex(1, 3), 3);
    EXPECT_EQ(IndexToStoredDay(1, 3), 3);
}

TEST(StrategyPointTest, PointsOrderByDayThenMinuteOfDay)
{
    // Sorting goes by the resolved minute, not by the raw word: day 0 gives 270, 360 and 1170,
    // although both sun words are numerically larger than 360. The 5:00 point comes last because
    // its day is 1.
    auto s = MakeStrategy(2, {{1, 1, HM(5, 0)}, {0, 0, SunSet + 30}, {0, 0, SunRise + Before + 30}, {0, 0, HM(6, 0)}});
    ASSERT_EQ(s->GetPointCount(), 4);
    EXPECT_EQ(s->GetPoint(0)->Minutes, SunRise + Before + 30);
    EXPECT_EQ(s->GetPoint(1)->Minutes, HM(6, 0));
    EXPECT_EQ(s->GetPoint(2)->Minutes, SunSet + 30);
    EXPECT_EQ(s->GetPoint(3)->DayFrom, 1);
    EXPECT_TRUE(s->HasSunBoundPoints());
    // The word is found even with its top bit masked off, so the lookup must not compare that bit.
    EXPECT_EQ(s->FindPointIndex(0, (SunSet + 30) & 0x7FFF), 2);
    EXPECT_EQ(s->FindPointIndex(1, HM(6, 0)), -1);

    // A new point stays last until the next addition or sort.
    s->AddPointWithDays(0, 0, false, Number(1), HM(1, 0));
    EXPECT_EQ(s->GetPoint(4)->Minutes, HM(1, 0));
    s->AddPointWithDays(0, 0, false, Number(1), HM(2, 0));
    EXPECT_EQ(s->GetPoint(0)->Minutes, HM(1, 0));

    // The point deleted here is the 1:00 one added above. After the revert the count is back at
    // the four points the strategy was built with, and Modified still reports a change.
    s->DeletePoint(s->GetPoint(0));
    EXPECT_EQ(s->IndexOfPoint(s->GetPoint(0)), 0);
    s->RevertPoints();
    EXPECT_EQ(s->GetPointCount(), 4);
    EXPECT_EQ(s->Modified, 1);
}

TEST(StrategyPointTest, NextAndPreviousSwitches)
{
    struct Case {
        const char* what;
        int type;
        std::vector<PointRow> points;
        // Number of days after which the points repeat. Found days are not folded back into it:
        // with a cycle of 3, a point on day 1 sought from day 2 is reported on day 4, and day 7 is
        // the first day of the next week.
        int cycle;
        bool next;
        int day, minute;
        int expectDay, expectMinute;
    } cases[] = {
        {"one point, later", 1, {{0, 0, 600}}, 1, true, 3, 700, 4, 600},
        {"one point, earlier", 1, {{0, 0, 600}}, 1, true, 3, 500, 3, 600},
        {"across midnight from 23:00", 1, {{0, 0, HM(6, 0)}, {0, 0, HM(22, 0)}}, 1, true, 0, HM(23, 0), 1, HM(6, 0)},
        {"across midnight at 22:00", 1, {{0, 0, HM(6, 0)}, {0, 0, HM(22, 0)}}, 1, true, 0, HM(22, 0), 1, HM(6, 0)},
        {"previous from 02:00", 1, {{0, 0, HM(6, 0)}, {0, 0, HM(22, 0)}}, 1, false, 5, HM(2, 0), 4, HM(22, 0)},
        {"previous from 12:00", 1, {{0, 0, HM(6, 0)}, {0, 0, HM(22, 0)}}, 1, false, 5, HM(12, 0), 5, HM(6, 0)},
        {"week end, next", 2, {{6, 6, HM(23, 30)}, {0, 0, HM(0, 30)}}, 7, true, 6, HM(23, 40), 7, HM(0, 30)},
        {"week end, before", 2, {{6, 6, HM(23, 30)}, {0, 0, HM(0, 30)}}, 7, true, 6, HM(23, 0), 6, HM(23, 30)},
        {"week end, previous", 2, {{6, 6, HM(23, 30)}, {0, 0, HM(0, 30)}}, 7, false, 7, HM(0, 10), 6, HM(23, 30)},
        {"run of days wraps", 3, {{1, 1, HM(8, 0)}}, 3, true, 2, 0, 4, HM(8, 0)},
        {"run of days, a range", 4, {{0, 2, HM(8, 0)}}, 5, true, 1, HM(9, 0), 2, HM(8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_unique<TStrategy>();
        s->Type = c.type;
        // No sort follows, and the week-end rows list day 6 before day 0, so the search has to
        // work without the caller sorting first.
        for (const PointRow& p : c.points)
            s->AddPointWithDays(p.from, p.to, false, Number(1), p.minutes);
        int day = c.day;
        int minute = c.minute;
        // Day and minute go in as the starting position and come back as the position of the
        // switch. A switch at the starting minute itself does not count: from 22:00 the next one
        // is 6:00 on the following day.
        const TStrategyPoint* p = c.next ? s->FindNextSwitch(day, minute, c.cycle) : s->FindPreviousSwitch(day, minute, c.cycle);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(day, c.expectDay);
        EXPECT_EQ(minute, c.expectMinute);
    }
    // No points, or a type outside 1..4: nothing, and the position stays.
    TStrategy empty;
    empty.Type = 0;
    // The strategy does hold a point, so it is type 0 that makes the search return nothing.
    empty.AddPoint(600, Number(1));
    int day = 2, minute = 5;
    EXPECT_EQ(empty.FindNextSwitch(day, minute, 1), nullptr);
    EXPECT_EQ(day, 2);
    EXPECT_EQ(minute, 5);
}

TEST(StrategyScaleTest, QuantityRangesClampAndAxis)
{
    // No strategy is handed this object, yet the enumeration case below takes its range 0..3 from
    // the entry stored here, so it is created first and lives to the end of the test.
    StrategyDefinitions definitions;
    TStrategy s;
    s.QuantityRanges = {{7, nullptr, 0, 40, 0.5}, {9, nullptr, -10, 10, 1}};
    // The first point's quantity chooses the range.
    TParValue3 v{};
    TParValue3::create_numeric(22, 9, 1000, &v, 1.0, 2.0);
    s.AddPoint(600, v);
    EXPECT_EQ(s.SelectedQuantity, 9);
    EXPECT_EQ(s.Lower, -10);
    EXPECT_EQ(s.Upper, 10);
    EXPECT_DOUBLE_EQ(s.AxisUpper, 12.0); // margin: a tenth of 20
    EXPECT_DOUBLE_EQ(s.AxisLower, -12.0);
    ASSERT_FALSE(s.AxisLabels.empty());
    // The labels begin at the upper end of the range, 10, and not at the axis end of 12, which
    // includes the margin.
    EXPECT_DOUBLE_EQ(s.AxisLabels.front().Value, 10);
    EXPECT_EQ(s.AxisLabels.front().Text, "10");

    double x = 50;
    // The return value tells whether the number was already within range; the number itself is
    // corrected in place.
    EXPECT_FALSE(s.ClampToRange(7, x));
    EXPECT_EQ(x, 40);
    x = 3;
    EXPECT_TRUE(s.ClampToRange(7, x));
    TStrategy bare;
    x = 5;
    // Without ranges only 0 passes, and other input is set to 0.
    EXPECT_FALSE(bare.ClampToRange(1, x));
    EXPECT_EQ(x, 0);
    x = 0;
    EXPECT_TRUE(bare.ClampToRange(1, x));

    // Bit patterns are shown on 1..16 with a margin of 1.5.
    TStrategy bits;
    bits.ValueMode = TStrategy::BitPatternMode;
    bits.SetRange(1.0, 30, 10);
    EXPECT_DOUBLE_EQ(bits.AxisLower, -0.5);
    EXPECT_DOUBLE_EQ(bits.AxisUpper, 17.5);

    // Values of an enumeration take its item range.
    definitions.Enums[QStringLiteral("PE_MODE_T")] = {0, 3};
    TStrategy items;
    items.UnitType = 1;
    // Type and name are set before the point is added, because adding the first point works out
    // the range.
    items.EnumName = QStringLiteral("PE_MODE_T");
    TParValue3 item{};
    TParValue3::create_variant(59, 1000, &item, 2);
    items.AddPoint(600, item);
    EXPECT_EQ(items.Lower, 0);
    EXPECT_EQ(items.Upper, 3);
    // For items the lower margin is twice the upper one: 0.3 above the 3 and 0.6 below the 0.
    EXPECT_DOUBLE_EQ(items.AxisLower, -0.6);
    EXPECT_DOUBLE_EQ(items.AxisUpper, 3.3);

    // Without points a valid default value widens the axis.
    TStrategy fresh;
    fresh.DefaultValue = Number(50);
    fresh.SetRange(1.0, 30, 10);
    // The range 10..30 grows to 10..50 to take in the default, and a tenth of 40 on top gives 54.
    EXPECT_DOUBLE_EQ(fresh.AxisUpper, 54);
}

TEST(StrategyScaleTest, ChangesAreKeptInOrder)
{
    TStrategy s;
    s.AddChange(3, 1.5);
    s.AddChange(4, 2.5);
    ASSERT_EQ(s.Changes.Count(), 2);
    EXPECT_EQ(s.Changes.Get(1).Code, 4);
    EXPECT_EQ(s.Changes.Get(1).Value, 2.5);
}

TEST(StrategyPointTest, RemovingPoints)
{
    auto a = MakeStrategy(TStrategy::Week, {{0, 0, 360}, {0, 0, 480}});
    auto b = MakeStrategy(TStrategy::Week, {{1, 1, 600}});
    // Cleared after building, so the checks below see only what the removals do.
    a->Modified = 0;

    // A point of another strategy is left alone.
    EXPECT_FALSE(a->RemovePoint(b->GetPoint(0)));
    EXPECT_FALSE(a->RemovePoint(nullptr));
    EXPECT_EQ(a->GetPointCount(), 2);
    EXPECT_EQ(b->GetPointCount(), 1);
    EXPECT_EQ(a->Modified, 0);

    EXPECT_TRUE(a->RemovePoint(a->GetPoint(0)));
    EXPECT_EQ(a->Modified, 1);
    // The pointer is fetched again because the 8:00 point has moved to index 0; it must not be
    // used after its own removal.
    TStrategyPoint* last = a->GetPoint(0);
    EXPECT_EQ(last->Minutes, 480);
    EXPECT_TRUE(a->RemovePoint(last));
    EXPECT_EQ(a->GetPointCount(), 0);
    EXPECT_DOUBLE_EQ(TParValue3::as_double(&a->DefaultValue), 480.0); // the last point's value
}
