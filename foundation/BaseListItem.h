#pragma once
#include "platform/rtl/RtlObject.h"

#include <cstdint>
#include <memory>
#include <type_traits>

class TNotificationList;

// A reference to the list that first took an item. It reads null once that list is gone, so an
// item that outlives its owner (held by another list or holder) never calls into a freed list.
class TOwnerLink {
public:
    TOwnerLink() = default;
    TOwnerLink(TNotificationList* list) { *this = list; }
    TOwnerLink& operator=(TNotificationList* list);
    operator TNotificationList*() const;
    TNotificationList* operator->() const { return *this; }

private:
    std::weak_ptr<TNotificationList* const> link;
};

// The base of every record kept in the notification lists. Items are made with `new`; a list
// that owns objects counts one reference per holding, and the last `Release` deletes the item.
// Destroying an item does not take it out of any list.
class TBaseListItem : public rtl::TObject {
public:
    TOwnerLink Owner;
    bool Modified = false;
    std::int32_t RefCount = 0;
    std::int32_t ID = 0;

    TBaseListItem* AddRef();
    // One reference fewer; the item is deleted when the count was 0 or 1.
    void Release();
    // Marks the item modified and tells its owner list, when that still exists.
    void Changed();
};

// Stores `item` in the counted reference `variable`: releases the old item, references the new one.
void AssignListItem(TBaseListItem*& variable, TBaseListItem* item);

template <typename T>
    requires std::is_base_of_v<TBaseListItem, T>
void AssignListItem(T*& variable, T* item)
{
    TBaseListItem* held = variable;
    AssignListItem(held, item);
    variable = item;
}
