#pragma once
#include "platform/rtl/DateTime.h"

namespace rtl {

// The platform's scale runs backwards within a day before the epoch (-1.25 is 1899-12-29 06:00),
// so times are shifted, stepped and compared on a plain count of days (the day's number plus the
// time of day: -0.75 for the same moment) and turned back after.
double ToLinearDays(TDateTime value);
TDateTime FromLinearDays(double days);
// The moment of the nearest whole millisecond, as the value nearest to it: what DecodeDateTime
// reads, so that a file holds the moment and not the error a computed value carries. Not a
// number and values too far off to count in milliseconds come back unchanged.
TDateTime RoundToMillisecond(TDateTime value);

} // namespace rtl
