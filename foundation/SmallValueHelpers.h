#pragma once
#include "platform/rtl/DateTime.h"

#include <cstdint>

// Time-of-day words (hours x 100 + minutes), three-state flags and version ranges.

// 0.0 for a word whose hours exceed 23 or whose minutes exceed 59.
rtl::TDateTime HhmmToTime(std::uint16_t word);
// Hours x 100 + minutes of the time of day, seconds dropped; 0 for a value that cannot be decoded.
std::uint16_t TimeToHhmm(rtl::TDateTime time);

// 1 yes, -1 no, anything else: not set, a default decides.
using TriState = std::int32_t;

void SetTriState(TriState& flag, bool value);
bool TriStateValue(TriState flag, bool defaultValue);
void AssignTriState(TriState& flag, TriState value);

// Version words hold the version x 100 in the high word and the build in the low word, so they
// order as unsigned numbers.
struct TVersionRange {
    std::uint32_t First = 0;
    std::uint32_t Last = 0;
};

bool VersionInRange(const TVersionRange& range, std::uint32_t version);
// Single unsigned comparisons: a build counts below any version step.
constexpr bool VersionGreater(std::uint32_t a, std::uint32_t b) { return a > b; }
constexpr bool VersionAtMost(std::uint32_t a, std::uint32_t b) { return a <= b; }
constexpr bool VersionRangeEquals(const TVersionRange& a, const TVersionRange& b)
{
    return a.First == b.First && a.Last == b.Last;
}

// The index after `index` in a cycle of 49 (0..48): index + 1, or 0 past the end. Turns a stored
// value type code into its content type.
constexpr std::int32_t NextCyclicIndex(std::int32_t index) { return index + 1 > 48 ? 0 : index + 1; }
