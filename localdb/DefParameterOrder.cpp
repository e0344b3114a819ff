#include "localdb/DefParameterOrder.h"

#include "localdb/DefParameter.h"
#include "platform/rtl/CompareText.h"

namespace {

// Differences of wider numbers kept to their sign, so no difference overflows.
std::int32_t Sign(std::int64_t difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

std::int32_t BySortOrderThenPN(const TDefParameter* a, const TDefParameter* b)
{
    if (const std::int32_t order = Sign(std::int64_t(a->SortOrder) - b->SortOrder); order != 0)
        return order;
    return Sign(std::int64_t(a->PN) - b->PN);
}

} // namespace

std::int32_t CompareDefParsByPN(const TDefParameter* a, const TDefParameter* b)
{
    if (const std::int32_t pn = Sign(std::int64_t(a->PN) - b->PN); pn != 0)
        return pn;
    return Sign(std::int64_t(a->SortOrder) - b->SortOrder);
}

std::int32_t CompareDefParsByParID(const TDefParameter* a, const TDefParameter* b)
{
    if (const std::int32_t id = Sign(std::int64_t(a->ParID) - b->ParID); id != 0)
        return id;
    return BySortOrderThenPN(a, b);
}

std::int32_t CompareDefParsByName(const TDefParameter* a, const TDefParameter* b)
{
    std::int32_t names = rtl::CompareText(a->InternalName, b->InternalName);
    // An empty name turns the comparison round, so it sorts after every named parameter.
    if (a->InternalName.isEmpty() || b->InternalName.isEmpty())
        names = -names;
    if (names != 0)
        return names;
    return BySortOrderThenPN(a, b);
}
