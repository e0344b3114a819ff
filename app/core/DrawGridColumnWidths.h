#pragma once
#include "app/core/GridColumnWidths.h"

class TVuskDrawGrid;

// A data grid as the stored column widths see it: its columns in collection order, each known by
// its ColumnID.
class TDrawGridColumnWidths : public IGridColumnWidths {
public:
    explicit TDrawGridColumnWidths(TVuskDrawGrid& grid) : grid(grid) {}

    int ColumnCount() const override;
    std::int32_t ColumnIdentifier(int index) const override;
    std::int32_t ColumnWidth(int index) const override;
    bool SetColumnWidthByIdentifier(std::int32_t identifier, std::int32_t width) override;

private:
    TVuskDrawGrid& grid;
};
