/*
 * Constants shared by the graph's sources, so that message numbers, content codes and record sizes
 * agree between them.
 */
#pragma once
#include "platform/sys/MessageTarget.h"

#include <cstddef>
#include <cstdint>

// The messages, value classes and record sizes the graph's parts share.

constexpr std::uint16_t BinaryClass = 0x06;
constexpr std::uint8_t BinaryContent = 43;
constexpr int BinaryMargin = 10;
constexpr std::uint8_t CursorCode = 12;
constexpr std::uint8_t EnumContent = 44;
constexpr int ErrorPopup = 3;
// Sample records start at this offset, and a shorter reply is dropped.
constexpr std::size_t SamplesHeader = 22;
// Times are counted in days, so an hour is 1/24.
constexpr double Hour = 1.0 / 24;
constexpr std::uint32_t IntervalOption = 0x02;
// An 8-byte time followed by an 8-byte value.
constexpr std::size_t NarrowRecord = 16;
constexpr sys::WParam PanelAppliedCode = 0x10001;
constexpr int PostDelayMs = 1000;
constexpr int RequestDelayMs = 500;
constexpr std::int32_t SetupLevel = 10;
constexpr std::uint16_t VariantClass = 0x11;
constexpr unsigned WM_CONFIG_PANEL = sys::WM_APP + 422;
constexpr unsigned WM_PANEL_APPLIED = sys::WM_APP + 402;
constexpr unsigned WM_VIEW_HAS_CONTENT = sys::WM_APP + 532;
