#pragma once
#include "controls/GridVariants.h"

#include <functional>

class TGroupsPerRowList;
struct TGridRowInfo;

// The grid that shows the instances of a sub-group in one group column: a column per instance,
// laid over the main grid's cell. Shared by the rows that show it through its reference count.
class TTableSubGrid : public bkv::controls::grids::TBrakvelDrawGrid {
public:
    using TBrakvelDrawGrid::TBrakvelDrawGrid;
    ~TTableSubGrid() override;

    std::int32_t ColumnIndex = 0;
    std::uint32_t GroupDefID = 0;
    TGridRowInfo* OwnerRow = nullptr;
    TGroupsPerRowList* Groups = nullptr; // owned: one entry per instance
    std::int32_t RefCount = 1;
    // Called when the grid starts to paint: cell descriptions cached before are stale.
    std::function<void()> OnPaintStart;
    // Called as the grid is freed, so that nothing keeps pointing at it.
    std::function<void(TTableSubGrid*)> OnFree;

    void Paint(QPainter& g, const ui::Region& clip) override
    {
        if (OnPaintStart)
            OnPaintStart();
        TBrakvelDrawGrid::Paint(g, clip);
    }
};
