// How strategies' chains of point lists are followed and counted, on records made here.
#include "devices/StrategyPointLists.h"

#include <gtest/gtest.h>

namespace {

std::vector<TPointListRecord> Lists16(std::initializer_list<std::pair<std::uint32_t, std::int32_t>> chain)
{
    std::vector<TPointListRecord> lists;
    for (const auto& [number, next] : chain)
        lists.push_back({PointList16Kind, number, next, 0, 0});
    return lists;
}

std::vector<std::int32_t> DataUses(const std::vector<TPointListRecord>& lists)
{
    std::vector<std::int32_t> uses;
    for (const TPointListRecord& list : lists)
        uses.push_back(list.DataUseCount);
    return uses;
}

std::vector<std::int32_t> ChainUses(const std::vector<TPointListRecord>& lists)
{
    std::vector<std::int32_t> uses;
    for (const TPointListRecord& list : lists)
        uses.push_back(list.ChainUseCount);
    return uses;
}

TEST(StrategyPointLists, ThePointTypeAndTheListVersionGiveTheKindOfList)
{
    struct Case {
        std::int32_t type;
        std::uint16_t version;
        std::uint32_t kind;
    };
    const Case cases[] = {
        {5, 426, PointList16Kind},  {7, 426, PointList16Kind},  {9, 427, PointList32Kind},
        {9, 426, PointList64Kind},  {20, 427, PointList32Kind}, {21, 426, PointList64Kind},
        {13, 427, PointList64Kind}, {1, 427, 0},                {47, 427, PointList16Kind},
        {48, 427, 0},               {-1, 427, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrategyPointKind(c.type, c.version), c.kind) << c.type << " " << c.version;
    EXPECT_EQ(PointListsNeeded(10), 3);
    EXPECT_EQ(PointListsNeeded(4), 1);
    EXPECT_EQ(PointListsNeeded(1), 1);
}

TEST(StrategyPointLists, ChainsCountDataAndLinkedListsAndStopWhenTheyLoop)
{
    // Ten points fill three lists; the fourth is only linked. A second strategy's three points
    // fall in the third list, which then holds data of two strategies. (The strategies of other
    // kinds make the four steps the first chain needs.)
    std::vector<TPointListRecord> lists = Lists16({{1, 2}, {2, 3}, {3, 4}, {4, 0}, {7, 0}});
    std::vector<TStrategyUsageRecord> strategies = {{PointList16Kind, 2, 1, 10}, {PointList16Kind, 3, 3, 3},
                                                    {PointList64Kind, 0, 1, 4}, {PointList64Kind, 1, 0, 4}};
    EXPECT_EQ(CountPointListUses(strategies, lists), 3);
    EXPECT_EQ(DataUses(lists), (std::vector<std::int32_t>{1, 1, 2, 0, 0}));
    EXPECT_EQ(ChainUses(lists), (std::vector<std::int32_t>{1, 1, 2, 2, 0}));

    // A chain that links back: as many steps as there are strategies, three here.
    lists = Lists16({{5, 6}, {6, 5}});
    strategies = {{PointList16Kind, 4, 5, 8}, {PointList64Kind, 0, 9, 4}, {PointList64Kind, 1, 0, 4}};
    EXPECT_EQ(CountPointListUses(strategies, lists), 2);
    EXPECT_EQ(DataUses(lists), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(ChainUses(lists), (std::vector<std::int32_t>{2, 1}));

    // Lists are found by kind and number, the first of a kind and number counting.
    lists = Lists16({{1, 0}, {1, 0}});
    lists.push_back({PointList32Kind, 1, 0, 0, 0});
    strategies = {{PointList16Kind, 0, 1, 4}};
    EXPECT_EQ(CountPointListUses(strategies, lists), 0);
    EXPECT_EQ(DataUses(lists), (std::vector<std::int32_t>{1, 0, 0}));
}

} // namespace
