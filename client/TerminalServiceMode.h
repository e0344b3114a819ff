#pragma once
#include <cstdint>

class TVuskClient;

// The service group of a terminal (definition 709, instance 1) holds in parameter 16 how many
// seconds the terminal stays in service mode.
constexpr std::uint32_t ServiceModeGroupDefinition = 709;
constexpr std::uint32_t ServiceModeParID = 16;

// How a request for service mode ended.
enum class TServiceModeResult {
    Done,
    NoServiceGroup, // the terminal has no service group to hold the time
    Refused,        // the server did not take the change
};

// Puts the terminal in service mode for `minutes` through one change set.
TServiceModeResult SetTerminalServiceMode(TVuskClient& session, std::uint16_t terminal, std::int32_t minutes);
