#pragma once
#include "foundation/OrderedNotifList.h"

#include <cstdint>

// A list of plain records keyed by a source parameter (fields `Group` and `ParID`): it owns the
// records, keeps them in the order of its `Compare` and in view 1 by source (group, then ParID,
// each by 32-bit subtraction).
template <typename Entry>
class TSourceIndexedList : public TOrderedNotifList {
public:
    TSourceIndexedList()
    {
        ItemsAreObjects = false;
        AddIndex(TListCompareMethod(this, &TSourceIndexedList::CompareSources));
    }
    ~TSourceIndexedList() override { Clear(); }

    std::int32_t CompareSources(void* a, void* b)
    {
        const auto* x = static_cast<const Entry*>(a);
        const auto* y = static_cast<const Entry*>(b);
        if (const std::int32_t r = Diff32(x->Group, y->Group))
            return r;
        return Diff32(x->ParID, y->ParID);
    }

    // The entry of that source parameter, or none.
    Entry* FindSource(std::uint32_t group, std::uint32_t parId)
    {
        key.Group = group;
        key.ParID = parId;
        return static_cast<Entry*>(Find(&key, 1));
    }

    static std::int32_t Diff32(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b); }

protected:
    void Notify(void* item, rtl::TListNotification action) override
    {
        TOrderedNotifList::Notify(item, action);
        if (item && action == rtl::lnDeleted)
            delete static_cast<Entry*>(item);
    }

    Entry key;
};
