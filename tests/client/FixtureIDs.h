#pragma once
#include <cstdint>

// The record ids several client tests build their server answers around.

constexpr std::uint32_t Form = 70;
constexpr std::uint32_t Terminal = 4;
