#include "localdb/VersionsList.h"

TVersionsList::~TVersionsList()
{
    Clear();
}

std::int32_t TVersionsList::Compare(void* a, void* b)
{
    return static_cast<std::int32_t>(static_cast<TVersionEntry*>(a)->Version -
                                     static_cast<TVersionEntry*>(b)->Version);
}

TVersionEntry* TVersionsList::Find(std::uint32_t version)
{
    searchEntry.Version = version;
    return static_cast<TVersionEntry*>(TSortedList::Find(&searchEntry, 0));
}

TVersionEntry* TVersionsList::GetLast() const
{
    return Count() > 0 ? Entry(Count() - 1) : nullptr;
}

void TVersionsList::Notify(void* item, rtl::TListNotification action)
{
    TSortedList::Notify(item, action);
    if (item && action == rtl::lnDeleted)
        delete static_cast<TVersionEntry*>(item);
}

bool TVersionsList::NamesMemo(std::int32_t memoID) const
{
    for (int i = 0; i < Count(); ++i)
        if (memoID != 0 && Entry(i)->MemoID == memoID)
            return true;
    return false;
}
