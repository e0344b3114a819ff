#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

struct TGraphNode;

// Which grid cells the nodes of a list hold, so a cell test does not scan the list. Every node
// counts at its (`Column`, `Row`), unplaced ones included, as the list scan it replaces would.
// The owner reports each cell it writes (`Moved`) and each column or row it opens (`Shift...`);
// `Sync` catches cells written from outside since the last look.
class TGridCellIndex {
public:
    // Indexes `list` anew (null: nothing).
    void Attach(const std::vector<TGraphNode*>* list);
    void Rebuild();
    // Compares every recorded cell with the node's own and follows what changed; a list that
    // changed its items is indexed anew.
    void Sync();
    // The node's cell changed through the owner.
    void Moved(const TGraphNode* node);
    // The owner moved every node right of `column` one column right (below `row` one row down).
    void ShiftColumns(std::int32_t column);
    void ShiftRows(std::int32_t row);
    bool Used(std::int32_t column, std::int32_t row) const;

private:
    struct Slot {
        const TGraphNode* node;
        std::int32_t column;
        std::int32_t row;
    };
    void Add(std::int32_t column, std::int32_t row);
    void Remove(std::int32_t column, std::int32_t row);
    void Follow(Slot& slot);

    const std::vector<TGraphNode*>* list = nullptr;
    std::vector<Slot> entries;
    std::unordered_multimap<const TGraphNode*, std::size_t> entriesOfNode;
    // The rows in use per column, sorted, one entry per node; columns[0] is column `firstColumn`.
    std::vector<std::vector<std::int32_t>> columns;
    std::int32_t firstColumn = 0;
};
