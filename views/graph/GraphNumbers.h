#pragma once
#include <cstdint>

// Conversions of graph samples that must never trap on wild numbers from a server.

// A sample truncated toward zero to a 32-bit integer, saturated at the type's bounds (NaN: 0).
std::int32_t SaturatedInt32(double value);
// A sample truncated toward zero to 16 bits without sign, saturated (NaN: 0).
std::uint16_t SaturatedUInt16(double value);
// The value range of a line without samples: the quiet tagged NaN of code 1.
double GraphNoValue();
