#pragma once
#include "platform/rtl/Color.h"

namespace ui {

// The RGB value of a colour: a system colour through the application's palette, any other colour
// as it is. A system index that names no colour gives black.
rtl::TColor ColorToRGB(rtl::TColor color);

} // namespace ui
