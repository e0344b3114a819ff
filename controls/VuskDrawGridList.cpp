/*
 * Mirrors its object count into the grid's row count and keeps the objects ordered by `OnCompare`,
 * through a full sort or a binary search for a new object's place. A changed count reaches
 * `SyncGrid` through `Notify`; while `UpdateCount` is above zero `SyncGrid` does nothing, and the
 * outermost `EndUpdate` catches up in one step. Each `BeginUpdate` therefore needs its
 * `EndUpdate`, on the exception path too.
 */
#include "controls/VuskDrawGridList.h"

#include "controls/VuskDrawGrid.h"
#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <functional>

namespace {

// Ties go by address: a full comparison of the pointers, never a difference cut to an integer.
int CompareAddresses(const void* a, const void* b)
{
    if (std::less<const void*>()(a, b))
        return -1;
    return std::less<const void*>()(b, a) ? 1 : 0;
}

// Yields only -1, 0 or 1, so 7 becomes -1; a plain minus would overflow on the smallest int a
// comparison can return.
int Negate(int d)
{
    return d > 0 ? -1 : d < 0 ? 1 : 0;
}

} // namespace

void TVuskDrawGridList::Notify(void* item, rtl::TListNotification action)
{
    rtl::TList::Notify(item, action);
    if (Count() != LastCount) {
        // Recorded even during an update, when `SyncGrid` returns early, because `EndUpdate` syncs
        // without looking at it.
        LastCount = Count();
        SyncGrid();
    }
}

void TVuskDrawGridList::Clear()
{
    BeginUpdate();
    try {
        rtl::TList::Clear();
    } catch (...) {
        // Without this the count would stay raised and the grid would stop following the list.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TVuskDrawGridList::CancelItem(void*) {}

bool TVuskDrawGridList::DeleteItem(void*)
{
    return false;
}

bool TVuskDrawGridList::NewItem(bool, int)
{
    return false;
}

bool TVuskDrawGridList::PostItem(void*)
{
    return false;
}

bool TVuskDrawGridList::EditItem(void*)
{
    return false;
}

void TVuskDrawGridList::EditorOpened(void*) {}

void TVuskDrawGridList::Move(int curIndex, int newIndex)
{
    rtl::TList::Move(curIndex, newIndex);
}

int TVuskDrawGridList::Compare(void* a, void* b) const
{
    return OnCompare.IsEmpty() ? 0 : OnCompare(a, b);
}

void TVuskDrawGridList::Sort()
{
    if (OnCompare.IsEmpty() || Count() == 0)
        return;
    void* currentObject = Grid ? Grid->GetRowObject(Grid->Row()) : nullptr;
    // Without a grid there is no direction: ascending.
    const bool ascending = !Grid || Grid->Sorted() == bkv::controls::grids::csmAscending;
    BeginUpdate();
    try {
        rtl::TList::Sort([this, ascending](void* a, void* b) {
            const int d = Compare(a, b);
            return ascending ? d : Negate(d);
        });
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Inside an outer update the grid still has the rows of before: the row follows once it ends.
    if (Grid && currentObject && !IsUpdating()) {
        // With one fixed row, an object now at index 4 is grid row 5; a negative index means it is
        // not listed.
        const int k = IndexOf(currentObject);
        if (k >= 0)
            Grid->SetRow(k + Grid->FixedRows());
    }
}

int TVuskDrawGridList::Add(void* item)
{
    if (OnCompare.IsEmpty() || !Grid || !Grid->SortColumn())
        return rtl::TList::Add(item);
    const int index = FindInsertIndex(item);
    Insert(index, item);
    return index;
}

// Expects the list to be in the grid's direction already. Adding 25 to ascending 10, 20, 30 probes
// 20, moves `lo` to 2, probes 30 and returns 2, the slot before 30.
int TVuskDrawGridList::FindInsertIndex(void* item) const
{
    if (Count() <= 0)
        return 0;
    const bool descending = Grid && Grid->Sorted() == bkv::controls::grids::csmDescending;
    std::int64_t lo = 0;
    std::int64_t hi = Count() - 1;
    std::int64_t result = 0;
    while (lo <= hi) {
        std::int64_t mid = (lo + hi) / 2;
        if (Get(static_cast<int>(mid)) == item) {
            // The object is listed already: compare with a neighbour instead.
            if (mid < hi) {
                ++mid;
            } else if (mid == 0) {
                break;
            } else {
                --hi;
                --mid;
            }
        }
        void* at = Get(static_cast<int>(mid));
        int d = Compare(at, item);
        if (d == 0)
            d = CompareAddresses(at, item);
        if (descending)
            d = Negate(d);
        result = mid;
        if (d > 0) {
            hi = mid - 1;
        } else if (d < 0) {
            lo = mid + 1;
            result = mid + 1;
        } else {
            break;
        }
    }
    return static_cast<int>(result);
}

void TVuskDrawGridList::BeginUpdate()
{
    if (Grid)
        Grid->CheckBrowseMode();
    ++UpdateCount;
}

void TVuskDrawGridList::EndUpdate()
{
    if (UpdateCount < 1)
        throw rtl::Exception("TVuskDrawGridList :: Negative update count!");
    --UpdateCount;
    SyncGrid();
}

void TVuskDrawGridList::SyncGrid()
{
    if (UpdateCount != 0 || !Grid)
        return;
    // An empty list still gets one data row unless the click-new-line row is shown: with one fixed
    // row, no objects give 2 grid rows and three give 4.
    const int dataRows = Count() > 0 || Grid->ShowClickNewLine() ? Count() : 1;
    Grid->SetRowCount(Grid->FixedRows() + dataRows);
    Grid->InvalidateGrid();
}

bool TVuskDrawGridList::TakeModified()
{
    // Reading clears the flag, so a change is reported once.
    const bool result = Modified;
    Modified = false;
    return result;
}
