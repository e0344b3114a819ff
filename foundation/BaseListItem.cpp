/*
 * Counts references to list items and reaches the owning list through a weak token, so an item
 * that outlives its list sees a null owner.
 */
#include "foundation/BaseListItem.h"

#include "foundation/NotificationList.h"

TOwnerLink& TOwnerLink::operator=(TNotificationList* list)
{
    link = list ? list->LifeToken() : std::weak_ptr<TNotificationList* const>();
    return *this;
}

TOwnerLink::operator TNotificationList*() const
{
    const auto token = link.lock();
    return token ? *token : nullptr;
}

TBaseListItem* TBaseListItem::AddRef()
{
    ++RefCount;
    return this;
}

void TBaseListItem::Release()
{
    // The last reference deletes the item; nothing may touch it afterwards.
    if (RefCount > 1)
        --RefCount;
    else
        delete this;
}

void TBaseListItem::Changed()
{
    Modified = true;
    if (TNotificationList* owner = Owner)
        owner->ItemChanged();
}

void AssignListItem(TBaseListItem*& variable, TBaseListItem* item)
{
    // Without this test, releasing a sole reference would delete the item about to be kept.
    if (variable == item)
        return;
    if (variable)
        variable->Release();
    variable = item;
    if (item)
        item->AddRef();
}
