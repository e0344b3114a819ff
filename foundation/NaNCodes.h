#pragma once
#include <bit>
#include <cstdint>

// Invalid raw values carry a NaN code 0..34 telling why they are invalid (0 = generally invalid).
// Every raw form that can be invalid reserves fixed bit patterns for the codes; these functions
// map codes to patterns and back. All are pure functions on raw bits and never fail.

static_assert(std::endian::native == std::endian::little, "raw words are little-endian");

constexpr std::uint32_t MaxNaNCode = 34;

namespace nan_detail {
constexpr std::uint32_t ClampCode(std::uint32_t code) { return code < MaxNaNCode ? code : MaxNaNCode; }
constexpr std::uint32_t LowWord(std::uint64_t v) { return static_cast<std::uint32_t>(v); }
} // namespace nan_detail

// --- tests ---------------------------------------------------------------------------------------

constexpr bool IsNaN(double x)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (bits & 0x000FFFFFFFFFFFFFull) != 0;
}

constexpr bool IsNaNUInt16(std::uint16_t w) { return w >= 65501; }
constexpr bool IsNaNUInt64(std::uint64_t v) { return v >= 0xFFFFFFFFFFFFFFFFull - MaxNaNCode; }
constexpr bool IsNaNInt64(std::int64_t v) { return v >= 0x7FFFFFFFFFFFFFFFll - static_cast<std::int64_t>(MaxNaNCode); }
// Infinities count as NaN too: every float with all exponent bits set.
constexpr bool IsNaNFloatBits(std::uint32_t bits) { return (bits & 0x7F800000u) == 0x7F800000u; }

// --- pattern to code -----------------------------------------------------------------------------

constexpr std::uint32_t NaNCodeOfUInt16(std::uint16_t w) { return w >= 65501 ? 65535u - w : 0u; }
constexpr std::uint32_t NaNCodeOfUInt64(std::uint64_t v) { return ~nan_detail::LowWord(v); }
constexpr std::uint32_t NaNCodeOfInt64(std::int64_t v) { return ~nan_detail::LowWord(static_cast<std::uint64_t>(v)); }
constexpr std::uint32_t NaNCodeOfDouble(double x)
{
    return nan_detail::LowWord(std::bit_cast<std::uint64_t>(x)) & 0x0FFFFFFFu;
}
constexpr std::uint32_t NaNCodeOfFloat(std::uint32_t bits) { return bits & 0x3FFFFFu; }

// --- code to pattern -----------------------------------------------------------------------------

constexpr std::uint16_t MakeNaNUInt16(std::uint32_t code)
{
    return static_cast<std::uint16_t>(65535u - nan_detail::ClampCode(code));
}
constexpr std::uint64_t MakeNaNUInt64(std::uint32_t code)
{
    return 0xFFFFFFFFFFFFFFFFull - nan_detail::ClampCode(code);
}
constexpr std::int64_t MakeNaNInt64(std::uint32_t code)
{
    return 0x7FFFFFFFFFFFFFFFll - static_cast<std::int64_t>(nan_detail::ClampCode(code));
}
// Bit 28 of the low word is always set so that a signalling NaN never reads as an infinity.
constexpr double MakeNaNDouble(std::uint32_t code, bool quiet = true)
{
    const std::uint64_t high = quiet ? 0x7FF80000ull : 0x7FF00000ull;
    const std::uint64_t low = (code & 0x0FFFFFFFu) | 0x10000000u;
    return std::bit_cast<double>((high << 32) | low);
}
// The tagged NaN of the value helpers and the views: the double pattern of `code`.
constexpr double MakeTaggedNaN(std::uint32_t code, bool quiet) { return MakeNaNDouble(code, quiet); }
// The code of a tagged NaN; 0 for every other value.
constexpr std::int32_t GetNaNTag(double value)
{
    return IsNaN(value) ? static_cast<std::int32_t>(NaNCodeOfDouble(value)) : 0;
}
// The float form is always quiet; returned as raw bits so that no conversion can touch the payload.
constexpr std::uint32_t MakeNaNFloat(std::uint32_t code) { return 0x7FC00000u | (code & 0x3FFFFFu); }

// --- conversions that keep NaN codes --------------------------------------------------------------

constexpr double UInt64ToDouble(std::uint64_t v)
{
    return IsNaNUInt64(v) ? MakeNaNDouble(NaNCodeOfUInt64(v)) : static_cast<double>(v);
}
constexpr double Int64ToDouble(std::int64_t v)
{
    return IsNaNInt64(v) ? MakeNaNDouble(NaNCodeOfInt64(v)) : static_cast<double>(v);
}
// Float results are given as raw bits (see MakeNaNFloat).
constexpr std::uint32_t UInt64ToFloat(std::uint64_t v)
{
    return IsNaNUInt64(v) ? MakeNaNFloat(NaNCodeOfUInt64(v)) : std::bit_cast<std::uint32_t>(static_cast<float>(v));
}
constexpr std::uint32_t Int64ToFloat(std::int64_t v)
{
    return IsNaNInt64(v) ? MakeNaNFloat(NaNCodeOfInt64(v)) : std::bit_cast<std::uint32_t>(static_cast<float>(v));
}
constexpr std::uint32_t DoubleToFloat(double x)
{
    if (IsNaN(x))
        return 0x7FC00000u | (nan_detail::LowWord(std::bit_cast<std::uint64_t>(x)) & 0x3FFFFFu);
    return std::bit_cast<std::uint32_t>(static_cast<float>(x));
}
