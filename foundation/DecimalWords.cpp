#include "foundation/DecimalWords.h"

#include "foundation/IntegerConversion.h"

#include <cmath>

namespace decimal_detail {
const double PowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
} // namespace decimal_detail

namespace {

// 10^0 .. 10^15 are exact in extended precision, so a shift by k is one exact factor.
long double PowerOfTenL(int k)
{
    static const long double table[16] = {1e0L, 1e1L, 1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                          1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L};
    return table[k];
}

// The normaliser's limit lies a hair below the decimal logarithm of the largest mantissa, so a
// value just inside the extreme words (down to -1.024e18 for a TScaled16) would need an exponent
// of 16 and come out as not ok. Such values take the top exponent with the nearest mantissa, as
// the extreme words themselves do.
TDecimalParts NormalizeWithinBounds(double x, double maxLog, std::int32_t lowest, std::int32_t highest)
{
    TDecimalParts d = DecimalNormalize(x, maxLog);
    if (!d.ok) {
        const long double m = std::nearbyint(static_cast<long double>(x) / 1e15L);
        d = {true, static_cast<std::int32_t>(m < lowest ? lowest : m > highest ? highest : m), 15};
    }
    return d;
}

} // namespace

TDecimalParts DecimalNormalize(double x, double maxLog)
{
    TDecimalParts r;
    if (x == 0)
        return r;
    if (std::isnan(x)) {
        r.ok = false;
        return r;
    }
    const long double sign = x >= 0 ? 1.0L : -1.0L;
    const long double a = std::fabs(static_cast<long double>(x));
    const long double L = std::log10(a);
    const long double limit = maxLog;
    int k;
    long double m;
    if (limit > L) {
        const long double shift = std::floor(limit - L);
        if (shift > 15)
            return r; // too small: becomes 0
        k = static_cast<int>(shift);
        m = sign * std::floor(PowerOfTenL(k) * a + 0.5L);
    } else {
        const long double shift = std::ceil(L - limit);
        if (!(shift <= 15)) {
            r.ok = false;
            return r;
        }
        k = -static_cast<int>(shift);
        m = sign * std::floor(a / PowerOfTenL(-k) + 0.5L);
    }
    r.mantissa = static_cast<std::int32_t>(m);
    r.exponent = -k;
    return r;
}

template <typename Traits>
typename TScaledWord<Traits>::WordType TScaledWord<Traits>::FromDouble(double x)
{
    if (std::isnan(x))
        return NaNWord;
    if (x == 0)
        return 0;
    if (x < Lowest)
        return LowestWord;
    if (x > Highest)
        return HighestWord;
    constexpr std::int32_t mantissaLimit = 1 << (MantissaBits - 1);
    const TDecimalParts d = NormalizeWithinBounds(x, MaxLog, -mantissaLimit, mantissaLimit - 1);
    return static_cast<WordType>((static_cast<std::uint32_t>(d.exponent) << MantissaBits) |
                                 (static_cast<std::uint32_t>(d.mantissa) & (mantissaLimit * 2u - 1)));
}

template <typename Traits>
void TScaledWord<Traits>::AssignBits(double x)
{
    Word = std::isnan(x) ? NaNWord : Clamp(static_cast<WordType>(TruncToInt64(x)));
}

template struct TScaledWord<TScaled16Traits>;
template struct TScaledWord<TScaled32Traits>;

void TVariant32::Encode(std::uint16_t quantity, double x)
{
    const std::uint32_t base = static_cast<std::uint32_t>(quantity) << 25;
    if (IsNaN(x)) {
        const std::uint32_t code = NaNCodeOfDouble(x);
        Word = (base | (code < MaxNaNCode ? code : MaxNaNCode)) ^ 0x0107FFFFu;
    } else if (x == 0) {
        Word = base;
    } else if (x < Lowest) {
        Word = base | 0xF80000u;
    } else if (x > Highest) {
        Word = base | 0xF7FFFFu;
    } else {
        const TDecimalParts d = NormalizeWithinBounds(x, MaxLog, -524288, 524287);
        Word = base | ((static_cast<std::uint32_t>(d.exponent) & 0x1F) << 20) |
               (static_cast<std::uint32_t>(d.mantissa) & 0xFFFFF);
    }
}

std::uint32_t TVariant32::Make(std::uint16_t quantity, double x)
{
    TVariant32 v;
    v.Encode(quantity, x);
    return v.Word;
}

void TVariant32::AssignBits(double x)
{
    if (IsNaN(x)) {
        Word = (Word & QuantityMask) | NaNExponent | ((0x7FFFFu - NaNCodeOfDouble(x)) & 0xFFFFFu);
        return;
    }
    const auto w = static_cast<std::uint32_t>(TruncToInt64(x));
    Word = IsNaNWord(w) ? w : Clamp(w);
}

std::uint32_t TVariant32::FromBits(double x)
{
    TVariant32 v;
    v.AssignBits(x);
    return v.Word;
}
