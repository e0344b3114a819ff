#include "app/core/ValueUtilities.h"

#include "app/core/CoreGlobals.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"

#include <algorithm>
#include <cmath>

namespace {

struct DurationUnit {
    QChar Letter;
    std::int32_t Factor;
};

// Counts of the leading units, each before its letter and added when above 0, then the last unit
// as the rest of the text (before its letter when present).
std::int32_t ParseDuration(const QString& input, std::initializer_list<DurationUnit> leading, QChar lastLetter)
{
    if (input.isEmpty())
        return -1;
    QString text = input.toLower();
    std::int32_t whole = 0;
    if (rtl::TryStrToInt(text, whole))
        return whole;
    std::int32_t result = -1;
    for (const DurationUnit& unit : leading) {
        const qsizetype at = text.indexOf(unit.Letter);
        if (at < 0)
            continue;
        const std::int32_t count = rtl::StrToIntDef(text.left(at), 0);
        if (count > 0)
            result = count * unit.Factor + std::max(result, 0);
        text = text.mid(at + 1);
    }
    const qsizetype at = text.indexOf(lastLetter);
    const std::int32_t count = rtl::StrToIntDef(at < 0 ? text : text.left(at), -1);
    if (count > 0)
        result = result < 0 ? count : result + count;
    return result;
}

} // namespace

int CompareDouble(double x, double y)
{
    if (x > y)
        return 1;
    if (x < y)
        return -1;
    return 0;
}

int CheckStateToTriValue(Qt::CheckState state)
{
    switch (state) {
    case Qt::Unchecked:
        return -1;
    case Qt::Checked:
        return 1;
    default:
        return 0;
    }
}

Qt::CheckState TriValueToCheckState(int value)
{
    return value == -1 ? Qt::Unchecked : (value == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

std::uint32_t GetSecondsPart(std::uint32_t seconds, int part)
{
    switch (part) {
    case 0:
        return seconds / 86400;
    case 1:
        return seconds % 86400 / 3600;
    case 2:
        return seconds % 3600 / 60;
    case 3:
        return seconds % 60;
    default:
        return 0;
    }
}

std::int32_t GetMinutesPart(int part, double minutes)
{
    const auto days = static_cast<std::int32_t>(std::trunc(minutes / 1440));
    const auto rest = static_cast<std::int32_t>(std::trunc(minutes - 1440.0 * days));
    switch (part) {
    case 0:
        return days;
    case 1:
        return rest / 60;
    case 2:
        return rest % 60;
    default:
        return 0;
    }
}

std::int32_t ParseDurationMinutes(const QString& text)
{
    return ParseDuration(text, {{QLatin1Char('d'), 1440}, {QLatin1Char('h'), 60}}, QLatin1Char('m'));
}

std::int32_t ParseDurationSeconds(const QString& text)
{
    return ParseDuration(text, {{QLatin1Char('d'), 86400}, {QLatin1Char('h'), 3600}, {QLatin1Char('m'), 60}},
                         QLatin1Char('s'));
}

QString FormatRelativeDateTime(rtl::TDateTime value)
{
    const auto days = static_cast<std::int64_t>(std::trunc(rtl::Date())) - static_cast<std::int64_t>(std::trunc(value));
    // RelativeDayNames run from the day before yesterday (n = 2) to the day after tomorrow (n = -2).
    if (days == 0)
        return rtl::TimeToStr(value);
    if (days >= -2 && days <= 2)
        return RelativeDayNames[2 - days] + QLatin1Char(' ') + rtl::TimeToStr(value);
    return rtl::DateTimeToStr(value);
}

QString GetDayName(int day)
{
    return CoreText(10074 + (day + 1) % 7);
}

QString GetSeparatorText(QChar separator)
{
    if (separator == QLatin1Char(';'))
        return CoreText(2455);
    if (separator.unicode() == 0)
        return CoreText(2453);
    return QString();
}

QString GetQuantityFallbackName(std::int32_t quantity)
{
    if (quantity == 59)
        return CoreText(2497);
    if (quantity == 0)
        return CoreText(2453);
    return QString();
}

void ParseQuotedField(const QString& line, int& position, QString& field, bool& more)
{
    const QChar quote = QLatin1Char('"');
    const QChar separator = QLatin1Char(';');
    const int length = static_cast<int>(line.size());
    int start = position;
    bool quoted = false;
    int count = 0;
    // How many characters the field holds once read; -1 while it has taken none, which leaves
    // the caller's field as it was. It is cut from the line once, at the end.
    int taken = -1;
    bool going = true;
    while (going && position < length) {
        const int i = position;
        const QChar c = line[i];
        position = i + 1;
        // Only the field's first character opens it: a quote right after the opening one is
        // text, so a field whose text begins with a quote (a quoted host list) reads back whole.
        if (!quoted && i == start && c == quote) {
            start = i + 1;
            quoted = true;
        } else {
            ++count;
            if (!quoted) {
                if (c == separator)
                    going = false;
                else
                    taken = count;
                continue;
            }
        }
        // Inside quotes (the opening quote included): a quote at or next to the end of the line,
        // or before a separator, closes the field; any other quote stays in it.
        if (c == quote && (i >= length - 2 || line[i + 1] == separator))
            going = false;
        else
            taken = count;
    }
    if (taken >= 0)
        field = line.mid(start, taken);
    if (quoted && position < length - 1)
        ++position;
    if (position == length && field.isEmpty())
        more = false;
}

rtl::TColor WavelengthToColor(std::uint32_t wavelength)
{
    const double w = wavelength;
    double red = 0, green = 0, blue = 0;
    if (wavelength >= 380 && wavelength <= 439) {
        red = (440 - w) / 60;
        blue = 1;
    } else if (wavelength >= 440 && wavelength <= 489) {
        green = (w - 440) / 50;
        blue = 1;
    } else if (wavelength >= 490 && wavelength <= 509) {
        green = 1;
        blue = (510 - w) / 20;
    } else if (wavelength >= 510 && wavelength <= 579) {
        red = (w - 510) / 70;
        green = 1;
    } else if (wavelength >= 580 && wavelength <= 644) {
        red = 1;
        green = (645 - w) / 65;
    } else if (wavelength >= 645 && wavelength <= 780) {
        red = 1;
    }
    double intensity = 0;
    if (wavelength >= 380 && wavelength <= 419)
        intensity = 0.3 + 0.7 * (w - 380) / 40;
    else if (wavelength >= 420 && wavelength <= 700)
        intensity = 1;
    else if (wavelength >= 701 && wavelength <= 780)
        intensity = 0.3 + 0.7 * (780 - w) / 80;
    const auto channel = [intensity](double component) {
        return static_cast<std::uint8_t>(std::trunc(255 * component * intensity));
    };
    return rtl::RGBColor(channel(red), channel(green), channel(blue));
}

std::int32_t GetEffectiveUserLevel()
{
    std::int32_t level = CurrentUserSettings.DefaultUserLevel;
    if (level == -1)
        level = EffectiveUserLevel;
    return std::min(level, StationUserLevel);
}
