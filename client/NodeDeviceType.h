#pragma once
#include <cstdint>

class TVuskClient;

// The device type of the node at `nodeAddress` on terminal `terminal` of the session's terminal
// list; 0xFFFF when the terminal or the node is not there.
std::uint16_t GetNodeDeviceType(const TVuskClient* session, std::uint32_t terminal, std::uint16_t nodeAddress);
