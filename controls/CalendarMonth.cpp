#include "controls/CalendarMonth.h"

namespace bkv::controls {

namespace {

int DaysOf(int year, int month)
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1] + (month == 2 && rtl::IsLeapYear(year) ? 1 : 0);
}

} // namespace

int WeekdayColumn(rtl::TDateTime date)
{
    // Indexed by the platform's weekday, Sunday 1 .. Saturday 7.
    constexpr int columns[] = {6, 0, 1, 2, 3, 4, 5};
    return columns[rtl::DayOfWeek(date) - 1];
}

void BuildMonth(TCalendarMonth& record, rtl::LCID localeId)
{
    const int month = record.Month;
    const int year = record.Year;
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        return;
    record.FirstDate = rtl::EncodeDate(year, month, 1);
    record.FirstDayIndex = WeekdayColumn(record.FirstDate);
    record.DaysInMonth = DaysOf(year, month);
    const int cells = record.DaysInMonth + record.FirstDayIndex;
    record.RowCount = static_cast<int>((cells + 2.5) / 7.0 + 1.0);
    for (int i = 0; i < record.RowCount; ++i)
        record.WeekNumbers[static_cast<std::size_t>(i)] = WeekOfYear(record.FirstDate + 7 * i);
    record.PrevMonthDays = month == 1 ? DaysOf(year - 1, 12) : DaysOf(year, month - 1);
    QString name;
    if (rtl::ReadCalendarInfo(localeId, rtl::CAL_SMONTHNAME1 + month - 1, name))
        record.Title = name + QLatin1Char(' ') + QString::number(year);
}

int WeekOfYear(rtl::TDateTime date)
{
    const rtl::TDateTime thursday = date - WeekdayColumn(date) + 3;
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(thursday, year, month, day);
    const rtl::TDateTime newYear = rtl::EncodeDate(year, 1, 1);
    const int n = static_cast<int>(thursday - newYear);
    return (n - WeekdayColumn(newYear) + 10) / 7;
}

} // namespace bkv::controls
