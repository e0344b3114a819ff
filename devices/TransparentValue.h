#pragma once
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The value types of single register access: a value of one, two or four consecutive 16-bit
// registers, the least significant word at the lowest PN.
enum class TTransparentType : int { UnsignedShort, Short, UnsignedLong, Long, Float, Double };

constexpr int TransparentTypeCount = 6;

using TTransparentWords = std::array<std::uint16_t, 4>;

struct TTransparentTypeInfo {
    const char* Caption;
    int Words;
    // The range a field of the type takes; for "float" and "double" the largest magnitude.
    double Lower;
    double Upper;
    bool Floating;
};

const TTransparentTypeInfo& TransparentTypeInfo(TTransparentType type);

// A field's text as a whole number: decimal with an optional minus sign, or hexadecimal after a
// "0x" or "X"; none when it is not one.
std::optional<std::int64_t> ParseFieldNumber(const QString& text);
// The words of the value the text gives for the type; none when the text is not a number of the
// type (integers: within the type's range; "float"/"double": finite and within its magnitude).
std::optional<TTransparentWords> EncodeTransparentValue(TTransparentType type, const QString& text);
// The words read back as text: integers decimal (format 2) or "0x" with 4 hexadecimal digits, 8
// above 65535 and 16 for a negative value (format 1); "float" and "double" as numbers.
QString DecodeTransparentValue(TTransparentType type, const TTransparentWords& words, int format);
// The hexadecimal digits a field with this upper bound shows: 2 for 255, 4 for 65535, 8 beyond.
int HexDigitsFor(double upper);
QString HexText(std::uint64_t value, int digits);
