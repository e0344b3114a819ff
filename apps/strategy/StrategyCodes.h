#pragma once
#include <cstdint>

// The numbers the strategy group, its factory, its editor and its history share.

// The server's group definition of a strategy.
constexpr std::uint32_t StrategyGroupDef = 258;
// The type class of a target parameter that takes one of a list of values.
constexpr std::uint16_t VariantClass = 0x11;
// The colour a strategy has when its target gives none: its partner's colour is chosen then.
constexpr std::uint32_t NoTargetColour = 0xFFFFFF;
constexpr std::int32_t OkTextID = 10110;
constexpr std::int32_t CancelTextID = 10111;
