/*
 * Checks the lists from which a user picks a strategy value: parameter codes, enumeration items
 * and units with a prefix. The fill functions append items whose tag combines a kind with a
 * number, and ValuePickKind reads the kind back from the tag. Which items are offered depends on a
 * selection list, a table of choices and, for enumerations, the strategy's range; the selected
 * index is handed back through a reference.
 */
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyValuePicks.h"

#include <gtest/gtest.h>

namespace {
// Enabled codes in table order: not sorted by code, so the order shown is the table's.
const std::vector<TParCodeChoice> Codes = {
    {QStringLiteral("Off"), 3}, {QStringLiteral("Auto"), 1}, {QStringLiteral("Hand"), 7}, {QStringLiteral("Frost"), 12}};

// Takes the kind off each tag and leaves the bare code, so the cases can list plain numbers. This
// is valid only for items made by FillParCodePickList.
std::vector<std::uint32_t> Tags(const std::vector<TStrategyPickItem>& items)
{
    std::vector<std::uint32_t> tags;
    for (const TStrategyPickItem& item : items)
        tags.push_back(item.Tag - strategy_pick::ParCodeTag);
    return tags;
}
} // namespace

TEST(StrategyValuePicksTest, OfferedCodes)
{
    struct Case {
        // Entries count after the offset is subtracted: with offset 1000, entry 1007 names code 7,
        // while a bare 7 matches nothing. The entry 255, or 1255 with the offset, opens the whole
        // table.
        std::vector<std::uint16_t> selection;
        int offset;
        std::int32_t current;
        std::vector<std::uint32_t> offered;
        // Index into the offered items, not the code; -1 means the current value is not among
        // them.
        int selected;
    } cases[] = {
        {{255}, 0, 7, {3, 1, 7, 12}, 2},
        {{}, 0, 0, {}, -1},
        {{1007}, 1000, 0, {7}, -1},     // a variant's list names code 7 only
        {{1007}, 1000, 12, {7, 12}, 1}, // ... and the code the value holds
        {{7}, 1000, 0, {}, -1},         // without the variant offset the entry means nothing
        {{1255}, 1000, 3, {3, 1, 7, 12}, 0},
    };
    for (const Case& c : cases) {
        std::vector<TStrategyPickItem> items;
        int selected = -1;
        FillParCodePickList(items, c.selection, c.offset, selected, c.current, Codes);
        EXPECT_EQ(Tags(items), c.offered) << c.offset << " current " << c.current;
        EXPECT_EQ(selected, c.selected) << c.offset << " current " << c.current;
    }
    // The list already holds an item, so new ones follow it and "Auto", second in the table, lands
    // at index 2.
    std::vector<TStrategyPickItem> items{{QStringLiteral("x"), 0}};
    int selected = 0;
    FillParCodePickList(items, {255}, 0, selected, 1, Codes);
    EXPECT_EQ(selected, 0); // an earlier selection stands
    EXPECT_EQ(items.at(2).Text, "Auto");
}

TEST(StrategyValuePicksTest, CodesByName)
{
    EXPECT_EQ(FindParCodeByName({255}, 0, QStringLiteral("hAnD"), Codes), 7);
    EXPECT_EQ(FindParCodeByName({1012}, 1000, QStringLiteral("FROST"), Codes), 12);
    // "Hand" is in the table, but the selection names only code 12, so the name is not accepted.
    EXPECT_EQ(FindParCodeByName({1012}, 1000, QStringLiteral("Hand"), Codes), std::nullopt);
    EXPECT_EQ(FindParCodeByName({255}, 0, QStringLiteral("Sometimes"), Codes), std::nullopt);
    // The two functions undo each other: parameter code 3 is carried in a value as NaN code 31.
    EXPECT_EQ(NanCodeOfParCode(3), 31u);
    EXPECT_EQ(ParCodeOfNanCode(31), 3);
}

TEST(StrategyValuePicksTest, EnumerationItemsWithinListAndRange)
{
    const std::vector<TEnumChoice> modes = {{QStringLiteral("Off"), 0},
                                            {QStringLiteral("Low"), 1},
                                            {QStringLiteral("High"), 2},
                                            {QStringLiteral("Boost"), 5}};
    TStrategy strategy;
    // This range runs from 1 to 5 and limits the items further, on top of the selection list.
    strategy.QuantityRanges.push_back({0, nullptr, 1, 5, 1});
    struct Case {
        // An empty list means no restriction here, whereas for parameter codes it offers nothing.
        // The value held, 2, is not added when the list leaves it out: {0, 1} offers only item 1
        // and selects nothing.
        std::vector<std::uint16_t> selection;
        std::vector<std::uint32_t> offered;
        int selected;
    } cases[] = {
        {{}, {1, 2, 5}, 1},        // "Off" lies below the range
        {{0, 2, 5}, {2, 5}, 0},
        {{0, 1}, {1}, -1},
    };
    for (const Case& c : cases) {
        std::vector<TStrategyPickItem> items;
        int selected = -1;
        FillEnumPickList(items, modes, c.selection, strategy, 2, selected);
        std::vector<std::uint32_t> offered;
        for (const TStrategyPickItem& item : items) {
            EXPECT_EQ(ValuePickKind(item.Tag), TValuePickKind::EnumItem);
            offered.push_back(item.Tag - strategy_pick::EnumItemTag);
        }
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(selected, c.selected);
    }
}

TEST(StrategyValuePicksTest, KindsOfItems)
{
    // A prefix item carries two numbers, the bit of the prefix times 256 and the quantity in the
    // low byte; it still counts as a quantity.
    const std::pair<std::uint32_t, TValuePickKind> cases[] = {
        {5, TValuePickKind::Other},
        {strategy_pick::EnumItemTag + 3, TValuePickKind::EnumItem},
        {strategy_pick::ParCodeTag + 3, TValuePickKind::ParCode},
        {strategy_pick::ParCodeTag, TValuePickKind::Other}, // code 0 is no code
        {strategy_pick::QuantityTag + 17, TValuePickKind::Quantity},
        {strategy_pick::PrefixTag + 13 * 256 + 17, TValuePickKind::Quantity},
        {0xA0000000, TValuePickKind::Other},
    };
    for (const auto& [tag, kind] : cases)
        EXPECT_EQ(ValuePickKind(tag), kind) << std::hex << tag;
}

TEST(StrategyValuePicksTest, UnitPrefixItemsFollowTheUnitsMask)
{
    // Milli (10^-3, bit 13), the unit itself (bit 16) and kilo (bit 19); bit 17 has no prefix.
    const std::uint32_t mask = (1u << 13) | (1u << 16) | (1u << 17) | (1u << 19) | (1u << 5);
    std::vector<TStrategyPickItem> items;
    AddUnitPrefixItems(mask, QStringLiteral("W"), 12, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Text, QStringLiteral("  mW"));
    // Bit 13 for milli goes above the low byte and quantity 12 within it, so both can be recovered
    // from the tag.
    EXPECT_EQ(items[0].Tag, strategy_pick::PrefixTag + 13 * 256 + 12);
    EXPECT_EQ(items[1].Text, QStringLiteral("  W"));
    EXPECT_EQ(items[1].Tag, strategy_pick::PrefixTag + 16 * 256 + 12);
    EXPECT_EQ(items[2].Text, QStringLiteral("  kW"));
    EXPECT_EQ(ValuePickKind(items[2].Tag), TValuePickKind::Quantity);
}
