/*
 * Converts between the text of a value field and the 16-bit words of the registers, for whole
 * numbers and floating types. Encoding checks the text against the type's row in Types, takes the
 * value's bit pattern and splits it with WordsOf; decoding joins the words with BitsOf and formats
 * them. The two directions are kept in step, so text from DecodeTransparentValue can be encoded
 * again.
 */
#include "devices/TransparentValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Indexed by the enum's number, so the rows must keep the order of TTransparentType.
constexpr TTransparentTypeInfo Types[TransparentTypeCount] = {
    {"unsigned short", 1, 0, 65535, false},
    {"short", 1, -32768, 32767, false},
    {"unsigned long", 2, 0, 4294967295.0, false},
    {"long", 2, -2147483648.0, 2147483647.0, false},
    {"float", 2, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), true},
    {"double", 4, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), true},
};

// 0x12345678 gives the words 0x5678, 0x1234, 0, 0.
TTransparentWords WordsOf(std::uint64_t bits)
{
    TTransparentWords words{};
    for (int i = 0; i < 4; ++i)
        words[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(bits >> (16 * i));
    return words;
}

// Goes from the highest word down, so word 0 ends in the low bits; words from `count` on are
// ignored.
std::uint64_t BitsOf(const TTransparentWords& words, int count)
{
    std::uint64_t bits = 0;
    for (int i = count - 1; i >= 0; --i)
        bits = bits << 16 | words[static_cast<std::size_t>(i)];
    return bits;
}

// The magnitude from which a typed number is too large for the type. The nine digits a float is
// shown with round the largest float up ("3.40282347e+38"): whatever rounds to a finite float is
// taken, so a value read can always be written back as shown.
double FloatingLimit(TTransparentType type)
{
    if (type != TTransparentType::Float)
        return std::numeric_limits<double>::infinity();
    using Float = std::numeric_limits<float>;
    return Float::max() + std::ldexp(1.0, Float::max_exponent - 1 - Float::digits); // half its last step
}

} // namespace

const TTransparentTypeInfo& TransparentTypeInfo(TTransparentType type)
{
    return Types[static_cast<int>(type)];
}

std::optional<std::int64_t> ParseFieldNumber(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype x = t.indexOf(QLatin1Char('X'), 0, Qt::CaseInsensitive);
    bool ok = false;
    const std::int64_t value = x >= 0 ? static_cast<std::int64_t>(t.mid(x + 1).toULongLong(&ok, 16)) : t.toLongLong(&ok, 10);
    // The X may stand first or second, and second only after a 0: "X1F" and "0x1F" give 31, "12x3"
    // and "-0x5" give none.
    if (!ok || (x >= 0 && (x > 1 || (x == 1 && t.at(0) != QLatin1Char('0')))))
        return std::nullopt;
    return value;
}

std::optional<TTransparentWords> EncodeTransparentValue(TTransparentType type, const QString& text)
{
    const TTransparentTypeInfo& info = TransparentTypeInfo(type);
    if (info.Floating) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::fabs(value) >= FloatingLimit(type))
            return std::nullopt;
        if (type == TTransparentType::Float) {
            // Numbers between the largest float and the limit, such as 3.40282347e+38, are first
            // pulled down to the largest float, as converting a double outside the float range has
            // no defined result.
            const float single = static_cast<float>(std::clamp(value, info.Lower, info.Upper));
            std::uint32_t bits = 0;
            std::memcpy(&bits, &single, sizeof bits);
            return WordsOf(bits);
        }
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return WordsOf(bits);
    }
    const std::optional<std::int64_t> value = ParseFieldNumber(text);
    if (!value || static_cast<double>(*value) < info.Lower || static_cast<double>(*value) > info.Upper)
        return std::nullopt;
    const int bits = 16 * info.Words;
    // Cuts the sign extension to the type's width: -2 as "short" becomes 0xFFFE in word 0 and
    // zeros above. Only 16 or 32 bits get here, so the shift stays below 64.
    return WordsOf(static_cast<std::uint64_t>(*value) & ((std::uint64_t{1} << bits) - 1));
}

QString HexText(std::uint64_t value, int digits)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

int HexDigitsFor(double upper)
{
    if (upper <= 0)
        return 0;
    // Leaves before the conversion below, which has no defined result for bounds as large as those
    // of the floating types.
    if (upper > 4294967295.0)
        return 16;
    const auto value = static_cast<std::uint64_t>(upper);
    return static_cast<int>(QString::number(value, 16).size());
}

QString DecodeTransparentValue(TTransparentType type, const TTransparentWords& words, int format)
{
    const TTransparentTypeInfo& info = TransparentTypeInfo(type);
    const std::uint64_t bits = BitsOf(words, info.Words);
    if (type == TTransparentType::Float) {
        const auto raw = static_cast<std::uint32_t>(bits);
        float single = 0;
        std::memcpy(&single, &raw, sizeof single);
        return QString::number(static_cast<double>(single), 'g', 9);
    }
    if (type == TTransparentType::Double) {
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return QString::number(value, 'g', 17);
    }
    // Unsigned types stay positive here, as at most 32 bits are filled; the signed ones are
    // narrowed below to get their sign back.
    std::int64_t value = static_cast<std::int64_t>(bits);
    if (type == TTransparentType::Short)
        value = static_cast<std::int16_t>(bits);
    else if (type == TTransparentType::Long)
        value = static_cast<std::int32_t>(bits);
    if (format == 2)
        return QString::number(value);
    // A negative value shows all 64 bits.
    const auto shown = static_cast<std::uint64_t>(value);
    return HexText(shown, value < 0 ? 16 : (value > 65535 ? 8 : 4));
}
