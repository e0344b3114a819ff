#pragma once
#include <cstdint>

// The list compare result (-1, 0, 1) of two values by their order. Unlike a difference it never
// wraps, so it holds for numbers that span their whole range.
template <typename T>
constexpr std::int32_t CompareOrdered(T x, T y)
{
    return x < y ? -1 : (x > y ? 1 : 0);
}
