#pragma once
#include "foundation/OrderedNotifList.h"

#include <memory>

// The search key of an ID list: only its `ID` is used.
class TItemWrapper : public TBaseListItem {
public:
    void* Item = nullptr;
};

// An ordered list of `TBaseListItem`s by `ID`, the base of most record lists.
class TOrderedIDList : public TOrderedNotifList {
public:
    TOrderedIDList();

    // The item with this ID, or null (then `FoundIndex` is left as it was).
    TBaseListItem* FindByID(std::int32_t id);
    std::int32_t CompareIDs(void* a, void* b);
    std::int32_t Compare(void* a, void* b) override { return CompareIDs(a, b); }

    // As the ordered list's, and takes the source's capacity too.
    void AssignFromList(rtl::TList* source) override;

protected:
    std::unique_ptr<TItemWrapper> KeyItem;
};
