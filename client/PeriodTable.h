#pragma once
#include "platform/rtl/DateTime.h"

#include <cstdint>

// The calendar periods of a period table: hours, days, weeks (from Monday), months, quarters or
// years (kinds 0 to 5) between a start and an end day, both ends counted.
struct TPeriodLayout {
    std::int64_t Count = 0;   // number of rows; 0 when the end lies before the start
    rtl::TDateTime First = 0; // start of the first period
};

TPeriodLayout PeriodLayout(std::uint32_t kind, rtl::TDateTime start, rtl::TDateTime end);
// Start of row i.
rtl::TDateTime PeriodRowTime(std::uint32_t kind, rtl::TDateTime first, std::int64_t i);
// The row of time key x (negative or past the last row when it is outside).
std::int64_t PeriodRowIndex(std::uint32_t kind, rtl::TDateTime first, rtl::TDateTime x);
