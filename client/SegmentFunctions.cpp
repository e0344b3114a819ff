/*
 * An owning list of heap records: appending allocates, the deletion notice frees, and lookup by
 * number scans from the front.
 */
#include "client/SegmentFunctions.h"

const TParMgr_SF& DefaultSegmentFunction()
{
    static const TParMgr_SF entry;
    return entry;
}

TSegmentFunctionsList::~TSegmentFunctionsList()
{
    // Cleared here because Notify still dispatches to this class; once the base destructor runs,
    // its own Notify would be called and the records would leak.
    Clear();
}

TParMgr_SF* TSegmentFunctionsList::FindNumber(std::uint16_t number) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Number() == number)
            return GetItem(i);
    return nullptr;
}

void TSegmentFunctionsList::Append(std::uint16_t number, std::uint16_t version, std::uint16_t third,
                                   std::uint16_t flags)
{
    auto* entry = new TParMgr_SF();
    entry->ID = number;
    entry->DefinitionVersion = version;
    entry->ThirdWord = third;
    entry->Flags = flags;
    Add(entry);
}

void TSegmentFunctionsList::Notify(void* item, rtl::TListNotification action)
{
    if (item && action == rtl::lnDeleted)
        delete static_cast<TParMgr_SF*>(item);
    rtl::TList::Notify(item, action);
}
