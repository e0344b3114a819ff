/*
 * Keeps a view registered with exactly the source it points to, leaving the old source's Views
 * before entering the new one's.
 */
#include "localdb/BaseDataSetList.h"

#include "localdb/BaseTableList.h"

#include <algorithm>

TBaseDataSetList::TBaseDataSetList(TBaseTableList* source) : Source(nullptr)
{
    SetSource(source);
}

TBaseDataSetList::~TBaseDataSetList()
{
    // Unregisters first, so the source cannot refresh a view being emptied.
    SetSource(nullptr);
    Clear();
}

void TBaseDataSetList::SetSource(TBaseTableList* source)
{
    if (Source) {
        auto& views = Source->Views;
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
    }
    Source = source;
    if (Source)
        Source->Views.push_back(this);
}
