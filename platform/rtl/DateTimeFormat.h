#pragma once
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>

// Date-time text with the platform's pattern language (letters are case-insensitive):
//   c        short date, then the long time unless the time is midnight exactly
//   d dd     day, dd with a leading zero; ddd/dddd short/long day name;
//            ddddd short date format, dddddd long date format
//   m mm     month (mmm/mmmm short/long name), or minutes right after an h or hh
//   yy yyyy  two-digit or four-digit year
//   h hh     hour (12-hour when the pattern holds an AM/PM marker)
//   n nn s ss minutes, seconds; z zzz milliseconds; t tt short/long time format
//   am/pm a/p  the marker in the case written; ampm the settings' AM and PM texts
//   / :      the date and time separators; text in single or double quotes is copied
// An empty pattern works as "c". A value that is not a date raises EConvertError.
namespace rtl {

QString FormatDateTime(const QString& pattern, TDateTime value, const FormatSettings& fs = DefaultFormatSettings());
QString DateTimeToStr(TDateTime value, const FormatSettings& fs = DefaultFormatSettings());
QString DateToStr(TDateTime value, const FormatSettings& fs = DefaultFormatSettings());
QString TimeToStr(TDateTime value, const FormatSettings& fs = DefaultFormatSettings());

// Dates are numbers in the order of the short date format, joined by the date separator: three
// numbers, or day and month of the current year. A two-digit year falls in the settings' century
// window. Times are hours, minutes and optional seconds and milliseconds joined by the time
// separator (milliseconds after the decimal separator), with an optional AM/PM marker, which
// also allows the hour alone. Blanks around the text are ignored. Failures raise EConvertError
// "'text' is not a valid date and time" (date, time).
TDateTime StrToDateTime(const QString& text, const FormatSettings& fs = DefaultFormatSettings());
// A text read as a date the way a text variant converts to one, which is more lenient than
// StrToDateTime: the date parts may be separated by blanks, "/", "-", ".", "," or the date
// separator, and the month may be written as a name (long or short, of the settings or English,
// in any case) anywhere among them. With a month name the two numbers are day and year: a year
// of more than two digits shows itself, else the short date format's order tells. Without one,
// three numbers take the order of the short date format unless the first has more than two
// digits (year first); two are day and month of the current year. A time (hours and minutes
// joined by ":" or the time separator, optional seconds, milliseconds and AM/PM marker) may stand
// before or after the date, or alone.
bool TryVariantTextToDateTime(const QString& text, TDateTime& value, const FormatSettings& fs = DefaultFormatSettings());
TDateTime StrToDate(const QString& text, const FormatSettings& fs = DefaultFormatSettings());
TDateTime StrToTime(const QString& text, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToDateTime(const QString& text, TDateTime& value, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToDate(const QString& text, TDateTime& value, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToTime(const QString& text, TDateTime& value, const FormatSettings& fs = DefaultFormatSettings());

} // namespace rtl
