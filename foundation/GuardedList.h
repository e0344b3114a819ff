#pragma once
#include "foundation/NotificationList.h"

#include <memory>

// A pointer to a list that someone else owns and may free first (a tree node's view, say):
// it reads null once the list is gone, so the holder never reaches into freed memory.
template <class List>
class TGuardedList {
public:
    TGuardedList() = default;
    TGuardedList(List* list) : list(list), life(list ? list->LifeToken() : std::weak_ptr<TNotificationList* const>()) {}

    List* get() const { return list && !life.expired() ? list : nullptr; }
    operator List*() const { return get(); }
    List* operator->() const { return get(); }

private:
    List* list = nullptr;
    std::weak_ptr<TNotificationList* const> life;
};
