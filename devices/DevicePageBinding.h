#pragma once
#include "platform/sys/MessageTarget.h"

#include <cstdint>

// What the set-up window's device pages share: the message that binds a page to a session
// (wParam) and a device entry (lParam, or none), and the level every device write needs.
constexpr unsigned WM_DEVICE_BINDING = sys::WM_APP + 407;
constexpr int DeviceWriteLevel = 30;
// "This needs the service level (30) or higher; nothing was sent."
constexpr std::int32_t DeviceWriteLevelTextID = 99660;
