#pragma once
#include "apps/strategy/Strategy.h"

// The content types the strategy editor treats apart, and a strategy's value type: the content
// type of its ParDataType + 1, wrapping to 0 after 48.
namespace strategy_content {
constexpr int Variant = 23;
constexpr int Binary = 43;
constexpr int Enumeration = 44;
constexpr int Colour = 46;
} // namespace strategy_content

inline int StrategyValueType(const TStrategy& strategy)
{
    return (strategy.ParDataType + 1) % 49;
}
