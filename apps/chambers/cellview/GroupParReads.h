#pragma once
#include <cstdint>

class TImplScadaGroupItem;

// Reads of one parameter of a group for the chamber's graph pages. "Settled": the value is there
// and no change of it is pending; a value that is not valid (a NaN code) gives the default.

// The low 32 bits of the 64-bit integer value; else `fallback` truncated toward zero.
std::int32_t GetGroupParInt(TImplScadaGroupItem* group, std::uint32_t parID, bool& settled, double fallback);
// The value's double truncated toward zero; else `fallback` unchanged.
double GetGroupParIntAsDouble(TImplScadaGroupItem* group, std::uint32_t parID, bool& settled, double fallback);
// Whether the value is settled and valid and equals `value` as it stands and truncated.
bool IsParValueEqual(TImplScadaGroupItem* group, std::uint32_t parID, double value);
// Whether the value is there with no change of it pending (valid or not).
bool IsParSettled(TImplScadaGroupItem* group, std::uint32_t parID);
