/*
 * Reads a group parameter as a number and turns each unusable case into an empty optional, so
 * callers need a single check.
 */
#include "app/explorer/LampValues.h"

#include "client/ImplScadaGroupItem.h"

#include <cmath>
#include <exception>

namespace lamp {

using bkv::parvalue::TParValue3;

std::optional<double> ValidValue(const TImplScadaGroupItem& group, std::uint32_t parameter)
{
    try {
        const TParValue3 value = group.GetParValue(parameter);
        if (!TParValue3::is_valid(&value))
            return std::nullopt;
        return TParValue3::as_double(&value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::int32_t> TruncatedValue(const TImplScadaGroupItem& group, std::uint32_t parameter)
{
    const std::optional<double> value = ValidValue(group, parameter);
    // NaN has to be stopped here, since both range comparisons below are false for it.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    const double whole = std::trunc(*value);
    // Tested after truncation, so 2147483647.6 still counts, as 2147483647.
    if (whole < -2147483648.0 || whole > 2147483647.0)
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

} // namespace lamp
