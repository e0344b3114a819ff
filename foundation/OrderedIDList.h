#pragma once
#include "foundation/OrderedNotifList.h"

// An ordered list of `TBaseListItem`s by `ID`, the base of most record lists.
class TOrderedIDList : public TOrderedNotifList {
public:
    // The first item with this ID, or null (then `FoundIndex` is left as it was).
    TBaseListItem* FindByID(std::int32_t id);
    std::int32_t CompareIDs(void* a, void* b);
    // A list that orders otherwise still orders by ID first: the search by ID relies on it.
    std::int32_t Compare(void* a, void* b) override { return CompareIDs(a, b); }

    // As the ordered list's, and takes the source's capacity too.
    void AssignFromList(rtl::TList* source) override;
};
