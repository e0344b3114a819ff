#pragma once
#include <cstdint>

// Packed versions (server, protocol, device): major x 65536 + minor, compared as unsigned numbers,
// so 146.16 is MakeServerVersion(146, 16).

constexpr std::uint32_t MakeServerVersion(std::uint32_t major, std::uint32_t minor)
{
    return ((major & 0xFFFFu) << 16) | (minor & 0xFFFFu);
}

constexpr bool VersionLess(std::uint32_t a, std::uint32_t b) { return a < b; }
constexpr bool VersionAtLeast(std::uint32_t a, std::uint32_t b) { return a >= b; }
