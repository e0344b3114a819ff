#pragma once
#include "platform/rtl/DateTime.h"

#include <QString>

#include <cstdint>

namespace rtl {
class TStringList;
}

// Small shared functions of the core: versions, months, weeks and case-free sorting.

// "Embed" for 2, "Auto" for 1; otherwise the version (the upper 16 bits, or the whole value when
// they are 0) divided by 100 with two decimals and a point, then "." and the build (the lower 16
// bits) when that is not 0.
QString FormatVersion(std::int32_t value);
// The days of a month (1 to 12) of a year.
int DaysInMonth(int year, int month);
// The Monday of the date's week (Monday to Sunday), at the same time of day.
rtl::TDateTime MondayOfWeek(rtl::TDateTime dateTime);
// Sorts by text with the letters A to Z compared without case, keeping each entry's object.
// A new entry goes in front of an equal one.
void SortStringsNoCase(rtl::TStringList& strings);
