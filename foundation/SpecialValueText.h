#pragma once
#include "platform/rtl/Color.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <cstdint>

// Display texts of the special raw words (IO and CAN addresses, references, links, segment
// functions, times of day, dates, durations, colours), given the raw word the content handler
// took out of the value. Words without a meaning give the fixed texts "NC", "-" or "[nan]".

QString IO16Text(std::uint16_t w);
QString IO32Text(std::uint32_t w);
QString CanAddressText(std::uint16_t a);
QString SegmentFunctionText(std::uint16_t w);
// Without `full` only the parameter number; with it fourth.third.number.
QString RefLocalText(std::uint32_t r, bool full);
QString RefRemoteText(std::uint32_t r, std::uint16_t address, bool full = true);
QString LinkLocalText(std::uint16_t target, std::uint32_t source, bool full = true);
// `link` is the TLinkLocal48 part (target in bits 0..15, source in bits 16..47).
QString LinkRemoteText(std::uint64_t link, std::uint16_t address, bool full = true);
QString LinkParNumText(std::uint16_t w);
// hh:mm of a word hours x 100 + minutes.
QString Time16Text(std::uint16_t w);
// The short date of day number w + 36527 (day 0 = 2000-01-02).
QString Date16Text(std::uint16_t w, const rtl::FormatSettings& fs = rtl::ThreadFormatSettings());

enum class DurationUnit { Seconds, Minutes };
// The largest two units of the duration, rounded half up into the smaller of the two.
QString DurationText(std::uint32_t v, DurationUnit unit);
QString Color16Text(std::uint16_t w);

std::uint16_t TColorToColor16(rtl::TColor c);
// A palette word gives the palette entry's colour; without one, a colour made from the id bits.
rtl::TColor Color16ToTColor(std::uint16_t w);
