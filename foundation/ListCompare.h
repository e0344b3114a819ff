#pragma once
#include "platform/rtl/Method.h"

#include <cstdint>

// Orders two list entries: negative when a goes first, positive when b does, 0 when equal.
using TListCompareMethod = rtl::TMethod<std::int32_t(void* a, void* b)>;
