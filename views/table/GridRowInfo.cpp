/*
 * Keeps the table's rows and the group entries they show, and frees them. A row list owns its
 * rows; deleting a row drops one reference to its groups list, whose last release drops one
 * reference to each sub-grid held. The iterator walks one row's sub-grids: Init first, then Next
 * until it returns false.
 */
#include "views/table/GridRowInfo.h"

#include "client/ParsPerFormExList.h"
#include "views/table/TableSubGrid.h"

#include <algorithm>

bool TGroupsPerRowList::Contains(const TTableSubGrid* subGrid) const
{
    return std::any_of(entries.begin(), entries.end(),
                       [subGrid](const TGroupsPerRowEntry& e) { return e.SubGrid() == subGrid; });
}

void TGroupsPerRowList::Release()
{
    // The count starts at 1, so 2 or more means another holder remains. At 1 the list deletes
    // itself: it must come from new and not be touched afterwards.
    if (RefCount >= 2) {
        --RefCount;
        return;
    }
    for (auto at = entries.rbegin(); at != entries.rend(); ++at) {
        TTableSubGrid* subGrid = at->SubGrid();
        if (!subGrid)
            continue;
        if (subGrid->RefCount >= 2)
            --subGrid->RefCount;
        else
            delete subGrid;
    }
    delete this;
}

int TGridRowInfoList::IndexOf(const TGridRowInfo* row) const
{
    // Painting asks for the rows in their order: the search starts where the last one was found.
    // The list owns its rows, so each is in it once.
    const std::size_t count = rows.size();
    for (std::size_t n = 0; n < count; ++n) {
        // The modulo wraps the search round and also brings lastFound back into range after
        // deletions: with 3 rows left and lastFound 5 it starts at 2.
        const std::size_t i = (lastFound + n) % count;
        if (rows[i] == row) {
            lastFound = i;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TGridRowInfoList::Move(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    void* row = rows[static_cast<std::size_t>(from)];
    rows.erase(rows.begin() + from);
    // With the erase done first, `to` is the row's final index: Move(0, 2) on A B C D gives B C A
    // D.
    rows.insert(rows.begin() + to, row);
}

void TGridRowInfoList::Delete(int index)
{
    TGridRowInfo* row = GetRow(index);
    if (!row)
        return;
    if (row->Kind != rkPPF && row->Groups)
        row->Groups->Release();
    delete row;
    rows.erase(rows.begin() + index);
}

void TGridRowInfoList::Clear()
{
    // Rows must not be null: Delete would return without erasing and this loop would not end.
    while (!rows.empty())
        Delete(Count() - 1);
}

const TDefParameter* TGridRowInfoList::GetDefParameter(const TGridRowInfo* row)
{
    if (!row)
        return nullptr;
    switch (row->Kind) {
    case rkParameter:
        return row->Parameter;
    case rkPPF:
        return row->Record ? row->Record->Definition : nullptr;
    default:
        return nullptr;
    }
}

// Instance 0 is compared literally here. The result points into the vector, so a later FindOrAdd
// may invalidate it.
const TRefGroup* TRefGroupList::Find(std::uint32_t groupDefId, std::uint32_t instance) const
{
    for (const TRefGroup& item : items)
        if (item.GroupDefID == groupDefId && item.Instance == instance)
            return &item;
    return nullptr;
}

void TRefGroupList::FindOrAdd(std::uint32_t groupDefId, std::uint32_t instance)
{
    if (!Find(groupDefId, instance))
        items.push_back({groupDefId, instance});
}

void TSubGridIterator::Init(const TGridRowInfo* of)
{
    row = of;
    index = -1;
    count = of && of->Kind != rkPPF && of->Groups ? of->Groups->Count() : 0;
}

bool TSubGridIterator::Next()
{
    while (++index < count)
        if (Current())
            return true;
    // Parking at count makes Current return null and keeps further calls returning false.
    index = count;
    return false;
}

TTableSubGrid* TSubGridIterator::Current() const
{
    return GetAt(index);
}

TTableSubGrid* TSubGridIterator::GetAt(int position) const
{
    if (!row || position < 0 || position >= count)
        return nullptr;
    return row->Groups->GetItem(position).SubGrid();
}

void TGroupsPerRowList::Move(int from, int to)
{
    if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to)
        return;
    const TGroupsPerRowEntry entry = entries[static_cast<std::size_t>(from)];
    entries.erase(entries.begin() + from);
    entries.insert(entries.begin() + to, entry);
}
