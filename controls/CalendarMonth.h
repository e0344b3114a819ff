#pragma once
#include "platform/rtl/CalendarInfo.h"
#include "platform/rtl/DateTime.h"

#include <QString>

#include <array>
#include <cstdint>

namespace bkv::controls {

// One month as the drop-down calendar shows it: weeks in rows, Monday first, with the ISO week
// number of each row and a localized title. A new record is all zero (Month 0: never filled).
struct TCalendarMonth {
    std::uint16_t Month = 0;
    std::uint16_t Year = 0;
    rtl::TDateTime FirstDate = 0;
    std::int32_t PrevMonthDays = 0;
    std::int32_t DaysInMonth = 0;
    // Grid column of the first day: Monday 0 .. Sunday 6.
    std::int32_t FirstDayIndex = 0;
    std::array<std::int32_t, 6> WeekNumbers{};
    // 5 or 6: at least three days of the next month always show.
    std::int32_t RowCount = 0;
    QString Title;
    // The year the month view shows; BuildMonth leaves it alone.
    std::uint16_t BrowseYear = 0;
};

// Grid column of a date's weekday: Monday 0 .. Sunday 6.
int WeekdayColumn(rtl::TDateTime date);

// Fills everything but BrowseYear from Month and Year; the title's month name is read for the
// locale id and stays as it was when the locale has no names. A month outside 1..12 or a year
// outside 1..9999 leaves the record as it is.
void BuildMonth(TCalendarMonth& record, rtl::LCID localeId);

// The ISO 8601 week number (1..53): week 1 holds the year's first Thursday.
int WeekOfYear(rtl::TDateTime date);

} // namespace bkv::controls
