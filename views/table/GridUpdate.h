#pragma once
#include "controls/BrakvelCustomGrid.h"

// Keeps the grid in an update bracket for a scope, whatever ends it; the bracket's end repaints
// the whole grid.
class TGridUpdate {
public:
    explicit TGridUpdate(bkv::controls::grids::TBrakvelCustomGrid& grid) : grid(grid) { grid.BeginUpdate(); }
    ~TGridUpdate() { grid.EndUpdate(); }
    TGridUpdate(const TGridUpdate&) = delete;
    TGridUpdate& operator=(const TGridUpdate&) = delete;

private:
    bkv::controls::grids::TBrakvelCustomGrid& grid;
};
