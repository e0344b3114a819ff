/*
 * Checks the rules for editing a strategy in a grid: how a minutes word is shown and typed back,
 * which times and days a point may take, and how long the cycle is. No terminal or group is
 * needed, since the functions work on a TStrategy or on plain text. Edits return whether they were
 * accepted and mark the strategy as modified, so the tests check both along with the point itself.
 */
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyGridEdits.h"
#include "tests/apps/strategy/StrategyFixtures.h"
#include "tests/apps/strategy/SunWords.h"

#include <gtest/gtest.h>

using namespace strategy_grid;

namespace {
// Marks an offset before sunrise or sunset in a minutes word. It lies above the largest clock
// time, 1439, so it can't collide with the minutes.
constexpr std::uint16_t SignBit = 0x0800;

// Each pair becomes a point of a single day, given as first day and minutes word; the value 1
// plays no part in the tests.
std::unique_ptr<TStrategy> WithPoints(int type, std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> fromAndWord)
{
    auto s = std::make_unique<TStrategy>();
    s->Type = type;
    for (const auto& [from, word] : fromAndWord)
        s->AddPointWithDays(from, from, false, Number(1), word);
    s->SortPoints();
    // Cleared last, so that a test sees only the marks of its own edits.
    s->Modified = 0;
    return s;
}
} // namespace

TEST(StrategyGridTimeTest, ShownTimes)
{
    EXPECT_EQ(SwitchTimeText(7 * 60 + 5), "7:05");
    EXPECT_EQ(SwitchTimeText(0), "0:00");
    EXPECT_EQ(SwitchTimeText(23 * 60 + 59), "23:59");
    // The text gives only the offset, not which sun event it belongs to; that has to come from the
    // tag when the text is parsed back.
    EXPECT_EQ(SwitchTimeText(SunriseWord + SignBit + 30), "-0:30");
    EXPECT_EQ(SwitchTimeText(SunsetWord + 90), "1:30");
}

