#pragma once
#include <cstdint>

namespace rtl {

// The platform's rectangle: right and bottom lie just outside it.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

} // namespace rtl
