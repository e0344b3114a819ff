#pragma once
#include "platform/rtl/Color.h"
#include "platform/sys/MessageTarget.h"

#include <cstdint>

// The messages, ids, levels and colours the alarm window, its frame, its configuration and its
// printed pages share.

// The frame tells the window of the mouse over a cell and of a click on it.
constexpr unsigned WM_FRAME_MOUSE_MOVE = sys::WM_APP + 511;
constexpr unsigned WM_FRAME_CLICK = sys::WM_APP + 512;
// Asks the main window to close a view.
constexpr unsigned WM_CLOSE_VIEW = sys::WM_APP + 504;

constexpr std::int32_t AlarmViewID = 21;
// The user right that shows the alarms.
constexpr int AlarmRight = 0;
// The session level from which the alarm set-up opens.
constexpr std::int32_t SetupLevel = 11;
// The line below each alarm row, on screen and on paper.
constexpr rtl::TColor SeparatorColor = 0x00C7D6D8;
