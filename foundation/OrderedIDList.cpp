#include "foundation/OrderedIDList.h"

namespace {

// Every entry of an ID list is a list item; searches are hot, so no checked cast.
TBaseListItem* Item(void* entry)
{
    return static_cast<TBaseListItem*>(static_cast<rtl::TObject*>(entry));
}

} // namespace

TBaseListItem* TOrderedIDList::FindByID(std::int32_t id)
{
    // The IDs are compared in place: a search through the list's general compare costs several
    // times as much, and a picture looks up every value it shows on every packet.
    int lo = 0;
    int hi = Count() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const std::int32_t at = Item(Get(mid))->ID;
        if (at > id) {
            hi = mid - 1;
        } else if (at < id) {
            lo = mid + 1;
        } else {
            int first = mid;
            while (first > 0 && Item(Get(first - 1))->ID == id)
                --first;
            FoundIndex = first;
            return Item(Get(first));
        }
    }
    return nullptr;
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