TEST(StrategyGridTimeTest, TypedTimes)
{
    const std::optional<std::uint32_t> none;
    // The tag is the item chosen beside the text, and an empty word means the text is refused.
    // Minutes are read as a number, so "7:5" is 7:05, which is 425. "-1:30" needs both sun and a
    // sun item, and then gives the event's word plus SignBit plus 90.
    struct Case {
        const char* text;
        bool sun;
        std::optional<std::uint32_t> tag;
        std::optional<std::uint16_t> word;
    } cases[] = {
        {"7:", false, none, 7 * 60},
        {"7:5", false, none, 7 * 60 + 5},
        {"7.30", false, none, 7 * 60 + 30},
        {" 7 :30 ", false, none, 7 * 60 + 30},
        {"23:59", false, none, 23 * 60 + 59},
        {"1230", false, none, 90}, // no separator: the second character is taken as one
        {"24:00", false, none, std::nullopt},
        {"7:60", false, none, std::nullopt},
        {"x:10", false, none, std::nullopt},
        {"", false, none, std::nullopt},
        {"-1:30", false, none, std::nullopt},
        {"-1:30", true, SunsetItemTag, static_cast<std::uint16_t>(SunsetWord + SignBit + 90)},
        {"-0:30", true, SunriseItemTag, static_cast<std::uint16_t>(SunriseWord + SignBit + 30)},
        {"2:00", true, SunriseItemTag, static_cast<std::uint16_t>(SunriseWord + 120)},
        {"6:15", true, ClockItemTag, 6 * 60 + 15},
        {"-1:30", true, ClockItemTag, std::nullopt}, // no minutes word stands before midnight
        {"-1:30", true, none, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSwitchTimeText(QString::fromUtf8(c.text), c.sun, c.tag), c.word) << c.text << " sun " << c.sun;
}

TEST(StrategyGridTimeTest, ATimeTakenOnTheSameFirstDayIsRefused)
{
    auto s = WithPoints(TStrategy::Week, {{0, 360}, {0, 480}, {1, 600}});
    TStrategyPoint* at8 = s->GetPoint(1);
    // 360 belongs to the other point of day 0, so the edit changes neither the point nor the
    // Modified mark.
    EXPECT_FALSE(SetPointMinutes(*s, *at8, 360));
    EXPECT_EQ(at8->Minutes, 480);
    EXPECT_EQ(s->Modified, 0);

    // The same time on another first day is free; the point moves to its sorted place.
    TStrategyPoint* monday = s->GetPoint(2);
    EXPECT_TRUE(SetPointMinutes(*s, *monday, 360));
    // The point goes from 480 to 300 and so passes the one at 360, from index 1 to 0. The pointers
    // taken earlier still serve after the sorting.
    EXPECT_TRUE(SetPointMinutes(*s, *at8, 300));
    EXPECT_EQ(s->IndexOfPoint(at8), 0);
    // Two edits were accepted, yet Modified is 1: it is a mark and not a count.
    EXPECT_EQ(s->Modified, 1);
}

TEST(StrategyGridDayTest, FirstAndLastDaysByType)
{
    // In a week the day comes from the tag, and an edit without one is refused. The other types
    // read the text.
    struct Case {
        int type;
        StrategyDayEdit which;
        const char* text;
        std::optional<int> tag;
        bool accepted;
        std::uint16_t from, to; // the point's days afterwards, from 2..3
    } cases[] = {
        {TStrategy::OneDay, StrategyDayEdit::First, "1", std::nullopt, false, 2, 3},
        {TStrategy::OneDay, StrategyDayEdit::Last, "1", std::nullopt, false, 2, 3},
        {TStrategy::Week, StrategyDayEdit::First, "Monday", 1, true, 1, 1},
        {TStrategy::Week, StrategyDayEdit::Last, "Saturday", 6, true, 2, 6},
        {TStrategy::Week, StrategyDayEdit::First, "", std::nullopt, false, 2, 3},
        {TStrategy::Days, StrategyDayEdit::First, "5", std::nullopt, true, 5, 5}, // last day follows
        {TStrategy::Days, StrategyDayEdit::First, "0", std::nullopt, false, 2, 3},
        {TStrategy::DaysFromStart, StrategyDayEdit::First, "11", std::nullopt, false, 2, 3},
        {TStrategy::DaysFromStart, StrategyDayEdit::Last, "10", std::nullopt, true, 2, 10},
        {TStrategy::DaysFromStart, StrategyDayEdit::Last, "ten", std::nullopt, true, 2, 3},
    };
    for (const Case& c : cases) {
        auto s = WithPoints(c.type, {{2, 360}});
        TStrategyPoint& p = *s->GetPoint(0);
        // The helper makes points of one day; the wider range 2 to 3 shows whether editing the
        // first day also moves the last.
        p.DayTo = 3;
        // The final 10 is the highest day allowed: "10" is accepted and "11" refused.
        EXPECT_EQ(SetPointDay(*s, p, c.which, QString::fromUtf8(c.text), c.tag, 10), c.accepted)
            << c.type << " " << c.text;
        EXPECT_EQ(p.DayFrom, c.from) << c.type << " " << c.text;
        EXPECT_EQ(p.DayTo, c.to) << c.type << " " << c.text;
        EXPECT_EQ(s->Modified, c.accepted ? 1 : 0);
    }
}

TEST(StrategyGridDayTest, CycleDays)
{
    EXPECT_EQ(StrategyCycleDays(nullptr), 0);
    const std::pair<int, int> cases[] = {{TStrategy::OneDay, 1}, {TStrategy::Week, 7}, {TStrategy::Days, 0},
                                         {TStrategy::DaysFromStart, 5}, {9, 0}};
    for (const auto& [type, days] : cases) {
        TStrategy s;
        s.Type = type;
        // Set for every type, though only DaysFromStart answers with it. A week is always 7, and 0
        // means no fixed length, as for Days, the unknown type 9 and a null strategy.
        s.DayCount = 5;
        EXPECT_EQ(StrategyCycleDays(&s), days) << type;
    }
}
