/*
 * Interprets a raw controller word by a definition: FromDefinition unpacks the type bits once, and
 * RawToDouble then masks, sign-extends, checks for NaN codes and scales in that order.
 * NeedsConversion tells callers when the raw integer can be used unchanged.
 */
#include "foundation/RawValueFormat.h"

#include "foundation/NaNCodes.h"

TRawValueFormat TRawValueFormat::FromDefinition(std::uint16_t typedefWord, std::uint16_t mask, double factor)
{
    TRawValueFormat f;
    f.ValueClass = typedefWord >> 8;
    f.WidthCode = (typedefWord >> 1) & 7;
    f.Mask = mask;
    f.Factor = factor == 0 ? 1.0 : factor;
    f.Signed = typedefWord & 1;
    f.HasNaNCodes = (typedefWord >> 4) & 1;
    // The limits lie 34 below the largest value of the type, such as 65535 - 34 = 65501, so the
    // top 35 raw values are codes.
    if (f.WidthCode == 0)
        f.NaNLimit = f.Signed ? 32733.0 : 65501.0;
    else if (f.WidthCode == 1)
        f.NaNLimit = f.Signed ? 2147483613.0 : 4294967261.0;
    return f;
}

bool TRawValueFormat::NeedsConversion() const
{
    if (ValueClass == VariantClass)
        return false;
    switch (WidthCode) {
    case 0:
    case 1:
    case 2:
        return true;
    case 3:
    case 6:
        return Factor != 1.0;
    default:
        return false;
    }
}

double TRawValueFormat::RawToDouble(std::uint64_t raw) const
{
    const double whole = static_cast<double>(raw);
    if (ValueClass == VariantClass)
        return whole;
    double r;
    switch (WidthCode) {
    case 0: {
        // With mask 0x0F00 the raw word 0x1234 gives 2, and a factor of 0.1 makes that 0.2.
        const std::uint16_t v = MaskFieldGet16(Mask, static_cast<std::uint16_t>(raw));
        r = Signed ? static_cast<std::int16_t>(v) : v;
        break;
    }
    case 1: {
        const std::uint32_t v = MaskFieldGet32(Mask, static_cast<std::uint32_t>(raw));
        r = Signed ? static_cast<std::int32_t>(v) : static_cast<double>(v);
        break;
    }
    case 2: {
        const auto v = static_cast<std::uint8_t>(MaskFieldGet16(Mask, static_cast<std::uint16_t>(raw)));
        // Returns before the NaN test: this width has no limit set, and against 0 every
        // non-negative value would pass for a code.
        return (Signed ? static_cast<std::int8_t>(v) : v) * Factor;
    }
    case 3:
    case 6:
        return whole * Factor;
    default:
        return whole;
    }
    // Codes count down from the top of the range: the largest raw value is code 0.
    if (HasNaNCodes && r >= NaNLimit)
        return MakeNaNDouble(static_cast<std::uint32_t>(static_cast<std::int64_t>(NaNLimit + MaxNaNCode - r)));
    return r * Factor;
}
