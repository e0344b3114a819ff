/*
 * Answers whether a grid cell is taken by binary search in sorted row lists, one per column, where
 * `columns[i]` stands for column `firstColumn + i`. Each entry remembers the cell last indexed for
 * its node, and `Follow` compares that with the node's present cell. After nodes change cells,
 * `Moved` or `Sync` has to run before `Used` gives the new state. Unplaced nodes are indexed too,
 * under their column of -1.
 */
#include "devices/structure/GridCellIndex.h"

#include "devices/structure/GraphNode.h"

#include <algorithm>

void TGridCellIndex::Attach(const std::vector<TGraphNode*>* nodes)
{
    list = nodes;
    Rebuild();
}

void TGridCellIndex::Rebuild()
{
    entries.clear();
    entriesOfNode.clear();
    columns.clear();
    firstColumn = 0;
    if (!list)
        return;
    entries.reserve(list->size());
    for (const TGraphNode* node : *list) {
        if (!node)
            continue;
        entriesOfNode.emplace(node, entries.size());
        entries.push_back({node, node->Column, node->Row});
        Add(node->Column, node->Row);
    }
}

void TGridCellIndex::Sync()
{
    if (!list) {
        if (!entries.empty())
            Rebuild();
        return;
    }
    // Walks the list and the entries in step; a node added, removed or reordered breaks the match
    // and forces a full rebuild.
    std::size_t s = 0;
    for (const TGraphNode* node : *list) {
        if (!node)
            continue;
        if (s >= entries.size() || entries[s].node != node) {
            Rebuild();
            return;
        }
        Follow(entries[s++]);
    }
    if (s != entries.size())
        Rebuild();
}

void TGridCellIndex::Moved(const TGraphNode* node)
{
    auto [first, last] = entriesOfNode.equal_range(node);
    for (auto it = first; it != last; ++it)
        Follow(entries[it->second]);
}

// Shifts only the index, not the nodes. Their `Column` has to rise by one as well, or the next
// `Follow` moves the entries back.
void TGridCellIndex::ShiftColumns(std::int32_t column)
{
    for (Slot& slot : entries)
        if (slot.column > column)
            ++slot.column;
    const std::int64_t at = std::int64_t{column} + 1 - firstColumn;
    // If all indexed columns lie right of `column`, moving the base is enough. Otherwise an empty
    // column opens: with `firstColumn` 0 and `column` 2 it goes in at 3, and the old 3 becomes 4.
    if (at <= 0)
        ++firstColumn;
    else if (at < static_cast<std::int64_t>(columns.size()))
        columns.insert(columns.begin() + at, std::vector<std::int32_t>{});
}

void TGridCellIndex::ShiftRows(std::int32_t row)
{
    for (Slot& slot : entries)
        if (slot.row > row)
            ++slot.row;
    // Raising the whole tail keeps the rows sorted: 1, 3, 3, 5 shifted after row 2 gives 1, 4, 4,
    // 6.
    for (std::vector<std::int32_t>& rows : columns)
        for (auto it = std::upper_bound(rows.begin(), rows.end(), row); it != rows.end(); ++it)
            ++*it;
}

bool TGridCellIndex::Used(std::int32_t column, std::int32_t row) const
{
    const std::int64_t at = std::int64_t{column} - firstColumn;
    if (at < 0 || at >= static_cast<std::int64_t>(columns.size()))
        return false;
    const std::vector<std::int32_t>& rows = columns[static_cast<std::size_t>(at)];
    return std::binary_search(rows.begin(), rows.end(), row);
}

void TGridCellIndex::Add(std::int32_t column, std::int32_t row)
{
    if (columns.empty())
        firstColumn = column;
    if (column < firstColumn) {
        // Adding column 1 when `firstColumn` is 3 puts two empty columns in front.
        columns.insert(columns.begin(), static_cast<std::size_t>(firstColumn - column), {});
        firstColumn = column;
    }
    const auto at = static_cast<std::size_t>(std::int64_t{column} - firstColumn);
    if (at >= columns.size())
        columns.resize(at + 1);
    std::vector<std::int32_t>& rows = columns[at];
    // Duplicates are kept, one per node, so a cell shared by two nodes stays used when one leaves.
    rows.insert(std::upper_bound(rows.begin(), rows.end(), row), row);
}

void TGridCellIndex::Remove(std::int32_t column, std::int32_t row)
{
    const std::int64_t at = std::int64_t{column} - firstColumn;
    if (at < 0 || at >= static_cast<std::int64_t>(columns.size()))
        return;
    std::vector<std::int32_t>& rows = columns[static_cast<std::size_t>(at)];
    if (auto it = std::lower_bound(rows.begin(), rows.end(), row); it != rows.end() && *it == row)
        rows.erase(it);
}

void TGridCellIndex::Follow(Slot& slot)
{
    if (slot.column == slot.node->Column && slot.row == slot.node->Row)
        return;
    // The slot holds the only record of the old cell, so that is removed before the slot is
    // overwritten.
    Remove(slot.column, slot.row);
    slot.column = slot.node->Column;
    slot.row = slot.node->Row;
    Add(slot.column, slot.row);
}
