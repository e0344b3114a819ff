#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// Point-list kinds: the segment function of the lists that hold a strategy's points, by width.
constexpr std::uint32_t PointList64Kind = 287;
constexpr std::uint32_t PointList16Kind = 288;
constexpr std::uint32_t PointList32Kind = 300;

// One strategy group of the point-list overview.
struct TStrategyUsageRecord {
    std::uint32_t Kind = 0;       // the kind of list its points go in; 0 for another point type
    std::uint32_t Index = 0;      // the strategy group's index
    std::int32_t FirstList = 0;   // number of the first list of its chain, 0 for none
    std::int32_t PointCount = 0;  // above 0
};

// One point-list group of the overview, with how the strategies use it.
struct TPointListRecord {
    std::uint32_t Kind = 0;
    std::uint32_t Number = 0;
    std::int32_t NextList = 0;
    std::int32_t DataUseCount = 0;  // strategies whose points reach into it
    std::int32_t ChainUseCount = 0; // strategies whose chain passes through it
};

// The kind of lists a strategy's points of that type fill; a 32-bit point took a 64-bit place
// before parameter-list version 427.
std::uint32_t StrategyPointKind(std::int32_t pointType, std::uint16_t parListVersion);

// Four points to a list.
constexpr std::int32_t PointListsNeeded(std::int32_t pointCount)
{
    return (pointCount + 3) / 4;
}

// The point lists by kind and number: the first list of a kind and number in list order, as a
// chain step finds it, without searching all lists.
class TPointListIndex {
public:
    explicit TPointListIndex(std::vector<TPointListRecord>& lists);

    TPointListRecord* Find(std::uint32_t kind, std::int32_t number) const;
    // Calls `step` for each list of the chain from `first` with its step number, at most
    // `maxSteps` times, so a chain that loops ends.
    void WalkChain(std::uint32_t kind, std::int32_t first, std::size_t maxSteps,
                   const std::function<void(TPointListRecord& list, std::size_t step)>& step) const;

private:
    std::vector<TPointListRecord>& lists;
    std::unordered_map<std::uint64_t, std::size_t> positions;
};

// Counts each list's data and chain uses over all strategies' chains; the result is the highest
// step reached by any chain (0 without any).
std::int32_t CountPointListUses(const std::vector<TStrategyUsageRecord>& strategies,
                                std::vector<TPointListRecord>& lists);
