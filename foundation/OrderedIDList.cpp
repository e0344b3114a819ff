#include "foundation/OrderedIDList.h"

TOrderedIDList::TOrderedIDList() : KeyItem(std::make_unique<TItemWrapper>())
{
}

namespace {

// Every entry of an ID list is a list item; searches are hot, so no checked cast.
TBaseListItem* Item(void* entry)
{
    return static_cast<TBaseListItem*>(static_cast<rtl::TObject*>(entry));
}

} // namespace

TBaseListItem* TOrderedIDList::FindByID(std::int32_t id)
{
    KeyItem->ID = id;
    return Item(Find(static_cast<rtl::TObject*>(KeyItem.get()), 0));
}

std::int32_t TOrderedIDList::CompareIDs(void* a, void* b)
{
    const std::int32_t x = Item(a)->ID;
    const std::int32_t y = Item(b)->ID;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void TOrderedIDList::AssignFromList(rtl::TList* source)
{
    RefillFrom(source, true);
}
