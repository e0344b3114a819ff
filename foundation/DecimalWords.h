#pragma once
#include "foundation/NaNCodes.h"

#include <cstdint>
#include <type_traits>

// Decimal floating-point raw words: m x 10^e packed into 16 or 32 bits, and the variant word that
// also carries a physical quantity. Encoding picks the largest mantissa that fits (so 1.5 becomes
// 150 x 10^-2 in a TScaled16); decoding is one power-of-ten lookup and one multiplication or
// division, so that decimal values such as 0.3 decode to the nearest double.

struct TDecimalParts {
    bool ok = true;
    std::int32_t mantissa = 0;
    std::int32_t exponent = 0;
};

// Splits x into the largest mantissa whose decimal logarithm stays below maxLog and its exponent
// (-15..15). A value too small for the mantissa becomes 0; one too large is not ok.
TDecimalParts DecimalNormalize(double x, double maxLog);

namespace decimal_detail {
extern const double PowersOfTen[23]; // 10^0 .. 10^22, all exact doubles

inline double Scale(std::int32_t m, std::int32_t e)
{
    return e >= 0 ? m * PowersOfTen[e] : m / PowersOfTen[-e];
}
} // namespace decimal_detail

// A decimal word of 16 or 32 bits: a 5-bit signed exponent above a signed mantissa. The traits
// give the word type, the mantissa width, the NaN word and the bounds.
template <typename Traits>
struct TScaledWord {
    using WordType = typename Traits::Word;
    static constexpr int MantissaBits = Traits::MantissaBits;
    static constexpr WordType NaNWord = Traits::NaNWord;
    static constexpr WordType LowestWord = Traits::LowestWord;
    static constexpr WordType HighestWord = Traits::HighestWord;
    static constexpr double Lowest = Traits::Lowest;
    static constexpr double Highest = Traits::Highest;
    static constexpr double MaxLog = Traits::MaxLog;

    WordType Word = 0;

    static WordType FromDouble(double x);
    // A word received from outside.
    void Assign(WordType raw) { Word = Clamp(raw); }
    // A word handed over as a number: NaN gives the NaN word, else the low bits of the truncated
    // number.
    void AssignBits(double x);
    // The fields cannot express a value beyond the bounds (the extreme words are the bounds),
    // so clamping leaves every word as it is.
    static constexpr WordType Clamp(WordType w) { return w; }

    static double Decode(WordType w)
    {
        if (w == NaNWord)
            return MakeNaNDouble(0);
        using Signed = std::make_signed_t<WordType>;
        constexpr int shift = 8 * sizeof(WordType) - MantissaBits;
        const std::int32_t e = static_cast<Signed>(w) >> MantissaBits;
        const std::int32_t m = static_cast<Signed>(static_cast<WordType>(w << shift)) >> shift;
        return decimal_detail::Scale(m, e);
    }
};

struct TScaled16Traits {
    using Word = std::uint16_t;
    static constexpr int MantissaBits = 11;
    static constexpr Word NaNWord = 0x83FF;
    static constexpr Word LowestWord = 0x7C00;  // -1.024e18
    static constexpr Word HighestWord = 0x7BFF; //  1.023e18
    static constexpr double Lowest = -1.024e18;
    static constexpr double Highest = 1.023e18;
    static constexpr double MaxLog = 3.009875634;
};

struct TScaled32Traits {
    using Word = std::uint32_t;
    static constexpr int MantissaBits = 27;
    static constexpr Word NaNWord = 0x83FFFFFF;
    static constexpr Word LowestWord = 0x7C000000;  // -6.7108864e22
    static constexpr Word HighestWord = 0x7BFFFFFF; //  6.7108863e22
    static constexpr double Lowest = -6.7108864e22;
    static constexpr double Highest = 6.7108863e22;
    static constexpr double MaxLog = 7.826779881;
};

using TScaled16 = TScaledWord<TScaled16Traits>;
using TScaled32 = TScaledWord<TScaled32Traits>;

struct TVariantValue {
    double value = 0.0;
    std::uint16_t quantity = 0;
};

// 32-bit word: bits 31..25 quantity, bits 24..20 signed exponent, bits 19..0 signed mantissa.
// Exponent field 16 marks a NaN whose code is 0x7FFFF minus the mantissa.
struct TVariant32 {
    static constexpr std::uint32_t QuantityMask = 0xFE000000;
    static constexpr std::uint32_t NaNExponent = 0x01000000; // exponent field 16
    static constexpr double Lowest = -5.24288e20;
    static constexpr double Highest = 5.24287e20;
    static constexpr double MaxLog = 5.719569089;

    std::uint32_t Word = 0;

    void Encode(std::uint16_t quantity, double x);
    static std::uint32_t Make(std::uint16_t quantity, double x);
    // A word handed over as a number (see the source for the NaN form).
    void AssignBits(double x);
    static std::uint32_t FromBits(double x);
    static double BitsToDouble(double x) { return ValueOf(FromBits(x)); }
    static TVariantValue Decode(double x) { return DecodeWord(FromBits(x)); }
    static TVariantValue DecodeWord(std::uint32_t w) { return {ValueOf(Clamp(w)), QuantityOf(w)}; }
    void Assign(std::uint32_t w) { Word = IsNaNWord(w) ? w : Clamp(w); }
    // As for the decimal words, the extreme field values are the bounds: nothing to clamp.
    static constexpr std::uint32_t Clamp(std::uint32_t w) { return w; }
    // The quantity bits stay unchanged.
    void SetNaN(std::uint32_t code)
    {
        const std::uint32_t c = code < MaxNaNCode ? code : MaxNaNCode;
        Word = (c | (Word & QuantityMask)) ^ 0x0107FFFFu;
    }

    static constexpr bool IsNaNWord(std::uint32_t w) { return ((w >> 20) & 0x1F) == 16; }
    static constexpr std::uint16_t QuantityOf(std::uint32_t w) { return static_cast<std::uint16_t>(w >> 25); }
    static constexpr std::int32_t MantissaOf(std::uint32_t w) { return static_cast<std::int32_t>(w << 12) >> 12; }
    static constexpr std::int32_t ExponentOf(std::uint32_t w) { return static_cast<std::int32_t>(w << 7) >> 27; }

    // x at variant precision (the word made without a quantity, read back); the quantity code the
    // word carries goes to `quantity`.
    static double RoundTrip(double x, std::uint16_t& quantity)
    {
        const std::uint32_t w = Make(0, x);
        quantity = QuantityOf(w);
        return ValueOf(w);
    }
    static double RoundValue(double x)
    {
        std::uint16_t quantity = 0;
        return RoundTrip(x, quantity);
    }

    // The value of a word, its quantity ignored.
    static double ValueOf(std::uint32_t w)
    {
        const std::int32_t m = MantissaOf(w);
        if (IsNaNWord(w))
            return MakeNaNDouble(static_cast<std::uint32_t>(0x7FFFF - m));
        return decimal_detail::Scale(m, ExponentOf(w));
    }
};
