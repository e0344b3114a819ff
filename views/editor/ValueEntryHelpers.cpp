/*
 * Turns text typed by an operator into numbers, and quantity choice codes into their parts. The
 * readers that take format settings go through CleanNumberText, which removes well-placed
 * thousands separators or refuses the text, and then convert the result; ReadWholeNumber does not,
 * so it accepts no separators. A refused text comes back as an empty optional.
 * DecodeQuantityChoice has to fill a TQuantityChoice before QuantityChoiceExponent can work out
 * its power of ten.
 */
#include "views/editor/ValueEntryHelpers.h"

#include "foundation/ValueDisplayFormat.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "views/editor/ValueEditConstants.h"

#include <cmath>

namespace {
// The prefix position that gives exponent 0; the exponent grows above it and turns negative below
// it.
constexpr std::int32_t NoPrefixPosition = 16;

// Where the whole part of a number text ends: at the decimal separator, an exponent or the end.
int WholePartEnd(const QString& text, int from, QChar decimal)
{
    int i = from;
    while (i < text.size() && text[i] != decimal && text[i] != QLatin1Char('e') && text[i] != QLatin1Char('E'))
        ++i;
    return i;
}

// True when the separators of text[from, to) stand between groups of three digits.
bool GroupsOfThree(const QString& text, int from, int to, QChar separator)
{
    // Digits since the last separator. The first group may have one to three, later ones exactly
    // three: with a comma, 1,234,567 passes while 1234,567 and 12,34 do not.
    int digits = 0;
    bool grouped = false;
    for (int i = from; i < to; ++i) {
        if (text[i] == separator) {
            if (digits == 0 || (grouped && digits != 3) || (!grouped && digits > 3))
                return false;
            grouped = true;
            digits = 0;
        } else {
            ++digits;
        }
    }
    return !grouped || digits == 3;
}
} // namespace

std::optional<QString> CleanNumberText(const QString& text, const rtl::FormatSettings& fs)
{
    const QString trimmed = text.trimmed();
    const QChar separator = fs.ThousandSeparator;
    if (separator.isNull() || separator == fs.DecimalSeparator || !trimmed.contains(separator))
        return trimmed;
    // The sign is skipped because GroupsOfThree counts every character that is no separator as a
    // digit: -123,456 would otherwise start with a group of four.
    const int start = !trimmed.isEmpty() && (trimmed[0] == QLatin1Char('-') || trimmed[0] == QLatin1Char('+')) ? 1 : 0;
    const int end = WholePartEnd(trimmed, start, fs.DecimalSeparator);
    // A separator in the fraction or the exponent refuses the whole text.
    if (trimmed.indexOf(separator, end) >= 0 || !GroupsOfThree(trimmed, start, end, separator))
        return std::nullopt;
    QString clean = trimmed;
    clean.remove(separator);
    return clean;
}

std::optional<double> ReadEnteredNumber(const QString& text, const rtl::FormatSettings& fs)
{
    const std::optional<QString> clean = CleanNumberText(text, fs);
    double value = 0;
    if (!clean || !rtl::TryStrToFloat(*clean, value, fs))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ReadEnteredInt64(const QString& text, const rtl::FormatSettings& fs)
{
    const std::optional<QString> clean = CleanNumberText(text, fs);
    bool ok = false;
    const qlonglong value = clean ? clean->toLongLong(&ok, 10) : 0;
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

std::optional<std::uint64_t> ReadEnteredUInt64(const QString& text, const rtl::FormatSettings& fs)
{
    const std::optional<QString> clean = CleanNumberText(text, fs);
    bool ok = false;
    // A leading minus is refused before the conversion and leaves ok false, so -0 gives no number
    // either.
    const qulonglong value = clean && !clean->startsWith(QLatin1Char('-')) ? clean->toULongLong(&ok, 10) : 0;
    return ok ? std::optional<std::uint64_t>(value) : std::nullopt;
}

std::optional<std::int32_t> ReadWholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<std::int32_t>(value) : std::nullopt;
}

// With low 10, value 5 and high 3, upper becomes 3 and the result is 10.
double ClampToRange(double low, double value, double high)
{
    const double upper = value > high ? high : value; // a high limit that is no number limits nothing
    return upper > low ? upper : low;                 // no number, or at or below low: low
}

std::int64_t RelTimeTextsToSeconds(const QString& days, const QString& hours, const QString& minutes,
                                   const QString& seconds)
{
    // Each part keeps its own sign and is widened to 64 bits before it is multiplied. The texts 1,
    // 2, a blank and 30 give 86400 + 7200 + 0 + 30 = 93630.
    const auto part = [](const QString& text) -> std::int64_t { return ReadWholeNumber(text).value_or(0); };
    return part(days) * 86400 + part(hours) * 3600 + part(minutes) * 60 + part(seconds);
}

bool HasUnitScaling(const TValueDisplayFormat& format)
{
    // A field that is no number compares unequal and so counts as scaling.
    return !(format.SystemFactor == 1.0) || !(format.SystemBias == 0.0) || !(format.ViewFactor == 1.0) ||
           !(format.ViewBias == 0.0);
}

void DecodeQuantityChoice(std::uint32_t code, TQuantityChoice& choice)
{
    // The quantity is the code's whole ten-thousands: quantities from 100 on keep their hundreds.
    choice.Quantity = static_cast<std::int32_t>(code / 10000);
    // Code 126912 holds quantity 12 and choice 2; its remainder 6912 is above 4999, so it has a
    // prefix, with position 1912 / 100 = 19 and dimension 12 / 10 = 1.
    choice.Choice = static_cast<std::int32_t>(code % 10);
    choice.PrefixPosition = static_cast<std::int32_t>(code % 5000 / 100);
    choice.Dimension = static_cast<std::int32_t>(code % 100 / 10);
    choice.HasPrefix = code % 10000 > 4999;
    choice.Overflow = code > 999999;
}

std::int32_t QuantityOfChoice(const TQuantityChoice& choice)
{
    return choice.Quantity;
}

std::int32_t QuantityChoiceExponent(const TQuantityChoice& choice)
{
    if (choice.Quantity == EnumQuantity || !choice.HasPrefix)
        return 0;
    // Position 19 with dimension 2 gives (19 - 16) * 2 = 6; position 13 with dimension 1 gives -3.
    return (choice.PrefixPosition - NoPrefixPosition) * choice.Dimension;
}
