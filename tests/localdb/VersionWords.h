#pragma once
#include <cstdint>

// The version words the definition tests store and compare.

constexpr std::uint32_t V100 = 0x00640000;
constexpr std::uint32_t V110 = 0x006E0000;
constexpr std::uint32_t V113 = 0x00710000;
constexpr std::uint32_t V120 = 0x00780000;
