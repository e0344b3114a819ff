/*
 * Works out in which order a server writes day, month and year from one sample text, then uses
 * that pattern to read its other texts. The separator is looked up anew in each text, so detection
 * and parsing stay independent apart from the format string passed between them.
 */
#include "client/ServerDateTexts.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

namespace {

QChar SeparatorOf(const QString& text)
{
    return text.contains(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('/');
}

QString Pattern(const QString& first, QChar separator, const QString& second, const QString& last)
{
    return first + separator + second + separator + last;
}

} // namespace

QString DetectDateFormat(const QString& text)
{
    // 1-based positions of the first occurrences, 0 when absent.
    const qsizetype p31 = text.indexOf(QLatin1String("31")) + 1;
    const qsizetype p12 = text.indexOf(QLatin1String("12")) + 1;
    const qsizetype p2000 = text.indexOf(QLatin1String("2000")) + 1;
    const qsizetype pdec = text.toLower().indexOf(QLatin1String("dec")) + 1;
    const QChar separator = SeparatorOf(text);
    QString month;
    qsizetype pm = 0;
    if (p12 > 0) {
        month = QStringLiteral("M");
        pm = p12;
    } else if (pdec > 0) {
        month = QStringLiteral("MMM");
        pm = pdec;
    } else {
        return {};
    }
    // An absent "31" has position 0 and so counts as day first. With "12/31/2000" the month is at
    // 1, the day at 4 and the year at 7, so neither test holds and the result is M/d/yyyy h:mm.
    if (p31 < pm)
        return Pattern(QStringLiteral("d"), separator, month, QStringLiteral("yyyy h:mm"));
    if (p2000 < pm)
        return Pattern(QStringLiteral("yyyy"), separator, month, QStringLiteral("d h:mm"));
    return Pattern(month, separator, QStringLiteral("d"), QStringLiteral("yyyy h:mm"));
}

bool ParseDateText(const QString& text, const QString& format, rtl::TDateTime& value,
                   const rtl::FormatSettings& locale)
{
    if (text.isEmpty())
        return false;
    const QChar separator = SeparatorOf(text);
    rtl::FormatSettings fs = locale;
    fs.DateSeparator = separator;
    fs.ShortDateFormat =
        format.isEmpty() ? Pattern(QStringLiteral("d"), separator, QStringLiteral("M"), QStringLiteral("yyyy h:mm"))
                         : format;
    try {
        // A month name needs the lenient reading, with the locale's own conventions and names.
        if (format.contains(QLatin1String("MMM")))
            value = rtl::Variant(text).ToDateTime(locale);
        else
            value = rtl::StrToDateTime(text, fs);
        return true;
    } catch (const rtl::EConvertError&) {
    } catch (const rtl::EVariantError&) {
    }
    // Reached only when the first reading threw; the second one reports failure by its result
    // instead of an exception.
    fs.ShortDateFormat = Pattern(QStringLiteral("M"), separator, QStringLiteral("d"), QStringLiteral("yyyy h:mm"));
    fs.DateSeparator = QLatin1Char('/');
    return rtl::TryStrToDateTime(text, value, fs);
}
