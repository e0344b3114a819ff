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
        for (int i = 0; i < source->Count(); ++i)
            InsertSorted(source->Get(i));
    });
}
