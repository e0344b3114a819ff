/*
 * Does the calendar arithmetic behind the report's period lists, defaults and titles. Dates are
 * day numbers, so adding 1 moves by a day and times are cut off where only the day matters. The
 * list functions, the index functions and EntryDate share one numbering: an index found for a date
 * must lead back to the entry that holds it, so their first and last days have to change together.
 */
#include "reports/report/ReportPeriods.h"

#include "app/core/VuskCore.h"
#include "foundation/DateHelpers.h"
#include "platform/rtl/CalendarInfo.h"
#include "platform/rtl/DateTimeFormat.h"
#include "reports/report/ReportTexts.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

double Day(double t)
{
    return std::trunc(t);
}

// The first day of the quarter that holds the date.
double QuarterStart(double t)
{
    return StartOfQuarter(t);
}

QString DateText(double t)
{
    return rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), t);
}

} // namespace

// An unknown kind leaves both dates at 0.
TPeriod DefaultPeriod(TPeriodKind kind, rtl::TDateTime today)
{
    today = Day(today);
    TPeriod p;
    switch (kind) {
    case PeriodDay:
        p = {today, today};
        break;
    case PeriodWeek: {
        const double s = StartOfWeek(today);
        // Monday to Friday propose the previous week, Saturday and Sunday the current one.
        p = s + 5 > today ? TPeriod{s - 7, s - 1} : TPeriod{s, s + 6};
        break;
    }
    case PeriodMonth: {
        const double s = StartOfMonth(today);
        // Up to the 21st the previous month is proposed, from the 22nd the current one. s + 32
        // lands in the next month whatever the month's length, so the day before that month's
        // start is the last day.
        p = s + 21 > today ? TPeriod{static_cast<double>(StartOfMonth(s - 1)), s - 1}
                           : TPeriod{s, StartOfMonth(s + 32) - 1.0};
        break;
    }
    case PeriodQuarter: {
        const double s = QuarterStart(today);
        // The current quarter is proposed from its 82nd day. A quarter has at most 92 days, so s +
        // 93 lies in the next one.
        p = s + 81 > today ? TPeriod{QuarterStart(s - 1), s - 1} : TPeriod{s, QuarterStart(s + 93) - 1};
        break;
    }
    case PeriodYear: {
        const double s = StartOfYear(today);
        // The current year is proposed from its 336th day, 2 December or, in a leap year, 1
        // December.
        p = s + 335 > today ? TPeriod{static_cast<double>(StartOfYear(s - 1)), s - 1}
                            : TPeriod{s, StartOfYear(s + 367) - 1.0};
        break;
    }
    }
    return p;
}

QStringList DayEntries(int year)
{
    QStringList entries;
    const double first = rtl::EncodeDate(year, 1, 1);
    const double end = rtl::EncodeDate(year + 1, 1, 1);
    for (double d = first; d < end; ++d)
        entries << DateText(d);
    return entries;
}

// Dates outside the year go to its first or last entry, so the result always fits DayEntries.
std::int32_t DayIndex(int year, rtl::TDateTime date)
{
    const double first = rtl::EncodeDate(year, 1, 1);
    const double last = rtl::EncodeDate(year, 12, 31);
    date = Day(date);
    if (date < first)
        return 0;
    if (date > last)
        return static_cast<std::int32_t>(last - first);
    return static_cast<std::int32_t>(date - first);
}

rtl::TDateTime FirstWeekMonday(int year)
{
    return StartOfWeek(rtl::EncodeDate(year, 1, 1));
}

QStringList WeekEntries(int year)
{
    const double first = FirstWeekMonday(year);
    const double end = StartOfWeek(rtl::EncodeDate(year, 12, 31)) + 7.0;
    // If 1 January still belongs to the old year's last week, that entry gets number 0 and the
    // following week is 1.
    int number = WeekOfYear(rtl::EncodeDate(year, 1, 1)) < 2 ? 1 : 0;
    QStringList entries;
    // Adding 100 and keeping two digits pads the number: 7 becomes 107 and then "07".
    for (double d = first; d < end; d += 7, ++number)
        entries << QStringLiteral("Wk ") + QString::number(number + 100).right(2) + QStringLiteral("  =>  ") +
                       DateText(d);
    return entries;
}

std::int32_t WeekIndex(int year, rtl::TDateTime date)
{
    const double first = FirstWeekMonday(year);
    const double end = StartOfWeek(rtl::EncodeDate(year, 12, 31)) + 7.0;
    // For 2026 the list runs from 29 December 2025 up to 4 January 2027, 371 days or 53 weeks, so
    // the last index is 52.
    const auto last = static_cast<std::int32_t>((end - first) / 7) - 1;
    date = Day(date);
    if (date < first)
        return 0;
    if (date >= end)
        return last;
    return static_cast<std::int32_t>((date - first) / 7);
}

