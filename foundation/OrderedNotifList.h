#pragma once
#include "foundation/IndexViews.h"
#include "foundation/NotificationList.h"

// A notification list kept in the order of its `Compare`, with further sorted views
// (`AddIndex`) and binary searches in any view (`Find`, `FindNext`).
class TOrderedNotifList : public TIndexViews<TNotificationList> {
public:
    // Takes the items of an ID list (or a class derived from one) in sorted order; any other
    // source raises `EConvertError`.
    void AssignFromList(rtl::TList* source) override;

protected:
    void RefillFrom(rtl::TList* source, bool takeCapacity);
};
