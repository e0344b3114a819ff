#include "foundation/GlobalDataList.h"

#include "platform/rtl/CompareText.h"

#include <memory>

namespace {

std::unique_ptr<TGlobalDataList> store;

TGlobalDataList& Store()
{
    if (!store)
        store = std::make_unique<TGlobalDataList>();
    return *store;
}

} // namespace

TGlobalDataList::TGlobalDataList()
{
    ItemsAreObjects = false;
}

TGlobalDataList::~TGlobalDataList()
{
    // The base destructor would not reach this class's Notify, which frees the records.
    Clear();
}

TGlobalDataItem* TGlobalDataList::Lookup(const QString& name)
{
    KeyItem.Name = name;
    return static_cast<TGlobalDataItem*>(Find(&KeyItem, 0));
}

bool TGlobalDataList::Get(const QString& name, rtl::Variant& value)
{
    const TGlobalDataItem* item = Lookup(name);
    if (!item)
        return false;
    value = item->Value;
    return true;
}

void TGlobalDataList::Set(const QString& name, const rtl::Variant& value)
{
    TGlobalDataItem* item = Lookup(name);
    if (!item) {
        item = new TGlobalDataItem{name, {}};
        InsertSorted(item);
    }
    item->Value = value;
}

std::int32_t TGlobalDataList::Compare(void* a, void* b)
{
    return rtl::CompareText(static_cast<TGlobalDataItem*>(a)->Name, static_cast<TGlobalDataItem*>(b)->Name);
}

void TGlobalDataList::Notify(void* item, rtl::TListNotification action)
{
    if (action == rtl::lnDeleted)
        delete static_cast<TGlobalDataItem*>(item);
    else
        rtl::TList::Notify(item, action);
}

bool GetGlobalValue(const QString& name, rtl::Variant& value)
{
    return Store().Get(name, value);
}

void SetGlobalValue(const QString& name, const rtl::Variant& value)
{
    Store().Set(name, value);
}

bool GetGlobalBool(const QString& name, bool& flag)
{
    rtl::Variant value;
    if (!Store().Get(name, value))
        return false;
    flag = value.ToInt32() != 0;
    return true;
}
