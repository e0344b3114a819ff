/*
 * Gives the table's parts one shared definition of the values they must agree on; the messages are
 * offsets from WM_APP and must stay distinct to be told apart.
 */
#pragma once
#include "platform/sys/MessageTarget.h"

#include <cstdint>

// The messages, kinds and popups the table's parts share.

constexpr std::int32_t DescriptionTextID = 2409;
constexpr int ErrorPopup = 3;
constexpr std::uint8_t GroupKind = 1;
constexpr int LevelIndent = 8;
constexpr std::int32_t ParIDSwitchLevel = 50;
constexpr std::int32_t StoredKind = 0;
constexpr unsigned WM_CONTENT_RECT = sys::WM_APP + 520;
constexpr unsigned WM_SIDE_PANEL = sys::WM_APP + 422;
constexpr unsigned WM_VIEW_HAS_CONTENT = sys::WM_APP + 532;
constexpr int WarningPopup = 2;
