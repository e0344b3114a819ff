/*
 * Checks for NaN and both bounds before each cast, because converting a double outside the target
 * type's range is undefined in C++; also supplies the range value for a line without samples.
 */
#include "views/graph/GraphNumbers.h"

#include "foundation/NaNCodes.h"

#include <cmath>
#include <limits>

std::int32_t SaturatedInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::uint16_t SaturatedUInt16(double value)
{
    if (std::isnan(value) || value <= 0)
        return 0;
    if (value >= 65535.0)
        return 65535;
    return static_cast<std::uint16_t>(value);
}

double GraphNoValue()
{
    return MakeTaggedNaN(1, true);
}
