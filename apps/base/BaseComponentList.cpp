/*
 * Keeps an application's tiles: the list owns the items and each item deletes its control, so
 * dropping an item frees the control too. Lookups walk the items in order, so with duplicate keys
 * FindByKey and Remove both take the first.
 */
#include "apps/base/BaseComponentList.h"

#include "gfx/BrakvelControl.h"

#include <algorithm>

using BrakvelControls::TBrakvelControl;

TBaseComponentItem::TBaseComponentItem(std::intptr_t key, TBrakvelControl* control) : Key(key), Control(control) {}

TBaseComponentItem::~TBaseComponentItem()
{
    delete Control;
}

void TBaseComponentItem::SetVisible(bool visible)
{
    if (Control)
        Control->SetVisible(visible);
}

bool TBaseComponentItem::IsShowing() const
{
    return Control && TBrakvelControl::IsShowing(Control);
}

TBaseComponentItem* TBaseComponentList::FindByKey(std::intptr_t key) const
{
    for (const auto& item : items)
        if (item->Key == key)
            return item.get();
    return nullptr;
}

TBaseComponentItem* TBaseComponentList::Add(std::unique_ptr<TBaseComponentItem> item)
{
    items.push_back(std::move(item));
    return items.back().get();
}

bool TBaseComponentList::Remove(std::intptr_t key)
{
    const auto found = std::find_if(items.begin(), items.end(), [key](const auto& item) { return item->Key == key; });
    if (found == items.end())
        return false;
    // Taken out of the list before it is freed at the return, so nothing the control's destructor
    // sets off can find it here.
    std::unique_ptr<TBaseComponentItem> item = std::move(*found);
    items.erase(found);
    return true;
}

void TBaseComponentList::Sort(const TCompare& compare)
{
    // Items that compare equal may change their order.
    std::sort(items.begin(), items.end(),
              [&compare](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
}
