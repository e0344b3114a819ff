#pragma once
#include <cstdint>

// The parts of a decimal display format code n as the value editor reads them.
struct TFormatCodeParts {
    std::int32_t Kind = 0;        // (n mod 1000000) div 10000
    std::int32_t LastDigit = 0;   // n mod 10
    std::int32_t PrefixIndex = 0; // (n mod 5000) div 100; 16 is the prefix of exponent 0
    std::int32_t Step = 0;        // (n mod 100) div 10
    bool HighHalf = false;        // (n mod 10000) > 4999
    bool Extended = false;        // n > 999999

    static TFormatCodeParts Decode(std::uint32_t code);
};

// The decimal exponent of the code's unit prefix: 0 for kind 59, else (prefix index - 16) * step.
std::int32_t FormatCodeExponent(const TFormatCodeParts& parts);
