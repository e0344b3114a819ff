#pragma once
#include <QString>

#include <cstdint>

class QLocale;

// The day and month names of a Windows locale id, read by calendar-information type as the
// platform's calendar enumeration gives them. The names come from the Qt locale the id stands for;
// an id the table does not know reads nothing, so a caller keeps the names it had.
namespace rtl {

using LCID = std::uint32_t;

// Calendar-information types, in the platform's values; each names the first of a run:
// seven abbreviated day names Monday first, twelve full and twelve abbreviated month names.
enum : int {
    CAL_SABBREVDAYNAME1 = 14,
    CAL_SMONTHNAME1 = 21,
    CAL_SABBREVMONTHNAME1 = 34,
};

// The Qt locale of a Windows locale id; false (locale untouched) for an id not in the table.
bool LocaleFromLcid(LCID lcid, QLocale& locale);

// The text of one calendar-information type of the locale; false (text untouched) when the
// locale id or the type is not known.
bool ReadCalendarInfo(LCID lcid, int calType, QString& text);

} // namespace rtl
