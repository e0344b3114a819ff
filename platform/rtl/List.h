#pragma once
#include "platform/rtl/RtlObject.h"

#include <utility>
#include <vector>

namespace rtl {

// What `TList::Notify` reports about an entry.
enum TListNotification : int {
    lnAdded = 0,
    lnExtracted = 1,
    lnDeleted = 2,
};

// A growable list of untyped pointers that reports every change of membership to the virtual
// `Notify`, after the change is in place: additions (Add, Insert, Put), deletions (Delete, Remove,
// Put, shrinking SetCount, Clear) and extractions. Null entries are never reported; Move, Exchange
// and Pack report nothing. A bad index raises `EListError` "Invalid Listindex".
//
// The destructor empties the list without reaching a subclass's `Notify` (C++ does not dispatch to
// a derived class from a base destructor): a subclass whose `Notify` frees entries calls `Clear`
// in its own destructor.
class TList : public TObject {
public:
    TList() = default;
    ~TList() override;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    int Add(void* item);
    void Insert(int index, void* item);
    void Delete(int index);
    // Deletes the first occurrence; returns its former index or -1.
    int Remove(void* item);
    // Takes the first occurrence out with an extraction report; returns the item, or null.
    void* Extract(void* item);
    virtual void Clear();

    void* Get(int index) const;
    void Put(int index, void* item);
    void* operator[](int index) const { return Get(index); }
    int IndexOf(const void* item) const;

    void Move(int curIndex, int newIndex);
    void Exchange(int index1, int index2);
    void Pack();

    int Count() const { return static_cast<int>(items.size()); }
    void SetCount(int newCount);
    int Capacity() const { return capacity; }
    void SetCapacity(int newCapacity);

    // Quick sort with the middle entry as pivot; swapping reports nothing.
    template <typename Compare>
    void Sort(Compare&& compare)
    {
        if (Count() > 1)
            QuickSort(compare, 0, Count() - 1);
    }

protected:
    virtual void Notify(void* item, TListNotification action);
    [[noreturn]] static void Error();

private:
    void Grow();
    void CheckIndex(int index) const;

    // The bounds on the scans only matter for a compare that contradicts itself: it then yields
    // some order instead of running off the array.
    template <typename Compare>
    void QuickSort(Compare& compare, int l, int r)
    {
        for (;;) {
            int i = l;
            int j = r;
            void* pivot = items[static_cast<unsigned>(l + r) >> 1];
            do {
                while (i < r && compare(items[i], pivot) < 0)
                    ++i;
                while (j > l && compare(items[j], pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(items[i], items[j]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (l < j)
                QuickSort(compare, l, j);
            if (i >= r)
                return;
            l = i;
        }
    }

    std::vector<void*> items;
    int capacity = 0;
};

} // namespace rtl
