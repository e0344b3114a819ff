#pragma once
#include "foundation/NotificationList.h"

// Holds a list's notifications for a scope, whatever ends it: its observers hear once, at the end.
class TListUpdate {
public:
    explicit TListUpdate(TNotificationList& list) : list(list) { list.BeginUpdate(); }
    ~TListUpdate() { list.EndUpdate(); }
    TListUpdate(const TListUpdate&) = delete;
    TListUpdate& operator=(const TListUpdate&) = delete;

private:
    TNotificationList& list;
};
