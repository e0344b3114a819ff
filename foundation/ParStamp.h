#pragma once
#include "platform/rtl/DateTime.h"

#include <cmath>
#include <cstdint>

// Time stamp of every value, logged sample and server record: whole seconds since 2000-01-01 00:00
// of the clock the date-time came from (local time; no zone correction either way).
using ParStamp = std::uint32_t;

// 2000-01-01 on the date-time scale.
inline constexpr double ParStampBase = static_cast<double>(rtl::DaysFromCivil(2000, 1, 1));
// Whole days from 2000-01-01 to 2136-01-01: the upper bound of a day count in date contents.
inline constexpr std::int32_t ParStampSpan =
    static_cast<std::int32_t>(rtl::DaysFromCivil(2136, 1, 1) - rtl::DaysFromCivil(2000, 1, 1));

static_assert(ParStampBase == 36526.0);
static_assert(ParStampSpan == 49673);

// Times before 2000 (and NaN) give 0. There is no upper clamp: later times keep the low 32 bits of the
// count; infinity gives 0.
inline ParStamp DateTimeToSeconds2000(rtl::TDateTime t)
{
    double d = t - ParStampBase;
    if (!(d > 0))
        d = 0;
    const long double seconds = std::floor(((static_cast<long double>(d) * 24) * 60) * 60);
    if (seconds < 9223372036854775808.0L)
        return static_cast<ParStamp>(static_cast<std::uint64_t>(static_cast<std::int64_t>(seconds)));
    // Past the 64-bit range a damaged value must not reach an undefined conversion: the low 32 bits
    // of the count where it has any, 0 for infinity.
    return std::isfinite(seconds) ? static_cast<ParStamp>(std::fmod(seconds, 4294967296.0L)) : 0;
}

inline rtl::TDateTime Seconds2000ToDateTime(ParStamp s)
{
    return static_cast<double>(s) / 86400.0 + ParStampBase;
}
