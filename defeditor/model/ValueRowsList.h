#pragma once
#include "controls/VuskDrawGrid.h"
#include "controls/VuskDrawGridList.h"

// A grid list whose rows are plain values the list owns (not definition records): a row goes
// with the list entry that holds it, and an empty list shows the grid's line that invites a new
// row. The rows of a device version's pages and banks live here while the version is shown.
template <typename Row>
class TValueRowsList : public TVuskDrawGridList {
public:
    explicit TValueRowsList(TVuskDrawGrid* grid)
    {
        if (grid)
            grid->SetDataList(this);
    }
    ~TValueRowsList() override
    {
        if (Grid)
            Grid->SetDataList(nullptr);
        rtl::TList::Clear();
    }

    Row* RowAt(int index) const { return static_cast<Row*>(Get(index)); }

protected:
    void AddRow(Row* row, bool append, int index)
    {
        if (append || index < 0 || index > Count())
            rtl::TList::Add(row);
        else
            Insert(index, row);
    }
    void InvalidateRowOf(const Row* row)
    {
        const int index = IndexOf(const_cast<Row*>(row));
        if (Grid && index >= 0)
            Grid->InvalidateRow(index + Grid->FixedRows());
    }
    void Notify(void* item, rtl::TListNotification action) override
    {
        TVuskDrawGridList::Notify(item, action);
        if (action == rtl::lnDeleted)
            delete static_cast<Row*>(item);
        if (Grid && !IsUpdating())
            Grid->SetShowClickNewLine(Count() == 0);
    }
};
