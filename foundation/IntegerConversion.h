#pragma once
#include <cstdint>
#include <limits>

// Conversion of doubles toward zero into 64-bit integers, as the raw value setters need it.
// A plain cast is undefined outside the target range; these saturate instead (NaN gives 0), so
// that a wild number from outside can never trap or produce an unspecified word.

constexpr double TwoPow63 = 9223372036854775808.0;
constexpr double TwoPow64 = 18446744073709551616.0;

constexpr std::int64_t TruncToInt64(double x)
{
    if (!(x == x))
        return 0;
    if (x >= TwoPow63)
        return std::numeric_limits<std::int64_t>::max();
    if (x < -TwoPow63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

// The 64 bits of a truncated value read as unsigned: negative values wrap as two's complement,
// values of 2^63 and above are converted by subtracting 2^63 first and setting the top bit.
constexpr std::uint64_t TruncToUInt64Bits(double x)
{
    if (x >= TwoPow63) {
        if (x >= TwoPow64)
            return std::numeric_limits<std::uint64_t>::max();
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(x - TwoPow63)) | 0x8000000000000000ull;
    }
    return static_cast<std::uint64_t>(TruncToInt64(x));
}
