#pragma once
#include <QChar>
#include <QString>
#include <array>

class QLocale;

// Number and date conventions for the formatting and parsing functions. Date and time formats
// use the formatting patterns of `FormatDateTime`, in which "/" and ":" stand for the separators.
namespace rtl {

struct FormatSettings {
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    QChar ListSeparator = ',';
    QString ShortDateFormat = "M/d/yyyy";
    QString LongDateFormat = "dddd, MMMM d, yyyy";
    QString ShortTimeFormat = "h:nn AMPM";
    QString LongTimeFormat = "h:nn:ss AMPM";
    QString TimeAMString = "AM";
    QString TimePMString = "PM";
    std::array<QString, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<QString, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
    // Sunday first.
    std::array<QString, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<QString, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // A two-digit year is read into the century window that starts this many years before the
    // current year; 0 puts it in the current century.
    int TwoDigitYearCenturyWindow = 50;

    static FormatSettings FromLocale(const QLocale& locale);
};

// The program's settings, filled from the system locale on first use; tests replace them.
FormatSettings& DefaultFormatSettings();
// The settings of the calling thread's locale (the default QLocale), read at each call.
FormatSettings ThreadFormatSettings();

} // namespace rtl
