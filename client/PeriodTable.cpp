/*
 * Converts between calendar periods and table rows. PeriodLayout gives the row count and the start
 * of the first period; PeriodRowTime and PeriodRowIndex then map rows to times and back, and need
 * that same start and kind to agree with it.
 */
#include "client/PeriodTable.h"

#include "foundation/DateHelpers.h"

#include <cmath>

namespace {

std::int64_t Days(rtl::TDateTime t)
{
    // Drops the time of day: 23:30 on the last day still counts as that day.
    return static_cast<std::int64_t>(std::trunc(t));
}

std::int64_t MondayOf(std::int64_t day)
{
    // DayOfWeek runs from 1 for Sunday to 7 for Saturday, so Monday gives (2 + 5) % 7 = 0 days
    // back and Sunday (1 + 5) % 7 = 6.
    return day - (rtl::DayOfWeek(static_cast<double>(day)) + 5) % 7;
}

// Periods touched from a to b, both counted (0 or less when b lies before a).
std::int64_t Spanned(std::uint32_t kind, std::int64_t a, std::int64_t b)
{
    const double da = static_cast<double>(a);
    const double db = static_cast<double>(b);
    switch (kind) {
    case 2:
        return (MondayOf(b) - MondayOf(a)) / 7 + 1;
    case 3:
        // November 2023 to February 2024: 12 * 1 + 2 - 11 + 1 = 4 months.
        return 12 * std::int64_t(YearOf(db) - YearOf(da)) + MonthOf(db) - MonthOf(da) + 1;
    case 4:
        // (month - 1) / 3 numbers the quarters 0 to 3. November 2023 to February 2024: 4 * 1 + 0 -
        // 3 + 1 = 2.
        return 4 * std::int64_t(YearOf(db) - YearOf(da)) + (MonthOf(db) - 1) / 3 - (MonthOf(da) - 1) / 3 + 1;
    default:
        return YearOf(db) - YearOf(da) + 1;
    }
}

} // namespace

TPeriodLayout PeriodLayout(std::uint32_t kind, rtl::TDateTime start, rtl::TDateTime end)
{
    const std::int64_t b = Days(start);
    const std::int64_t e = Days(end);
    const double db = static_cast<double>(b);
    TPeriodLayout layout;
    switch (kind) {
    case 0:
        // Whole days are counted, so equal start and end days give 24 rows.
        layout = {(e - b + 1) * 24, db};
        break;
    case 1:
        layout = {e - b + 1, db};
        break;
    case 2:
        layout = {Spanned(2, b, e), static_cast<double>(StartOfWeek(db))};
        break;
    case 3:
        layout = {Spanned(3, b, e), static_cast<double>(StartOfMonth(db))};
        break;
    case 4:
        layout = {Spanned(4, b, e), static_cast<double>(StartOfQuarter(db))};
        break;
    default:
        layout = {Spanned(5, b, e), static_cast<double>(StartOfYear(db))};
        break;
    }
    // A start on day 10 and an end on day 5 give 5 - 10 + 1 = -4 days, which becomes 0 rows.
    if (layout.Count < 0)
        layout.Count = 0;
    return layout;
}

rtl::TDateTime PeriodRowTime(std::uint32_t kind, rtl::TDateTime first, std::int64_t i)
{
    const int n = static_cast<int>(i);
    switch (kind) {
    case 0:
        return first + static_cast<double>(i) / 24.0;
    case 1:
        return first + static_cast<double>(i);
    case 2:
        return first + 7.0 * static_cast<double>(i);
    case 3:
        return StartOfMonthOffset(n, first);
    case 4:
        return StartOfQuarterOffset(n, first);
    default:
        return rtl::EncodeDate(YearOf(first) + n, 1, 1);
    }
}

std::int64_t PeriodRowIndex(std::uint32_t kind, rtl::TDateTime first, rtl::TDateTime x)
{
    switch (kind) {
    case 0:
        // One second is added before truncating, because i / 24.0 is rarely exact in binary and a
        // row's own start could otherwise fall into the row before.
        return static_cast<std::int64_t>(std::trunc((x - first + 1.0 / 86400.0) * 24.0));
    case 1:
        return static_cast<std::int64_t>(std::trunc(x - first));
    case 5:
        return YearOf(x) - YearOf(first);
    default:
        return Spanned(kind, Days(first), Days(x)) - 1;
    }
}
