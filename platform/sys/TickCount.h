#pragma once
#include <cstdint>

namespace sys {

// Milliseconds since an arbitrary start, in 32 bits: it wraps after about 49.7 days, so callers
// take differences in unsigned arithmetic (`later - earlier`). Under a `TestClock` it is the test
// clock's time.
std::uint32_t GetTickCount();

} // namespace sys
