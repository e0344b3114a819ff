/*
 * Stores untyped pointers in a vector, with a capacity counted separately from the vector's own.
 * Additions at a position run through `Insert`, and `Remove`, `Clear` and a shrinking `SetCount`
 * end in `Delete`, so a subclass learns of them through `Notify`. The list itself never frees what
 * an entry points to.
 */
#include "platform/rtl/List.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace rtl {

TList::~TList()
{
    // Reports reach only this class's `Notify` here, which does nothing.
    items.clear();
}

void TList::Error()
{
    throw EListError("Invalid Listindex");
}

void TList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        Error();
}

// Starting from zero the capacity goes 4, 8, 12, 28, 44, 60, 76, 95: small steps first, then a
// quarter at a time above 64.
void TList::Grow()
{
    int delta = capacity > 64 ? capacity / 4 : (capacity > 8 ? 16 : 4);
    SetCapacity(capacity + delta);
}

int TList::Add(void* item)
{
    const int index = Count();
    Insert(index, item);
    return index;
}

void TList::Insert(int index, void* item)
{
    // An index equal to the count is valid here and appends.
    if (index < 0 || index > Count())
        Error();
    if (Count() == capacity)
        Grow();
    items.insert(items.begin() + index, item);
    if (item)
        Notify(item, lnAdded);
}

void TList::Delete(int index)
{
    CheckIndex(index);
    void* item = items[index];
    items.erase(items.begin() + index);
    if (item)
        Notify(item, lnDeleted);
}

int TList::Remove(void* item)
{
    const int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

void* TList::Extract(void* item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return nullptr;
    items.erase(items.begin() + index);
    Notify(item, lnExtracted);
    return item;
}

// The order matters: `SetCapacity` raises an error for a capacity below the count, so the entries
// must go first.
void TList::Clear()
{
    SetCount(0);
    SetCapacity(0);
}

void* TList::Get(int index) const
{
    CheckIndex(index);
    return items[index];
}

void TList::Put(int index, void* item)
{
    CheckIndex(index);
    void* old = items[index];
    // Storing the same pointer again must not report a deletion, or a subclass that frees on
    // `lnDeleted` would free an entry still in the list.
    if (item == old)
        return;
    items[index] = item;
    if (old)
        Notify(old, lnDeleted);
    if (item)
        Notify(item, lnAdded);
}

int TList::IndexOf(const void* item) const
{
    const auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

void TList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    const auto first = items.begin();
    // Moving entry 1 to 3 in A B C D gives A C D B; moving 3 to 1 gives A D B C. The entries
    // between shift by one place.
    if (curIndex < newIndex)
        std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
    else
        std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
}

void TList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(items[index1], items[index2]);
}

void TList::Pack()
{
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
}

void TList::SetCount(int newCount)
{
    if (newCount < 0)
        Error();
    if (newCount > capacity)
        SetCapacity(newCount);
    if (newCount > Count()) {
        items.resize(newCount, nullptr);
        return;
    }
    // Each deletion is reported on its own, so a subclass sees the list shrink entry by entry.
    for (int i = Count() - 1; i >= newCount; --i)
        Delete(i);
}

void TList::SetCapacity(int newCapacity)
{
    if (newCapacity < Count())
        Error();
    if (newCapacity == capacity)
        return;
    // Reached only with an empty list, given the check above; the swap releases the memory.
    // Lowering the capacity to another value changes just the number and keeps the vector's
    // memory.
    if (newCapacity == 0) {
        std::vector<void*>().swap(items);
    } else if (newCapacity > capacity) {
        items.reserve(newCapacity);
    }
    capacity = newCapacity;
}

void TList::Notify(void*, TListNotification)
{
}

} // namespace rtl
