#pragma once
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>

// Date texts that servers of the legacy kind write in their own regional format.

// The date format of a server, derived from its text for 31 December 2000 (day, month and year
// found by the first "31", "12" or "dec" and "2000"): "d-M-yyyy h:mm", "M/d/yyyy h:mm",
// "yyyy-M-d h:mm" and the like, with "MMM" for a month name and the server's separator ("-" or
// "/"). Empty when neither "12" nor "dec" occurs.
QString DetectDateFormat(const QString& text);

// Reads a server's date text with a format of DetectDateFormat, or day first when `format` is
// empty, against the locale's settings; a format with a month name reads the text the lenient
// way of a text variant. A text that does not convert is tried once more month first; false
// when that fails too, or for an empty text.
bool ParseDateText(const QString& text, const QString& format, rtl::TDateTime& value,
                   const rtl::FormatSettings& locale = rtl::ThreadFormatSettings());
