/*
 * Supplies the fixed format settings that the date and number tests share, so their results don't
 * depend on the machine's locale, along with a printer that makes QString values readable in test
 * failures.
 */
#pragma once
#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <ostream>

// GoogleTest finds this overload by argument lookup, so it has to sit in the same namespace as
// QString.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The two conventions the tests pin: Dutch (decimal comma, day-month-year) and US English.
inline rtl::FormatSettings DutchSettings()
{
    rtl::FormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    fs.DateSeparator = '-';
    fs.TimeSeparator = ':';
    fs.ShortDateFormat = "d-m-yyyy";
    fs.LongDateFormat = "dddd d mmmm yyyy";
    fs.ShortTimeFormat = "hh:nn";
    fs.LongTimeFormat = "hh:nn:ss";
    fs.TimeAMString = "a.m.";
    fs.TimePMString = "p.m.";
    fs.ShortMonthNames = {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"};
    fs.LongMonthNames = {"januari", "februari", "maart",     "april",   "mei",      "juni",
                         "juli",    "augustus", "september", "oktober", "november", "december"};
    // The week starts at Sunday here, so index 2 is Tuesday, "di".
    fs.ShortDayNames = {"zo", "ma", "di", "wo", "do", "vr", "za"};
    fs.LongDayNames = {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"};
    return fs;
}

inline rtl::FormatSettings EnglishSettings()
{
    rtl::FormatSettings fs; // the defaults are the US conventions
    // Overrides just the date and long time formats; the names and separators stay at their
    // defaults.
    fs.ShortDateFormat = "M/d/yyyy";
    fs.LongTimeFormat = "h:nn:ss AMPM";
    return fs;
}
