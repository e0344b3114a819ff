/*
 * Splits byte texts into fields and converts between integers and decimal text with thousand
 * separators. The signed conversions rest on the unsigned ones: they deal with the sign themselves
 * and work on the magnitude in unsigned arithmetic.
 */
#include "foundation/TextSplitting.h"

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/FormatSettings.h"

std::unique_ptr<rtl::TStringList> SplitText(const QByteArray& text, char delimiter, bool stripQuotes)
{
    auto list = std::make_unique<rtl::TStringList>();
    if (text.isEmpty())
        return list;
    qsizetype start = 0;
    // The loop runs one step past the last byte, so the end of the text closes a field as a
    // delimiter does: "a,b," gives "a", "b" and an empty field.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != delimiter)
            continue;
        qsizetype first = start, last = i - 1;
        if (stripQuotes) {
            while (first <= last && text[first] == '"')
                ++first;
            while (last >= first && text[last] == '"')
                --last;
        }
        // An empty field, or one of quotes alone, leaves last below first.
        list->Add(last < first ? QString() : rtl::AnsiToString(text.mid(first, last - first + 1)));
        start = i + 1;
    }
    return list;
}

namespace {

// Reads digits and skipped separators; false on any other byte.
bool ReadDigits(const QByteArray& text, qsizetype from, std::uint64_t& value)
{
    const int separator = rtl::ThreadFormatSettings().ThousandSeparator.unicode();
    value = 0;
    // Separators are skipped wherever they stand, so "1,2,3" reads as 123 when the separator is a
    // comma.
    for (qsizetype i = from; i < text.size(); ++i) {
        const char b = text[i];
        if (b >= '0' && b <= '9')
            value = value * 10 + static_cast<std::uint64_t>(b - '0');
        else if (separator == 0 || static_cast<int>(static_cast<signed char>(b)) != separator)
            return false;
    }
    return true;
}

} // namespace

std::uint64_t TextToUInt64Def(const QByteArray& text, std::uint64_t defaultValue)
{
    if (text.isEmpty())
        return 0;
    if (text[0] == '-')
        return defaultValue;
    std::uint64_t value = 0;
    return ReadDigits(text, 0, value) ? value : defaultValue;
}

std::int64_t TextToInt64Def(const QByteArray& text, std::int64_t defaultValue)
{
    if (text.isEmpty())
        return 0;
    const bool negative = text[0] == '-';
    std::uint64_t value = 0;
    if (!ReadDigits(text, negative ? 1 : 0, value))
        return defaultValue;
    // Negating in unsigned arithmetic also covers the lowest value, whose magnitude does not fit a
    // signed 64-bit number.
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

QByteArray UInt64ToTextSep(std::uint64_t value)
{
    QByteArray digits = QByteArray::number(static_cast<qulonglong>(value));
    const QChar thousands = rtl::ThreadFormatSettings().ThousandSeparator;
    if (digits.size() < 4 || thousands.isNull())
        return digits;
    const QByteArray separator = rtl::StringToAnsi(QString(thousands));
    // Working from the right keeps the remaining positions valid: 1234567 gets separators at 4 and
    // then 1. Stopping before 0 keeps 123456 free of a leading one.
    for (qsizetype at = digits.size() - 3; at >= 1; at -= 3)
        digits.insert(at, separator);
    return digits;
}

QByteArray Int64ToTextSep(std::int64_t value)
{
    if (value >= 0)
        return UInt64ToTextSep(static_cast<std::uint64_t>(value));
    return '-' + UInt64ToTextSep(0 - static_cast<std::uint64_t>(value));
}

QByteArray ReplaceTextPart(const QByteArray& text, const QByteArray& find, const QByteArray& replacement)
{
    const qsizetype at = text.indexOf(find);
    // Searching for an empty text finds it at position 0, so it needs its own test or the
    // replacement would be put in front.
    if (at < 0 || find.isEmpty())
        return text;
    QByteArray result = text;
    result.replace(at, find.size(), replacement);
    return result;
}
