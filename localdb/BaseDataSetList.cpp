#include "localdb/BaseDataSetList.h"

#include "localdb/BaseTableList.h"

#include <algorithm>

TBaseDataSetList::TBaseDataSetList(TBaseTableList* source) : Source(source)
{
    if (Source)
        Source->Views.push_back(this);
}

TBaseDataSetList::~TBaseDataSetList()
{
    if (Source) {
        auto& views = Source->Views;
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
    }
    Clear();
}
