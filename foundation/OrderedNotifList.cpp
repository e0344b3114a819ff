#include "foundation/OrderedNotifList.h"

#include "foundation/OrderedIDList.h"
#include "platform/rtl/Exceptions.h"

void TOrderedNotifList::AssignFromList(rtl::TList* source)
{
    RefillFrom(source, false);
}

void TOrderedNotifList::RefillFrom(rtl::TList* source, bool takeCapacity)
{
    if (!dynamic_cast<TOrderedIDList*>(source))
        throw rtl::EConvertError("Cannot assign " + source->ClassName() + " to " + ClassName());
    WithinUpdate([&] {
        Clear();
        if (takeCapacity)
            SetCapacity(source->Capacity());
        for (int i = 0; i < source->Count(); ++i) {
            void* item = source->Get(i);
            // A source in this list's own order comes in at the end: one compare instead of a search.
            if (ViewCount == 1 && Count() > 0 && Compare(Get(Count() - 1), item) < 0)
                Insert(Count(), item);
            else
                InsertSorted(item);
        }
    });
}
