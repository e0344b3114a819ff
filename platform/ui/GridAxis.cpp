/*
 * Computes cell geometry for one grid axis at a time from a TGridAxisDrawInfo. CalcFixedAxis has
 * to run first, because it sets the extent function, line width and fixed boundary that CalcAxis
 * builds on to find the visible cells. The hit tests, cell positions and sizing zones then only
 * read that structure, and GridRectToScreenRect and CalcSizingState combine the horizontal and
 * vertical results. AxisLinePos uses 0 for a cell that is not shown, which its callers have to
 * tell apart from a cell that really starts at 0.
 */
#include "platform/ui/GridAxis.h"

#include <utility>

namespace ui {

void CalcFixedAxis(TGridAxisDrawInfo& axis, int lineWidth, int fixedCount, int firstCell, int cellCount,
                   TGridExtentFunc extent)
{
    axis.LineWidth = lineWidth;
    axis.FixedCount = fixedCount;
    axis.FirstCell = firstCell;
    axis.CellCount = cellCount;
    axis.Extent = std::move(extent);
    axis.FixedBoundary = 0;
    // Two fixed cells of 20 pixels with 1-pixel lines give a boundary of 42.
    for (int i = 0; i < fixedCount; ++i)
        axis.FixedBoundary += axis.Extent(i) + lineWidth;
}

void CalcAxis(TGridAxisDrawInfo& axis, int gridExtent)
{
    axis.GridExtent = gridExtent;
    axis.GridBoundary = axis.FixedBoundary;
    axis.FullVisBoundary = axis.FixedBoundary;
    axis.LastFullCell = axis.FirstCell;
    for (int i = axis.FirstCell; i < axis.CellCount; ++i) {
        axis.GridBoundary += axis.Extent(i) + axis.LineWidth;
        // The line after a cell may fall outside the view and the cell still counts as full. With
        // no fixed cells, cells of 30, lines of 1 and an extent of 100, the ends are 31, 62, 93
        // and 124; the last exceeds 101, so cell 2 is the last full one, FullVisBoundary is 93 and
        // GridBoundary is cut to 100.
        if (axis.GridBoundary > axis.GridExtent + axis.LineWidth) {
            axis.GridBoundary = axis.GridExtent;
            break;
        }
        axis.LastFullCell = i;
        axis.FullVisBoundary = axis.GridBoundary;
    }
}

int AxisCellAt(const TGridAxisDrawInfo& axis, int pos)
{
    // Past the fixed cells the walk starts at FirstCell, as scrolled-out cells take no pixels.
    // With a fixed boundary of 21, FirstCell 5 and cells of 30 plus a 1-pixel line, position 25
    // lies below 52 and gives cell 5. A line belongs to the cell before it.
    const bool inFixed = pos < axis.FixedBoundary;
    int line = inFixed ? 0 : axis.FixedBoundary;
    const int stop = inFixed ? axis.FixedCount : axis.CellCount;
    for (int i = inFixed ? 0 : axis.FirstCell; i < stop; ++i) {
        line += axis.Extent(i) + axis.LineWidth;
        if (pos < line)
            return i;
    }
    return -1;
}

int AxisLinePos(const TGridAxisDrawInfo& axis, int cell)
{
    int pos = 0;
    int start = 0;
    // Fixed cells are measured from 0, the others from the fixed boundary on, counting from
    // FirstCell.
    if (cell >= axis.FixedCount) {
        if (cell < axis.FirstCell)
            return 0;
        pos = axis.FixedBoundary;
        start = axis.FirstCell;
    }
    for (int i = start; i < cell; ++i) {
        pos += axis.Extent(i) + axis.LineWidth;
        if (pos > axis.GridExtent)
            return 0;
    }
    return pos;
}

namespace {

// The screen range of cells lo..hi on one axis; false when none of them is shown.
bool AxisScreenRange(const TGridAxisDrawInfo& axis, int lo, int hi, bool includeLine, int& screenMin,
                     int& screenMax)
{
    // A block that begins among the scrolled-out cells is cut to start at FirstCell, or is not
    // shown at all if it also ends there.
    if (lo >= axis.FixedCount && lo < axis.FirstCell) {
        if (hi < axis.FirstCell)
            return false;
        lo = axis.FirstCell;
    }
    if (hi > axis.LastFullCell) {
        hi = axis.LastFullCell;
        // Takes in the partly visible cell after the last full one, and steps back if that cell
        // has no position in the view. With LastFullCell 2 and a block up to cell 10, the range
        // ends at cell 3, and its far edge is clipped to GridExtent below.
        if (hi < axis.CellCount - 1)
            ++hi;
        if (AxisLinePos(axis, hi) == 0)
            --hi;
    }
    screenMin = AxisLinePos(axis, lo);
    const int hiPos = AxisLinePos(axis, hi);
    // A position of 0 means that `hi` is the first cell of the axis or is not shown; the range
    // then covers just `lo`.
    screenMax = hiPos == 0 ? screenMin + axis.Extent(lo) : hiPos + axis.Extent(hi);
    if (screenMax > axis.GridExtent)
        screenMax = axis.GridExtent;
    if (includeLine)
        screenMax += axis.LineWidth;
    return true;
}

} // namespace

rtl::TRect GridRectToScreenRect(const TGridDrawInfo& info, TGridRect rect, bool includeLine, int mirrorWidth)
{
    if (rect.Left > rect.Right || rect.Top > rect.Bottom)
        return {};
    // The cell after LastFullCell may still be partly visible, hence the + 1.
    if (rect.Left > info.Horz.LastFullCell + 1 || rect.Top > info.Vert.LastFullCell + 1)
        return {};
    rtl::TRect r;
    if (!AxisScreenRange(info.Horz, rect.Left, rect.Right, includeLine, r.Left, r.Right) ||
        !AxisScreenRange(info.Vert, rect.Top, rect.Bottom, includeLine, r.Top, r.Bottom))
        return {};
    // Mirroring swaps the edges: in a width of 200, columns from 10 to 40 become 160 to 190.
    if (mirrorWidth >= 0)
        r = {mirrorWidth - r.Right, r.Top, mirrorWidth - r.Left, r.Bottom};
    return r;
}

bool CalcAxisState(const TGridAxisDrawInfo& axis, int pos, TGridState newState, TGridSizing& sizing)
{
    int range = axis.LineWidth;
    int back = 0;
    if (range < 7) {
        range = 7;
        // Centres the widened zone on the line. With a 1-pixel line `back` is 3, so a cell ending
        // at 50 is hit from 47 to 54, both included.
        back = (7 - axis.LineWidth) / 2;
    }
    const auto hit = [&](int line, int index) {
        sizing.State = newState;
        sizing.SizingPos = line;
        // The distance from the pointer to the line: a press at 48 on a line at 50 gives 2.
        sizing.SizingOfs = line - pos;
        sizing.Index = index;
        return true;
    };
    int line = axis.FixedBoundary;
    for (int i = axis.FirstCell; i < axis.CellCount; ++i) {
        line += axis.Extent(i);
        if (line > axis.GridBoundary)
            break;
        if (pos >= line - back && pos <= line - back + range)
            return hit(line, i);
        line += axis.LineWidth;
    }
    // When the cells fill the view, its last pixels act as the edge of the cell after the last
    // full one, whose real end may lie outside.
    if (axis.GridBoundary == axis.GridExtent && pos >= axis.GridExtent - back && pos <= axis.GridExtent)
        return hit(axis.GridExtent, axis.LastFullCell + 1);
    return false;
}

TGridSizing CalcSizingState(const TGridDrawInfo& info, TGridOptions options, int x, int y, int clientWidth,
                            bool rightToLeft)
{
    TGridSizing sizing;
    if (!options.Contains(goColSizing) && !options.Contains(goRowSizing))
        return sizing;
    // The axis data is unmirrored, so a right-to-left x is turned round before any comparison.
    const int effectiveX = rightToLeft ? clientWidth - x : x;
    if (effectiveX > info.Horz.FixedBoundary && options.Contains(goColSizing)) {
        if (y < info.Vert.FixedBoundary)
            CalcAxisState(info.Horz, effectiveX, gsColSizing, sizing);
    } else if (y > info.Vert.FixedBoundary && options.Contains(goRowSizing)) {
        if (effectiveX < info.Horz.FixedBoundary)
            CalcAxisState(info.Vert, y, gsRowSizing, sizing);
    }
    return sizing;
}

int CalcMaxCell(const TGridAxisDrawInfo& axis, int cell)
{
    int result = cell;
    // Allows the last cell's line to fall outside, as CalcAxis does.
    int line = axis.GridExtent + axis.LineWidth;
    // Walks back from `cell` while the cells still fit. With no fixed cells, an extent of 100,
    // cells of 30 and lines of 1, cell 9 leaves 70, cell 8 leaves 39, cell 7 leaves 8 and cell 6
    // would go below 0, so the result is 7. Cells without extent are skipped.
    for (int i = cell; i >= axis.FixedCount; --i) {
        const int extent = axis.Extent(i);
        if (extent <= 0)
            continue;
        line -= extent + axis.LineWidth;
        if (line < axis.FixedBoundary) {
            // For a hidden `cell` with nothing placed yet, the nearest cell before it that has an
            // extent is taken although it does not fit.
            if (result == cell && axis.Extent(cell) <= 0)
                result = i;
            break;
        }
        result = i;
    }
    return result;
}

void RestrictCoord(TGridCoord& coord, int minCol, int minRow, int maxCol, int maxRow)
{
    if (coord.X > maxCol)
        coord.X = maxCol;
    else if (coord.X < minCol)
        coord.X = minCol;
    if (coord.Y > maxRow)
        coord.Y = maxRow;
    else if (coord.Y < minRow)
        coord.Y = minRow;
}

// Moving 2 to 5 turns index 2 into 5, 3 into 2 and 5 into 4; moving 5 to 2 turns 2 into 3 and 4
// into 5. Indexes outside the span keep their place.
int MovedIndex(int index, int from, int to)
{
    if (index == from)
        return to;
    if (from < to && index > from && index <= to)
        return index - 1;
    if (from > to && index >= to && index < from)
        return index + 1;
    return index;
}

} // namespace ui
