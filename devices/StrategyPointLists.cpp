/*
 * Links strategies to the point lists that hold their points. The point type and parameter list
 * version select a list kind, an index finds lists by kind and number, and CountPointListUses
 * follows each strategy's chain through it, adding to the counters in the caller's records.
 */
#include "devices/StrategyPointLists.h"

#include "model/ParValue3.h"

#include <algorithm>

namespace {

constexpr std::int32_t HighestPointType = 47;
constexpr std::uint16_t Own32BitPointsVersion = 427;

std::uint64_t Key(std::uint32_t kind, std::int32_t number)
{
    // The unsigned cast keeps a negative number's sign bits out of the kind in the upper half.
    return (std::uint64_t(kind) << 32) | static_cast<std::uint32_t>(number);
}

} // namespace

std::uint32_t StrategyPointKind(std::int32_t pointType, std::uint16_t parListVersion)
{
    if (pointType < 0 || pointType > HighestPointType)
        return 0;
    switch (bkv::parvalue::ContentTypeBitWidth(static_cast<unsigned>(pointType) + 1)) {
    case 48:
    case 64: return PointList64Kind;
    case 16: return PointList16Kind;
    // Version 426 still puts 32-bit points in 64-bit lists; 427 gives them their own kind.
    case 32: return parListVersion >= Own32BitPointsVersion ? PointList32Kind : PointList64Kind;
    default: return 0;
    }
}

TPointListIndex::TPointListIndex(std::vector<TPointListRecord>& lists) : lists(lists)
{
    positions.reserve(lists.size());
    // If two lists share kind and number, emplace keeps the first.
    for (std::size_t i = 0; i < lists.size(); ++i)
        positions.emplace(Key(lists[i].Kind, static_cast<std::int32_t>(lists[i].Number)), i);
}

TPointListRecord* TPointListIndex::Find(std::uint32_t kind, std::int32_t number) const
{
    // A negative number ends a chain.
    if (number < 0)
        return nullptr;
    const auto found = positions.find(Key(kind, number));
    return found == positions.end() ? nullptr : &lists[found->second];
}

void TPointListIndex::WalkChain(std::uint32_t kind, std::int32_t first, std::size_t maxSteps,
                                const std::function<void(TPointListRecord& list, std::size_t step)>& step) const
{
    TPointListRecord* list = Find(kind, first);
    // The step limit stops a chain that loops back on itself.
    for (std::size_t i = 0; list && i < maxSteps; ++i) {
        step(*list, i);
        list = Find(kind, list->NextList);
    }
}

std::int32_t CountPointListUses(const std::vector<TStrategyUsageRecord>& strategies,
                                std::vector<TPointListRecord>& lists)
{
    const TPointListIndex index(lists);
    std::size_t longest = 0;
    for (const TStrategyUsageRecord& strategy : strategies) {
        // Clamped before the cast, since a negative count would become a huge unsigned one.
        const auto filled = static_cast<std::size_t>(std::max(0, PointListsNeeded(strategy.PointCount)));
        index.WalkChain(strategy.Kind, strategy.FirstList, strategies.size(),
                        [&](TPointListRecord& list, std::size_t step) {
                            if (step < filled)
                                ++list.DataUseCount;
                            ++list.ChainUseCount;
                            longest = std::max(longest, step);
                        });
    }
    // The highest step counted from zero: a chain of three visited lists gives 2.
    return static_cast<std::int32_t>(longest);
}
