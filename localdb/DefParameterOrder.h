#pragma once
#include <cstdint>

class TDefParameter;

// Orders of definition parameters for sorted lists: below 0 when `a` sorts first, 0 when the
// keys are all equal, above 0 otherwise.
// By PN, then by sort order.
std::int32_t CompareDefParsByPN(const TDefParameter* a, const TDefParameter* b);
// By ParID, then by sort order, then by PN.
std::int32_t CompareDefParsByParID(const TDefParameter* a, const TDefParameter* b);
// By internal name ignoring case, an empty name after every other; then by sort order and PN.
std::int32_t CompareDefParsByName(const TDefParameter* a, const TDefParameter* b);
