#pragma once
#include "platform/rtl/Color.h"

#include <cstdint>

// Graph series colours by index (black for a negative index): 18 colours in the long order,
// 12 in the short order.
rtl::TColor SeriesColor(std::int32_t n);
rtl::TColor SeriesColorShort(std::int32_t n);

// A colour to draw on `colour`: white or black on greys, otherwise the opposite hue at the same
// lightness and saturation, the middle channel stepped to 0 or the chroma.
rtl::TColor ContrastColor(rtl::TColor colour);
