#pragma once
#include <cstdint>

// The few window messages the owner-drawn controls still see, with the platform's numbers.
namespace ui {

struct TMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

enum : std::uint32_t { WM_GETDLGCODE = 0x0087, WM_CHAR = 0x0102 };
enum : std::intptr_t { DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004, DLGC_WANTCHARS = 0x0080 };

} // namespace ui
