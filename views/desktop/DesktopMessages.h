#pragma once
#include "platform/sys/MessageTarget.h"

// The messages the desktop and its property form both answer.

constexpr unsigned WM_PANEL_COMMAND = sys::WM_APP + 402;
constexpr unsigned WM_VIEWER_LOCK = sys::WM_APP + 418;
