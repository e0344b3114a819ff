#pragma once
#include "controls/GridVariants.h"

#include <functional>

// The table's main grid: tells the view when it starts to paint, so that no cell description
// cached before new values is shown again.
class TTableMainGrid : public bkv::controls::grids::TBrakvelListGrid {
public:
    using TBrakvelListGrid::TBrakvelListGrid;

    std::function<void()> OnPaintStart;

    void Paint(QPainter& g, const ui::Region& clip) override
    {
        if (OnPaintStart)
            OnPaintStart();
        TBrakvelListGrid::Paint(g, clip);
    }
};
