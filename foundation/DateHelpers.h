#pragma once
#include "platform/rtl/DateTime.h"

#include <cstdint>

// Calendar helpers with which exports, reports and control applications cut a time range into
// periods. Weeks start on Monday. Period starts are whole day numbers on the date-time scale.

int YearOf(rtl::TDateTime t);
int YearOfDate(rtl::TDateTime t);
int MonthOf(rtl::TDateTime t);

std::int32_t StartOfWeek(rtl::TDateTime t);
std::int32_t StartOfMonth(rtl::TDateTime t);
std::int32_t StartOfQuarter(rtl::TDateTime t);
std::int32_t StartOfYear(rtl::TDateTime t);

// The first day of the n-th period after the one holding t (n >= 0).
std::int32_t StartOfMonthOffset(int n, rtl::TDateTime t);
std::int32_t StartOfQuarterOffset(int n, rtl::TDateTime t);
std::int32_t StartOfYearOffset(int n, rtl::TDateTime t);

// How many calendar periods the range first..last touches, both ends included.
std::int32_t WeeksBetween(rtl::TDateTime last, rtl::TDateTime first);
std::int32_t MonthsBetween(rtl::TDateTime last, rtl::TDateTime first);
std::int32_t QuartersBetween(rtl::TDateTime last, rtl::TDateTime first);
std::int32_t YearsBetween(rtl::TDateTime last, rtl::TDateTime first);

// ISO 8601 week number, 1..53.
int WeekOfYear(rtl::TDateTime t);
// Days of a month; a month number outside 1..12 gives 28.
int DaysOfMonth(int year, int month);
