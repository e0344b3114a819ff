#pragma once
#include "platform/rtl/Color.h"

// The text colour of a value that is no longer current: its session lost its link. Every view
// greys such values alike.
constexpr rtl::TColor NotCurrentValueColor = 0x808080;
