#pragma once
#include "platform/rtl/Color.h"

// The colour that stands out against `color`: for a grey white up to level 127 and black above,
// for any other colour the same saturation and lightness with the hue turned half a circle.
rtl::TColor ComplementaryColor(rtl::TColor color);
