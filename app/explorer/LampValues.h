#pragma once
#include <cstdint>
#include <optional>

class TImplScadaGroupItem;

// A group's parameter values as the lamp forms read them: a value that is missing, not valid or
// malformed counts as none.
namespace lamp {

std::optional<double> ValidValue(const TImplScadaGroupItem& group, std::uint32_t parameter);
// The valid value truncated toward zero; none as well when it lies outside the 32-bit range.
std::optional<std::int32_t> TruncatedValue(const TImplScadaGroupItem& group, std::uint32_t parameter);

} // namespace lamp
