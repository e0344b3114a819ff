/*
 * Refills the list from another pointer list; a source of another type raises before the old items
 * are cleared.
 */
#include "foundation/SortedList.h"

#include "platform/rtl/Exceptions.h"

void TSortedList::Assign(rtl::TObject* source)
{
    auto* list = dynamic_cast<rtl::TList*>(source);
    if (!list)
        throw rtl::EConvertError("Cannot assign " + source->ClassName() + " to " + ClassName());
    Clear();
    for (int i = 0; i < list->Count(); ++i)
        InsertSorted(list->Get(i));
}
