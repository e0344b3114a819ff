#pragma once
#include "platform/rtl/Color.h"
#include "platform/sys/MessageTarget.h"

#include <cstdint>

// What the set-up window's device pages share: the message that binds a page to a session
// (wParam) and a device entry (lParam, or none), the level every device write needs, the
// explorer's messages, the confirmation caption and the colour of the grids.
constexpr unsigned WM_DEVICE_BINDING = sys::WM_APP + 407;
constexpr int DeviceWriteLevel = 30;
// "This needs the service level (30) or higher; nothing was sent."
constexpr std::int32_t DeviceWriteLevelTextID = 99660;
// The window's word to its shown page whether the engineer sees it (wParam 1) or not (0): a page
// that asks its device again and again rests while it is not seen.
constexpr unsigned WM_PAGE_IN_SIGHT = sys::WM_APP + 516;
// The explorer's notices to the window and its pages (wParam says what changed).
constexpr unsigned WM_EXPLORER_NOTICE = sys::WM_APP + 402;
// Asks the main window for the explorer's root node.
constexpr unsigned WM_EXPLORER_ROOT = sys::WM_APP + 416;
// The caption of the pages' confirmation questions.
constexpr std::int16_t ConfirmCaptionTextID = 10113;
// The colour of the grids' fixed cells.
constexpr rtl::TColor GridFixedColor = 2080914;
