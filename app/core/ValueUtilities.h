#pragma once
#include "platform/rtl/Color.h"
#include "platform/rtl/DateTime.h"

#include <QString>
#include <Qt>

#include <cstdint>

// Free value and text functions shared by many parts.

// 1, -1 or 0 (equal, or either a NaN), for ascending sorts.
int CompareDouble(double x, double y);

// Three-valued settings: -1 off, 1 on, 0 undecided, as unchecked, checked and partly checked.
int CheckStateToTriValue(Qt::CheckState state);
Qt::CheckState TriValueToCheckState(int value);

// The days (part 0), hours (1), minutes (2) or seconds (3) of a number of seconds; 0 for other parts.
std::uint32_t GetSecondsPart(std::uint32_t seconds, int part);
// The days (part 0), hours (1) or minutes (2) of a number of minutes; 0 for other parts.
std::int32_t GetMinutesPart(int part, double minutes);
// "90", "1d2h30m", "2h", "45m" (letters without case) as minutes; -1 when nothing could be read.
std::int32_t ParseDurationMinutes(const QString& text);
// "75", "1d2h3m4s" as seconds; -1 when nothing could be read.
std::int32_t ParseDurationSeconds(const QString& text);

// The time for today, the word for (the day before) yesterday or (the day after) tomorrow and the
// time, else date and time.
QString FormatRelativeDateTime(rtl::TDateTime value);
// The name of a weekday, 0 Sunday to 6 Saturday.
QString GetDayName(int day);
// The name of the separator ";" or of none (character 0); empty for others.
QString GetSeparatorText(QChar separator);
// The name of a quantity that has no unit: "Number" for the plain number of quantity 59, "None"
// for quantity 0; empty for others.
QString GetQuantityFallbackName(std::int32_t quantity);

// Reads the next ";"-separated field of a line from `position`, without its enclosing double
// quotes. `field` is only assigned, so callers pass an empty one each time; `more` is cleared
// when the line is used up.
void ParseQuotedField(const QString& line, int& position, QString& field, bool& more);

// The colour of light of a wavelength in nanometres (black outside 380 to 780).
rtl::TColor WavelengthToColor(std::uint32_t wavelength);

// The level where nobody is logged in: the current user's default level (or the last announced
// one when he has none), at most the station's level.
std::int32_t GetEffectiveUserLevel();