QStringList MonthEntries()
{
    const rtl::LCID locale = VuskCore ? static_cast<rtl::LCID>(VuskCore->CurrentLCID()) : 0x0409;
    QStringList names;
    for (int m = 0; m < 12; ++m) {
        // MonthNameEnumProc delivers the name through this shared text. Without clearing it, a
        // failed read would repeat the previous month's name.
        MonthNameText().clear();
        QString name;
        if (rtl::ReadCalendarInfo(locale, rtl::CAL_SMONTHNAME1 + m, name))
            MonthNameEnumProc(name);
        name = MonthNameText();
        if (name.isEmpty())
            continue;
        if (name.size() >= 2)
            name[0] = name[0].toUpper();
        names << name;
    }
    return names;
}

// Month and quarter indexes are clamped, so -1 gives the first entry; day and week indexes are
// used as they come, and a year ignores its index.
rtl::TDateTime EntryDate(TPeriodKind kind, int year, std::int32_t index, bool until)
{
    switch (kind) {
    case PeriodDay:
        return rtl::EncodeDate(year, 1, 1) + index;
    case PeriodWeek:
        // Index 1 of 2026 gives Monday 5 January, or Sunday 11 January with until.
        return FirstWeekMonday(year) + 7.0 * index + (until ? 6 : 0);
    case PeriodMonth: {
        const int month = std::clamp(index, 0, 11) + 1;
        return rtl::EncodeDate(year, month, until ? rtl::MonthDays(year, month) : 1);
    }
    case PeriodQuarter: {
        const int q = std::clamp(index, 0, 3);
        if (!until)
            return rtl::EncodeDate(year, 3 * q + 1, 1);
        // The first and last quarters end on a 31st, March and December; the others end on 30 June
        // and 30 September.
        return rtl::EncodeDate(year, 3 * q + 3, q == 0 || q == 3 ? 31 : 30);
    }
    case PeriodYear:
        return until ? rtl::EncodeDate(year, 12, 31) : rtl::EncodeDate(year, 1, 1);
    }
    return 0;
}

std::uint32_t IntervalOfKind(TPeriodKind kind)
{
    switch (kind) {
    case PeriodDay: return 1;
    case PeriodWeek: return 2;
    case PeriodQuarter: return 4;
    case PeriodYear: return 5;
    // Months take this code, and so does an unknown kind.
    default: return 3;
    }
}

// Expects the start of a period: from the first of a month, the month steps land on a first again.
rtl::TDateTime NextPeriod(TPeriodKind kind, rtl::TDateTime date)
{
    switch (kind) {
    case PeriodDay: return date + 1;
    case PeriodWeek: return date + 7;
    case PeriodMonth: return rtl::IncMonth(date, 1);
    case PeriodQuarter: return rtl::IncMonth(date, 3);
    case PeriodYear: return rtl::IncMonth(date, 12);
    }
    return date + 1;
}

QString PeriodColumnHead(TPeriodKind kind, rtl::TDateTime date, const QStringList& months)
{
    int y = 0, m = 0, d = 0;
    rtl::DecodeDate(date, y, m, d);
    switch (kind) {
    case PeriodDay: return DateText(date);
    case PeriodWeek: return QStringLiteral("Wk ") + QString::number(WeekOfYear(date) + 100).right(2);
    // Falls back to the month's number when the list has no name for it, as with an empty list.
    case PeriodMonth: return (m - 1 < months.size() ? months[m - 1] : QString::number(m)) + QLatin1Char(' ') +
                             QString::number(y);
    case PeriodYear: return QString::number(y);
    default: return QString();
    }
}

QString PeriodTitleText(TPeriodKind kind, rtl::TDateTime from, rtl::TDateTime until)
{
    // A week number or a quarter alone does not say which year's: those name their days.
    const bool byHead = kind == PeriodDay || kind == PeriodMonth || kind == PeriodYear;
    // The names are read from the locale only for months, the one kind whose head uses them.
    const QStringList months = kind == PeriodMonth ? MonthEntries() : QStringList();
    const QString first = byHead ? PeriodColumnHead(kind, from, months) : DateText(from);
    const QString last = byHead ? PeriodColumnHead(kind, until, months) : DateText(until);
    // Equal heads are written once, so 1 to 30 November 2026 as a month period gives a single
    // name.
    return first == last ? first : first + QStringLiteral(" - ") + last;
}

} // namespace report
