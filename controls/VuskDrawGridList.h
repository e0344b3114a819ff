#pragma once
#include "platform/rtl/List.h"
#include "platform/rtl/Method.h"

class TVuskDrawGrid;

// Order of two row objects: negative when the first comes first, positive when the second does.
using TVuskCompareEvent = rtl::TMethod<int(void* Item1, void* Item2)>;

// The data grid's rows: one object per data row in display order. The list keeps the grid's row
// count in step with its own, inserts at the sorted place, sorts by the grid's direction, and
// defines the edit protocol through which the grid asks for new, changed, cancelled and deleted
// rows; derived lists keep their own objects and answer the protocol.
class TVuskDrawGridList : public rtl::TList {
public:
    TVuskDrawGridList() = default;

    int LastCount = 0;
    bool Modified = false;
    int UpdateCount = 0;
    TVuskDrawGrid* Grid = nullptr;
    TVuskCompareEvent OnCompare;

    void Clear() override;
    virtual void CancelItem(void* item);
    virtual bool DeleteItem(void* item);
    virtual bool NewItem(bool append, int index);
    virtual bool PostItem(void* item);
    virtual bool EditItem(void* item);
    // The grid's in-place editor opens on a cell of the row while the grid has no edit open.
    virtual void EditorOpened(void* item);
    virtual void Move(int curIndex, int newIndex);
    // Sorts by `OnCompare` in the grid's direction; the grid's current row follows its object.
    virtual void Sort();

    // At the sorted place when `OnCompare` is set and the grid sorts by a column; else appended.
    int Add(void* item);
    int FindInsertIndex(void* item) const;
    // The grid posts or cancels a pending edit first.
    void BeginUpdate();
    // "TVuskDrawGridList :: Negative update count!" without an open update.
    void EndUpdate();
    void SyncGrid();
    bool IsUpdating() const { return UpdateCount != 0; }
    bool TakeModified();

protected:
    void Notify(void* item, rtl::TListNotification action) override;

private:
    int Compare(void* a, void* b) const;
};
