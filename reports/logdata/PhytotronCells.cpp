/*
 * Turns stamps, numbers and captions into the text of single table cells, each function working on
 * its arguments alone.
 */
#include "reports/logdata/PhytotronCells.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"

#include <cmath>

namespace phytotron {

// The remainder of the minute is taken off before formatting: stamp 119 becomes 60 and prints as
// minute 01.
QString FormatStampText(std::int32_t kind, ParStamp stamp, const rtl::FormatSettings& fs)
{
    static const QString patterns[] = {QStringLiteral("yyyy-mm-dd hh:nn"), QStringLiteral("yyyy-mm-dd"),
                                       QStringLiteral("hh:nn")};
    if (kind < 0 || kind > 2)
        return {};
    // Whole minutes: the seconds of a stamp never round a minute up.
    return rtl::FormatDateTime(patterns[kind], Seconds2000ToDateTime(stamp - stamp % 60), fs);
}

QString FormatColumnValue(const ExportNumberFormat& format, double value, const rtl::FormatSettings& fs)
{
    if (std::isnan(value))
        return {};
    // A FormatKind other than Exponent or Fixed falls through to the general form.
    const auto kind = format.FormatKind == ExportNumberFormat::Exponent ? rtl::TFloatFormat::ffExponent
                      : format.FormatKind == ExportNumberFormat::Fixed  ? rtl::TFloatFormat::ffFixed
                                                                        : rtl::TFloatFormat::ffGeneral;
    return rtl::FloatToStrF(value, kind, format.Precision, format.Digits, fs);
}

QString CellText(QString text)
{
    // Characters are replaced one for one in the function's own copy, so the length stays and a CR
    // LF pair becomes two blanks.
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

} // namespace phytotron
