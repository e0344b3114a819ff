#pragma once
#include <cstdint>

// The switch-time words that stand for sunrise and sunset in a strategy.

constexpr std::uint16_t SunriseWord = 0x8000;
constexpr std::uint16_t SunsetWord = 0x9000;
