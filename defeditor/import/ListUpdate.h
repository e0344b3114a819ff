#pragma once
#include "foundation/NotificationList.h"

// Holds a list's change notifications back for a scope; its observers hear of the changes once,
// when the scope ends, also when an exception leaves it (then the import is undone and the lists
// are read again, so a failing observer has nothing more to say).
class TListUpdate {
public:
    explicit TListUpdate(TNotificationList& list) : list(list) { list.BeginUpdate(); }
    ~TListUpdate()
    {
        try {
            list.EndUpdate();
        } catch (...) {
        }
    }
    TListUpdate(const TListUpdate&) = delete;
    TListUpdate& operator=(const TListUpdate&) = delete;

private:
    TNotificationList& list;
};
