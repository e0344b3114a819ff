/*
 * Holds the numbers shared by several synoptic sources in one place, so that the sender and the
 * receiver of a message, or two users of a text, cannot drift apart.
 */
#pragma once
#include "platform/sys/MessageTarget.h"
#include "platform/ui/Canvas.h"

#include <cstdint>

// The messages, text ids and timer values the picture frame and its objects share.

constexpr std::int32_t AlignBottomTextID = 2626;
constexpr std::int32_t AlignCenterTextID = 11023;
constexpr std::int32_t AlignLeftTextID = 2927;
constexpr std::int32_t AlignRightTextID = 2928;
constexpr std::int32_t AlignTopTextID = 2625;
constexpr std::int32_t CaptionTextID = 10191;
constexpr std::int32_t DebugLevel = 40;
constexpr std::int32_t NewSwitchTextID = 11026;
constexpr std::int32_t NoTextID = 21;
constexpr std::int32_t ObjectTypeTextID = 2617;
// Draws one vertically centred line and shows an ampersand as itself instead of underlining the
// next letter.
constexpr unsigned OneLine = ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX;
constexpr std::int32_t OrigIdTimerValue = 2;
constexpr std::int32_t RestTimerValue = 3;
// Window messages counted from WM_APP, the range left to applications; the offsets must stay
// distinct from one another.
constexpr unsigned WM_CLOSE_SIDE_PANEL = sys::WM_APP + 534;
constexpr unsigned WM_CONTENT_RECT = sys::WM_APP + 520;
constexpr unsigned WM_VIEW_HAS_CONTENT = sys::WM_APP + 532;
constexpr std::int32_t YesTextID = 20;
