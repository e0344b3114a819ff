#pragma once
#include <cstdint>

// The order of link and relation entries by their source parameter: group, then ParID, each by
// 32-bit subtraction.
inline std::int32_t Diff32(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b);
}

template <typename Entry>
std::int32_t CompareSourceKeys(const void* a, const void* b)
{
    const auto* x = static_cast<const Entry*>(a);
    const auto* y = static_cast<const Entry*>(b);
    if (const std::int32_t r = Diff32(x->Group, y->Group))
        return r;
    return Diff32(x->ParID, y->ParID);
}
