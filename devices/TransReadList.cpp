/*
 * Ties the register list to its grid and releases an entry's device before freeing the entry.
 */
#include "devices/TransReadList.h"

#include "client/ExBaseDevice.h"
#include "controls/VuskDrawGrid.h"

TTransReadList::TTransReadList(TVuskDrawGrid* grid)
{
    grid->SetDataList(this);
}

TTransReadList::~TTransReadList()
{
    if (Grid)
        Grid->SetDataList(nullptr);
    // Emptied here because a virtual call from the base destructor would no longer reach this
    // class's Notify.
    Clear();
}

void TTransReadList::Notify(void* item, rtl::TListNotification action)
{
    TVuskDrawGridList::Notify(item, action);
    if (action != rtl::lnDeleted)
        return;
    auto* entry = static_cast<TTransReadItem*>(item);
    AssignListItem(entry->Device, static_cast<TExBaseDevice*>(nullptr));
    delete entry;
}
