#pragma once
#include <cstdint>

// The two leading payload bytes of every server message: the family letter, then the code.
// Read as a little-endian 16-bit word the letter is the low byte ('U'60 is 0x3C55).
using ScadaMessageID = std::uint16_t;

constexpr ScadaMessageID MakeScadaMessageID(char letter, std::uint8_t code)
{
    return static_cast<ScadaMessageID>(static_cast<std::uint8_t>(letter) | (code << 8));
}
