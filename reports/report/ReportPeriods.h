#pragma once
#include "platform/rtl/DateTime.h"

#include <QStringList>

#include <cstdint>

namespace report {

// The period kinds of the report page's lists.
enum TPeriodKind : std::int32_t { PeriodDay = 0, PeriodWeek = 1, PeriodMonth = 2, PeriodQuarter = 3, PeriodYear = 4 };

struct TPeriod {
    rtl::TDateTime From = 0;
    rtl::TDateTime Until = 0;
};

// The period a kind proposes on `today`: the previous one early in the current period, else the
// current one.
TPeriod DefaultPeriod(TPeriodKind kind, rtl::TDateTime today);

// The entries of a year's day and week lists, and the index of a date in them.
QStringList DayEntries(int year);
std::int32_t DayIndex(int year, rtl::TDateTime date);
QStringList WeekEntries(int year);
std::int32_t WeekIndex(int year, rtl::TDateTime date);
// The Monday of the week of 1 January.
rtl::TDateTime FirstWeekMonday(int year);
// The twelve month names of the user's locale, first letters upper-case.
QStringList MonthEntries();

// The first (until false) or last day of entry `index` of a year's list of the kind.
rtl::TDateTime EntryDate(TPeriodKind kind, int year, std::int32_t index, bool until);
// The interval code of the logged-data request for a kind.
std::uint32_t IntervalOfKind(TPeriodKind kind);
// The start of the period after the one that starts at `date`.
rtl::TDateTime NextPeriod(TPeriodKind kind, rtl::TDateTime date);

// The head of a printed period column: the month's name and year, the year, the day or the week
// number; empty for a quarter. `months` are the names of MonthEntries.
QString PeriodColumnHead(TPeriodKind kind, rtl::TDateTime date, const QStringList& months);
// The period from..until as a report's title names it: "November 2026", "Oktober 2026 - November
// 2026", "2026", or the first and last day for weeks, quarters and a range of days.
QString PeriodTitleText(TPeriodKind kind, rtl::TDateTime from, rtl::TDateTime until);

} // namespace report
