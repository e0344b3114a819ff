/*
 * Splits a decimal format code into digit groups and derives the prefix exponent: 11930 gives kind
 * 1, prefix index 19, step 3 and exponent (19 - 16) * 3 = 9.
 */
#include "client/FormatCodeExponent.h"

TFormatCodeParts TFormatCodeParts::Decode(std::uint32_t code)
{
    TFormatCodeParts parts;
    parts.Kind = static_cast<std::int32_t>((code % 1000000) / 10000);
    parts.LastDigit = static_cast<std::int32_t>(code % 10);
    // Modulo 5000 folds both halves together: 1930 and 6930 give index 19, and HighHalf tells them
    // apart.
    parts.PrefixIndex = static_cast<std::int32_t>((code % 5000) / 100);
    parts.Step = static_cast<std::int32_t>((code % 100) / 10);
    parts.HighHalf = (code % 10000) > 4999;
    parts.Extended = code > 999999;
    return parts;
}

std::int32_t FormatCodeExponent(const TFormatCodeParts& parts)
{
    if (parts.Kind == 59)
        return 0;
    return (parts.PrefixIndex - 16) * parts.Step;
}
