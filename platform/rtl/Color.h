#pragma once
#include <cstdint>

namespace rtl {

// The platform's 24-bit colour: red in bits 0-7, green in bits 8-15, blue in bits 16-23.
using TColor = std::uint32_t;

constexpr TColor RGBColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return red | (static_cast<TColor>(green) << 8) | (static_cast<TColor>(blue) << 16);
}

} // namespace rtl
