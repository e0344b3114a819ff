#pragma once
#include "platform/rtl/Rect.h"
#include "platform/ui/GridTypes.h"

#include <functional>

// The cell arithmetic of a grid, per axis: which cells are shown, which cell lies under a pixel,
// where a cell is drawn and where the sizing zones between header cells lie. Nothing is cached;
// every walk starts at the first shown cell and stops at the end of the view, so the cost follows
// the visible cells, never the whole row count.
namespace ui {

// The pixel length of cell i on an axis (column width or row height).
using TGridExtentFunc = std::function<int(int)>;

struct TGridAxisDrawInfo {
    int LineWidth = 0;       // width of the line after each cell
    int FixedCount = 0;      // cells that never scroll
    int FixedBoundary = 0;   // end of the fixed cells, lines included
    int FirstCell = 0;       // first scrollable cell shown
    int CellCount = 0;
    int GridExtent = 0;      // pixels available
    int GridBoundary = 0;    // end of the last cell drawn
    int LastFullCell = 0;    // last cell shown completely
    int FullVisBoundary = 0; // end of LastFullCell with its line
    TGridExtentFunc Extent;
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

// The fixed part of an axis.
void CalcFixedAxis(TGridAxisDrawInfo& axis, int lineWidth, int fixedCount, int firstCell, int cellCount,
                   TGridExtentFunc extent);
// The visible part of an axis for a pixel length; LastFullCell starts at FirstCell even when that
// cell does not fit.
void CalcAxis(TGridAxisDrawInfo& axis, int gridExtent);

// The cell that holds position `pos`, or -1 beyond the cells.
int AxisCellAt(const TGridAxisDrawInfo& axis, int pos);
// Where a cell starts; 0 for a scrolled-out cell or one beyond the view.
int AxisLinePos(const TGridAxisDrawInfo& axis, int cell);

// Screen rectangle of a block of cells, empty when no part is shown. A `mirrorWidth` of 0 or more
// mirrors the columns against that client width (right-to-left alignment).
rtl::TRect GridRectToScreenRect(const TGridDrawInfo& info, TGridRect rect, bool includeLine, int mirrorWidth = -1);

struct TGridSizing {
    TGridState State = gsNormal;
    int Index = -1;
    int SizingPos = 0;
    int SizingOfs = 0;
};

// Tests one axis for a sizing zone at `pos` (already mirrored where that applies): a zone at least
// 7 pixels wide around the end of every shown cell and at the end of the view.
bool CalcAxisState(const TGridAxisDrawInfo& axis, int pos, TGridState newState, TGridSizing& sizing);

// The sizing zone under a point: columns only inside the fixed rows, rows only inside the fixed
// columns. `info` is built for the client extents.
TGridSizing CalcSizingState(const TGridDrawInfo& info, TGridOptions options, int x, int y, int clientWidth,
                            bool rightToLeft);

// The smallest first cell that still shows `cell` completely.
int CalcMaxCell(const TGridAxisDrawInfo& axis, int cell);

// Clamps a cell into a block: above the maximum becomes the maximum, else below the minimum the minimum.
void RestrictCoord(TGridCoord& coord, int minCol, int minRow, int maxCol, int maxRow);

// Where an index lands when the row or column at `from` moves to `to`.
int MovedIndex(int index, int from, int to);

} // namespace ui
