#pragma once
#include <bit>
#include <cstdint>

// How a parameter's raw word on the controller is laid out, as its definition describes it:
// class, width, signedness and NaN codes (from the Typedef), the bits of a shared word that
// belong to the parameter (Mask) and the scale factor.

// The field of `value` under `mask`, shifted down to bit 0; a zero mask returns the value.
constexpr std::uint16_t MaskFieldGet16(std::uint16_t mask, std::uint16_t value)
{
    return mask == 0 ? value : static_cast<std::uint16_t>((value & mask) >> std::countr_zero(mask));
}
constexpr std::uint32_t MaskFieldGet32(std::uint16_t mask, std::uint32_t value)
{
    return mask == 0 ? value : (value & mask) >> std::countr_zero(mask);
}
// The inverse: `value` shifted up under `mask`; a zero mask returns the value.
constexpr std::uint32_t MaskFieldPut(std::uint32_t value, std::uint16_t mask)
{
    return mask == 0 ? value : (value << std::countr_zero(mask)) & mask;
}

struct TRawValueFormat {
    static constexpr std::uint16_t VariantClass = 17; // the raw word is a TVariant32

    std::uint16_t ValueClass = 0;  // Typedef >> 8
    std::uint16_t WidthCode = 0;   // 0 = 16-bit, 1 = 32-bit, 2 = 8-bit integer, 3 = float, 6 = double
    std::uint16_t Mask = 0;        // 0 = the whole word
    double Factor = 1.0;
    double NaNLimit = 0.0;         // the first raw value that is a NaN code; 0 without one
    std::uint8_t Signed = 0;
    std::uint8_t HasNaNCodes = 0;

    // The format of a definition's Typedef, Mask and Factor (a factor of 0 means 1.0).
    static TRawValueFormat FromDefinition(std::uint16_t typedefWord, std::uint16_t mask, double factor);

    // False when the raw integer is taken as the value directly.
    bool NeedsConversion() const;
    double RawToDouble(std::uint64_t raw) const;
};
