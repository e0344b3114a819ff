/*
 * Stores the carried parameters in the order they were added and tells whether a held group is
 * still in its list.
 */
#include "client/ParameterInfoList.h"

#include "foundation/NotificationList.h"
#include "platform/rtl/Exceptions.h"

#include <string>

bool IsGroupListed(const TImplScadaGroupItem* group)
{
    if (!group)
        return false;
    TNotificationList* list = group->Owner;
    // A remaining Owner is not enough; the list must also still contain the group.
    return list && list->IndexOf(group) >= 0;
}

bool TParameterInfo::GroupListed() const
{
    return IsGroupListed(Group.get());
}

TParameterInfo& TParameterInfoList::Add(TImplScadaGroupItem* group, const TDefParameter* parameter, std::int32_t order)
{
    auto entry = std::make_unique<TParameterInfo>();
    entry->Group = TListItemRef<TImplScadaGroupItem>(group);
    entry->Parameter = parameter;
    entry->Order = order;
    // Each entry has its own allocation, so references returned by Add survive later growth of the
    // vector.
    entries.push_back(std::move(entry));
    return *entries.back();
}

TParameterInfo& TParameterInfoList::GetItem(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *entries[static_cast<std::size_t>(index)];
}
