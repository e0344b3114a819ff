#pragma once
#include <QString>

#include <cstdint>
#include <optional>

struct TValueDisplayFormat;
namespace rtl {
struct FormatSettings;
}

// The one reader of numbers the operator types: the user's thousands separator is taken out
// where it separates groups of three digits of the whole part (anywhere else the text is no
// number), the user's decimal separator marks the fraction. Surrounding blanks are allowed.
std::optional<QString> CleanNumberText(const QString& text, const rtl::FormatSettings& fs);
std::optional<double> ReadEnteredNumber(const QString& text, const rtl::FormatSettings& fs);
// Whole numbers without a detour through a double, so every digit of a 64-bit number counts.
std::optional<std::int64_t> ReadEnteredInt64(const QString& text, const rtl::FormatSettings& fs);
std::optional<std::uint64_t> ReadEnteredUInt64(const QString& text, const rtl::FormatSettings& fs);
// A whole number such as the increment: optional blanks and sign, decimal digits.
std::optional<std::int32_t> ReadWholeNumber(const QString& text);

// max(low, min(value, high)) by ordered comparisons: a low limit above the high one wins, a
// value that is no number gives the low limit, a high limit that is no number limits nothing.
double ClampToRange(double low, double value, double high);

// The days, hours, minutes and seconds texts as seconds; a text that is no whole number counts 0.
std::int64_t RelTimeTextsToSeconds(const QString& days, const QString& hours, const QString& minutes,
                                   const QString& seconds);
// Whether the format converts at all between its system and its display unit.
bool HasUnitScaling(const TValueDisplayFormat& format);

// A quantity choice code of the quantity box: quantity x 10,000, plus 5,000 + prefix position x 100
// + dimension x 10 for a prefixed unit, plus a choice digit.
struct TQuantityChoice {
    std::int32_t Quantity = 0;
    std::int32_t Choice = 0;
    std::int32_t PrefixPosition = 0;
    std::int32_t Dimension = 0;
    bool HasPrefix = false;
    bool Overflow = false; // a quantity of 100 or more
};
void DecodeQuantityChoice(std::uint32_t code, TQuantityChoice& choice);
std::int32_t QuantityOfChoice(const TQuantityChoice& choice);
// The decimal exponent of the choice's unit prefix; 0 for quantity 59.
std::int32_t QuantityChoiceExponent(const TQuantityChoice& choice);
