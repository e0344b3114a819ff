#include "foundation/DateHelpers.h"

using rtl::TDateTime;

namespace {

struct YMD {
    int year, month, day;
};

YMD DecodeYMD(TDateTime t)
{
    YMD d{};
    rtl::DecodeDate(t, d.year, d.month, d.day);
    return d;
}

// Monday 0 .. Sunday 6.
int MondayOffset(TDateTime t)
{
    return (rtl::DayOfWeek(t) + 5) % 7;
}

std::int32_t WholeDay(TDateTime t)
{
    return static_cast<std::int32_t>(t);
}

} // namespace

int YearOf(TDateTime t)
{
    return DecodeYMD(t).year;
}

int YearOfDate(TDateTime t)
{
    return YearOf(t);
}

int MonthOf(TDateTime t)
{
    return DecodeYMD(t).month;
}

std::int32_t StartOfWeek(TDateTime t)
{
    return WholeDay(t - MondayOffset(t));
}

std::int32_t StartOfMonth(TDateTime t)
{
    const YMD d = DecodeYMD(t);
    return WholeDay(rtl::EncodeDate(d.year, d.month, 1));
}

std::int32_t StartOfQuarter(TDateTime t)
{
    const YMD d = DecodeYMD(t);
    return WholeDay(rtl::EncodeDate(d.year, d.month - (d.month - 1) % 3, 1));
}

std::int32_t StartOfYear(TDateTime t)
{
    return WholeDay(rtl::EncodeDate(DecodeYMD(t).year, 1, 1));
}

std::int32_t StartOfMonthOffset(int n, TDateTime t)
{
    const YMD d = DecodeYMD(t);
    const int k = d.month + n - 1;
    return WholeDay(rtl::EncodeDate(d.year + k / 12, k % 12 + 1, 1));
}

std::int32_t StartOfQuarterOffset(int n, TDateTime t)
{
    const YMD d = DecodeYMD(StartOfQuarter(t));
    const int k = d.month + 3 * n - 1;
    return WholeDay(rtl::EncodeDate(d.year + k / 12, (k % 12) - (k % 12) % 3 + 1, 1));
}

std::int32_t StartOfYearOffset(int n, TDateTime t)
{
    return WholeDay(rtl::EncodeDate(DecodeYMD(t).year + n, 1, 1));
}

std::int32_t WeeksBetween(TDateTime last, TDateTime first)
{
    return (StartOfWeek(last) + 7 - StartOfWeek(first)) / 7;
}

std::int32_t MonthsBetween(TDateTime last, TDateTime first)
{
    const YMD l = DecodeYMD(last);
    const YMD f = DecodeYMD(first);
    return l.month + 12 * (l.year - f.year) - f.month + 1;
}

std::int32_t QuartersBetween(TDateTime last, TDateTime first)
{
    const YMD l = DecodeYMD(last);
    const YMD f = DecodeYMD(first);
    return 4 * (l.year - f.year) + (l.month - 1) / 3 - (f.month - 1) / 3 + 1;
}

std::int32_t YearsBetween(TDateTime last, TDateTime first)
{
    return YearOf(last) - YearOf(first) + 1;
}

int WeekOfYear(TDateTime t)
{
    const TDateTime thursday = t - MondayOffset(t) + 3;
    const TDateTime newYear = rtl::EncodeDate(YearOf(thursday), 1, 1);
    return (static_cast<int>(thursday - newYear) + 10 - MondayOffset(newYear)) / 7;
}

int DaysOfMonth(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return rtl::IsLeapYear(year) ? 29 : 28;
    default:
        return 28;
    }
}
