/*
 * Builds number and date conventions from a Qt locale. `FromLocale` picks the separators out of
 * the short date and time patterns first, because the pattern translation that follows needs them
 * to recognise which characters to replace by "/" and ":". `DefaultFormatSettings` hands out one
 * shared object for the whole process, while `ThreadFormatSettings` keeps a copy per thread and
 * rebuilds it when the default locale's name changes.
 */
#include "platform/rtl/FormatSettings.h"

#include <QLocale>

namespace rtl {

namespace {

// Skips quoted text, letters and spaces: "dd.MM.yyyy" gives '.', while "d 'de' MMMM" has no
// separator and gives the null character, for which `FromLocale` puts in a default.
QChar FirstSeparator(const QString& format)
{
    bool inQuote = false;
    for (QChar c : format) {
        if (c == '\'') {
            inQuote = !inQuote;
            continue;
        }
        if (!inQuote && !c.isLetter() && !c.isSpace())
            return c;
    }
    return QChar();
}

// Translates a Qt date or time pattern into the platform's pattern language.
QString FromQtPattern(const QString& qt, QChar dateSeparator, QChar timeSeparator)
{
    QString out;
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            out += '"' + literal + '"';
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < qt.size();) {
        const QChar c = qt[i];
        if (c == '\'') {
            const qsizetype end = qt.indexOf('\'', i + 1);
            if (end == i + 1) {
                literal += '\'';
                i += 2;
                continue;
            }
            // Without a closing quote the rest of the pattern is literal, and the loop ends.
            literal += qt.mid(i + 1, (end < 0 ? qt.size() : end) - i - 1);
            i = end < 0 ? qt.size() : end + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < qt.size() && qt[i + run] == c)
            ++run;
        const int n = static_cast<int>(run);
        switch (c.unicode()) {
        case 'd':
            flushLiteral();
            out += QString(std::min(n, 4), 'd');
            break;
        // Qt tells months (M) from minutes (m) by case; the target pattern uses "m" for months and
        // "n" for minutes.
        case 'M':
            flushLiteral();
            out += QString(std::min(n, 4), 'm');
            break;
        case 'y':
            flushLiteral();
            out += n == 2 ? "yy" : "yyyy";
            break;
        case 'h':
        case 'H':
            flushLiteral();
            out += n >= 2 ? "hh" : "h";
            break;
        case 'm':
            flushLiteral();
            out += n >= 2 ? "nn" : "n";
            break;
        case 's':
            flushLiteral();
            out += n >= 2 ? "ss" : "s";
            break;
        case 'z':
            flushLiteral();
            out += "zzz";
            break;
        case 'A':
        case 'a':
        case 'P':
        case 'p':
            flushLiteral();
            // "AP" arrives as two runs; only the A writes the marker, so it appears once.
            if (c.toUpper() == 'A')
                out += "AMPM";
            break;
        // The time zone is dropped; a space left before it at the end goes with the final trim.
        case 't':
            break;
        default:
            // The date separator is tested first, so it wins when both are the same character.
            // Callers pass a null character to switch a replacement off: time patterns do so for
            // dates, and the long date for both, which keeps its punctuation as written.
            if (c == dateSeparator && !dateSeparator.isNull()) {
                flushLiteral();
                out += QString(n, '/');
            } else if (c == timeSeparator && !timeSeparator.isNull()) {
                flushLiteral();
                out += QString(n, ':');
            } else if (c.isSpace() || c == ',' || c == '-' || c == '.') {
                flushLiteral();
                out += QString(n, c);
            } else {
                literal += QString(n, c);
            }
        }
        i += run;
    }
    flushLiteral();
    return out.trimmed();
}

} // namespace

FormatSettings FormatSettings::FromLocale(const QLocale& locale)
{
    FormatSettings fs;
    fs.DecimalSeparator = locale.decimalPoint().isEmpty() ? QChar('.') : locale.decimalPoint()[0];
    // The C locale groups no digits (as POSIX has it): a station without regional settings
    // writes 1440, never 1,440, which a reader used to the decimal comma takes for 1.44.
    if (locale.language() == QLocale::C)
        fs.ThousandSeparator = QChar();
    else
        fs.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar(',') : locale.groupSeparator()[0];
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    fs.DateSeparator = FirstSeparator(shortDate).isNull() ? QChar('/') : FirstSeparator(shortDate);
    fs.TimeSeparator = FirstSeparator(shortTime).isNull() ? QChar(':') : FirstSeparator(shortTime);
    // With a decimal comma, a comma could not also part the numbers of a list.
    fs.ListSeparator = fs.DecimalSeparator == ',' ? QChar(';') : QChar(',');
    fs.ShortDateFormat = FromQtPattern(shortDate, fs.DateSeparator, fs.TimeSeparator);
    fs.LongDateFormat = FromQtPattern(locale.dateFormat(QLocale::LongFormat), QChar(), QChar());
    fs.ShortTimeFormat = FromQtPattern(shortTime, QChar(), fs.TimeSeparator);
    fs.LongTimeFormat = FromQtPattern(longTime, QChar(), fs.TimeSeparator);
    fs.TimeAMString = locale.amText();
    fs.TimePMString = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        fs.ShortMonthNames[m - 1] = locale.monthName(m, QLocale::ShortFormat);
        fs.LongMonthNames[m - 1] = locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts from Monday
        fs.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        fs.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    return fs;
}

// Filled once, on the first call; later changes of the default locale do not reach it. Callers get
// the object itself, so a change made through the reference is seen by later callers.
FormatSettings& DefaultFormatSettings()
{
    static FormatSettings settings = FormatSettings::FromLocale(QLocale());
    return settings;
}

FormatSettings ThreadFormatSettings()
{
    thread_local QString cachedName;
    thread_local FormatSettings cached;
    const QLocale locale;
    // The key holds at least the '|', so it differs from the initial empty name and the first call
    // in a thread fills the cache.
    const QString name = locale.bcp47Name() + '|' + locale.name();
    if (name != cachedName) {
        cached = FormatSettings::FromLocale(locale);
        cachedName = name;
    }
    return cached;
}

} // namespace rtl
