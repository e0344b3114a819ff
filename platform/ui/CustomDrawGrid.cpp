/*
 * Lays out, scrolls, paints and edits a grid of cells whose leading columns and rows stay fixed.
 * The cell positions `current`, `anchor` and `topLeft` are the shared state; pixel geometry is not
 * kept but worked out anew by CalcDrawInfo when needed. Keys and clicks lead to MoveCurrent, which
 * asks SelectCell, updates the selection and scrolls through ClampInView and MoveTopLeft, which in
 * turn sets the scroll bars. A mouse gesture lives in `gridState` from MouseDown to MouseUp, with
 * a timer scrolling meanwhile. One in-place editor is reused and bound to a cell by `inplaceCol`
 * and `inplaceRow`; its text is stored before it is hidden or moved to another cell.
 */
#include "platform/ui/CustomDrawGrid.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/GridInplaceEdit.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ScreenSources.h"
#include "platform/ui/WindowTimers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

const char* const SIndexOutOfRange = "Grid index out of range";
const char* const SFixedColTooBig = "Fixed column count must be less than column count";
const char* const SFixedRowTooBig = "Fixed row count must be less than row count";

[[noreturn]] void InvalidOp(const char* message)
{
    throw rtl::EInvalidOperation(message);
}

// All four sides are inclusive, so {2, 3, 2, 3} holds exactly one cell.
bool PointInGridRect(int col, int row, const TGridRect& rect)
{
    return col >= rect.Left && col <= rect.Right && row >= rect.Top && row <= rect.Bottom;
}

// Takes two opposite corners in any order: (3, 1) and (1, 4) give {1, 1, 3, 4}.
TGridRect GridRect(TGridCoord a, TGridCoord b)
{
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// The cells an axis shows, with where each starts and ends (its line not included).
struct Span {
    int index;
    int start;
    int end;
};

// Walks the fixed cells, then jumps to FirstCell, skipping what is scrolled away. With one fixed
// cell of 20, a line of 1 and FirstCell 3 of 50, the spans are {0, 0, 20} and {3, 21, 71}; a
// GridExtent of 60 would cut the second to end at 60.
std::vector<Span> ShownSpans(const TGridAxisDrawInfo& axis)
{
    std::vector<Span> spans;
    int pos = 0;
    const auto add = [&](int i) {
        const int extent = axis.Extent(i);
        // A cell without a positive extent gets no span, but the position still moves. An extent
        // of -1 with a line of 1 adds 0 and leaves no gap, while an extent of 0 still takes up its
        // line.
        if (extent > 0)
            spans.push_back({i, pos, std::min(pos + extent, axis.GridExtent)});
        pos += extent + axis.LineWidth;
    };
    for (int i = 0; i < axis.FixedCount && pos < axis.GridExtent; ++i)
        add(i);
    for (int i = axis.FirstCell; i < axis.CellCount && pos < axis.GridExtent; ++i)
        add(i);
    return spans;
}

// Moves entry `from` of a size list to `to`, the entries between shifting by one.
void MoveExtent(std::vector<int>& extents, int from, int to)
{
    // An empty list means that all entries have the default size, so there is nothing to shift.
    if (extents.empty() || from == to)
        return;
    const int value = extents[from];
    // The direction of copying matters because the ranges overlap. Moving entry 0 to 2 in {10, 20,
    // 30, 40} shifts 20 and 30 down and gives {20, 30, 10, 40}.
    if (from < to)
        std::move(extents.begin() + from + 1, extents.begin() + to + 1, extents.begin() + from);
    else
        std::move_backward(extents.begin() + to, extents.begin() + from, extents.begin() + from + 1);
    extents[to] = value;
}

} // namespace

TCustomDrawGrid::TCustomDrawGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and the cursor could not
    // change over a sizing zone.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::StyledPanel);
    SetScrollBars(ssBoth);
}

TCustomDrawGrid::~TCustomDrawGrid()
{
    // The timer callbacks hold `this`, so they are stopped before anything is taken down.
    StopWindowTimers(this);
    // The editor asks the grid while it goes; it must go while the grid is still whole.
    delete std::exchange(inplaceEdit, nullptr);
}

// ---- sizes ----

void TCustomDrawGrid::SetColCount(int value)
{
    if (value == colCount)
        return;
    if (value < 1)
        value = 1;
    // At least one column has to stay scrollable, so the fixed ones give way first: going from 5
    // columns with 3 fixed to 2 columns leaves 1 fixed. The call passes its own range check
    // because colCount still has the old, larger value.
    if (value <= fixedCols)
        SetFixedCols(value - 1);
    ChangeSize(value, rowCount);
    // In row selection the anchor marks the last column, which has just changed.
    if (options.Contains(goRowSelect)) {
        anchor.X = colCount - 1;
        InvalidateGrid();
    }
}

void TCustomDrawGrid::SetRowCount(int value)
{
    if (value == rowCount)
        return;
    if (value < 1)
        value = 1;
    if (value <= fixedRows)
        SetFixedRows(value - 1);
    ChangeSize(colCount, value);
}

// Both counts change here, so that size lists, positions, scroll bars and editor are brought into
// line in one place. The callers have already made sure that each count is at least 1 and larger
// than its fixed count.
void TCustomDrawGrid::ChangeSize(int newColCount, int newRowCount)
{
    const int oldCols = colCount;
    const int oldRows = rowCount;
    colCount = newColCount;
    rowCount = newRowCount;
    // Only a list that exists is resized; an empty one goes on meaning the default size for all
    // columns.
    if (!colWidths.empty())
        colWidths.resize(colCount, defaultColWidth);
    if (!rowHeights.empty())
        rowHeights.resize(rowCount, defaultRowHeight);
    const auto clampCoord = [this](TGridCoord& c) {
        // The inner minimum keeps the lower bound from passing the upper one, which std::clamp
        // requires. With 5 columns and 1 fixed, X 7 becomes 4 and X 0 becomes 1.
        c.X = std::clamp(c.X, std::min(fixedCols, colCount - 1), colCount - 1);
        c.Y = std::clamp(c.Y, std::min(fixedRows, rowCount - 1), rowCount - 1);
    };
    clampCoord(current);
    clampCoord(anchor);
    clampCoord(topLeft);
    if (oldCols != colCount || oldRows != rowCount) {
        // After shrinking, the old top-left cell may lie past the last full page, so the view goes
        // back to fill it.
        const TGridCoord maxTopLeft = CalcMaxTopLeft({colCount - 1, rowCount - 1});
        if (topLeft.X > maxTopLeft.X || topLeft.Y > maxTopLeft.Y)
            MoveTopLeft(std::min(topLeft.X, maxTopLeft.X), std::min(topLeft.Y, maxTopLeft.Y));
    }
    // Needed even after MoveTopLeft, which does nothing when the top-left cell is unchanged
    // although the range is not.
    UpdateScrollRange();
    InvalidateGrid();
    // An editor whose cell has gone is hidden; otherwise it follows its cell to the new place.
    if (inplaceEdit && (inplaceCol >= colCount || inplaceRow >= rowCount))
        HideEdit();
    else
        InvalidateEditor();
}

// Changing the fixed count also returns view, current cell and anchor to the first scrollable
// column, without asking SelectCell. The count must stay below colCount, so that such a column
// exists.
void TCustomDrawGrid::SetFixedCols(int value)
{
    if (value == fixedCols)
        return;
    if (value < 0)
        InvalidOp(SIndexOutOfRange);
    if (value >= colCount)
        InvalidOp(SFixedColTooBig);
    fixedCols = value;
    topLeft.X = fixedCols;
    current.X = fixedCols;
    // Row selection is held as a block from the first scrollable column to the last one, hence the
    // different anchor.
    anchor.X = options.Contains(goRowSelect) ? colCount - 1 : fixedCols;
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomDrawGrid::SetFixedRows(int value)
{
    if (value == fixedRows)
        return;
    if (value < 0)
        InvalidOp(SIndexOutOfRange);
    if (value >= rowCount)
        InvalidOp(SFixedRowTooBig);
    fixedRows = value;
    topLeft.Y = fixedRows;
    current.Y = fixedRows;
    anchor.Y = fixedRows;
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomDrawGrid::SetDefaultColWidth(int value)
{
    // There is no test for an unchanged value: setting the same default again still discards the
    // widths given to single columns.
    colWidths.clear();
    defaultColWidth = value;
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomDrawGrid::SetDefaultRowHeight(int value)
{
    rowHeights.clear();
    defaultRowHeight = value;
    RowHeightsChanged();
    InvalidateGrid();
}

int TCustomDrawGrid::ColWidths(int col) const
{
    // Reading never fails: a column outside the list gets the default, whereas SetColWidths throws
    // for one outside the grid.
    if (colWidths.empty() || col < 0 || col >= static_cast<int>(colWidths.size()))
        return defaultColWidth;
    return colWidths[col];
}

void TCustomDrawGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= colCount)
        InvalidOp(SIndexOutOfRange);
    // The first single width fills a whole list with the default, so the other columns keep their
    // size.
    if (colWidths.empty())
        colWidths.assign(colCount, defaultColWidth);
    if (colWidths[col] == width)
        return;
    colWidths[col] = width;
    ColWidthsChanged();
}

int TCustomDrawGrid::RowHeights(int row) const
{
    if (rowHeights.empty() || row < 0 || row >= static_cast<int>(rowHeights.size()))
        return defaultRowHeight;
    return rowHeights[row];
}

void TCustomDrawGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= rowCount)
        InvalidOp(SIndexOutOfRange);
    if (rowHeights.empty()) {
        // Setting the default height while no list exists changes nothing, so no list is made for
        // it.
        if (height == defaultRowHeight)
            return;
        rowHeights.assign(rowCount, defaultRowHeight);
    }
    if (rowHeights[row] == height)
        return;
    rowHeights[row] = height;
    RowHeightsChanged();
}

void TCustomDrawGrid::SetGridLineWidth(int value)
{
    if (value == gridLineWidth)
        return;
    gridLineWidth = value;
    // This refreshes the scroll ranges of both axes, so the rows need no call of their own
    // although their lines change too.
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomDrawGrid::SetOptions(TGridOptions value)
{
    if (value == options)
        return;
    // Row selection and a permanently shown editor exclude each other; row selection wins.
    if (value.Contains(goRowSelect))
        value.Exclude(goAlwaysShowEditor);
    options = value;
    if (!options.Contains(goEditing))
        HideEditor();
    if (options.Contains(goRowSelect))
        SetSelection(Selection());
    InvalidateGrid();
}

void TCustomDrawGrid::SetScrollBars(TScrollStyle value)
{
    scrollBars = value;
    const bool horz = value == ssHorizontal || value == ssBoth;
    const bool vert = value == ssVertical || value == ssBoth;
    setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    UpdateScrollRange();
}

// ---- position ----

void TCustomDrawGrid::SetLeftCol(int value)
{
    if (value != topLeft.X)
        MoveTopLeft(value, topLeft.Y);
}

void TCustomDrawGrid::SetTopRow(int value)
{
    if (value != topLeft.Y)
        MoveTopLeft(topLeft.X, value);
}

void TCustomDrawGrid::SetCol(int value)
{
    if (value != current.X)
        MoveColRow(value, current.Y, true, true);
}

void TCustomDrawGrid::SetRow(int value)
{
    if (value != current.Y)
        MoveColRow(current.X, value, true, true);
}

TGridRect TCustomDrawGrid::Selection() const
{
    return GridRect(current, anchor);
}

// The bottom right corner becomes the current cell and the top left one the anchor: {1, 1, 3, 4}
// makes (3, 4) current. SelectCell is not asked. In row selection the columns given are replaced
// by the first scrollable and the last one.
void TCustomDrawGrid::SetSelection(TGridRect value)
{
    const TGridRect oldSel = Selection();
    anchor = {value.Left, value.Top};
    current = {value.Right, value.Bottom};
    if (options.Contains(goRowSelect)) {
        anchor.X = colCount - 1;
        current.X = fixedCols;
    }
    ClampInView(current);
    SelectionMoved(oldSel);
}

int TCustomDrawGrid::VisibleColCount() const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Counts fully visible scrollable columns only: with topLeft.X 3 and LastFullCell 7 there are
    // 5.
    return info.Horz.LastFullCell - topLeft.X + 1;
}

int TCustomDrawGrid::VisibleRowCount() const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.LastFullCell - topLeft.Y + 1;
}

// Nothing is cached, so a result is out of date as soon as sizes, options, `topLeft` or the
// viewport change. CalcFixedAxis has to fill an axis before CalcAxis adds the viewport's extent.
void TCustomDrawGrid::CalcDrawInfo(TGridDrawInfo& info) const
{
    const auto lineWidth = [this](TGridOption fixedLine, TGridOption line) {
        // Either option makes room for the line along the whole axis, so fixed and scrollable
        // cells keep the same spacing even where only one kind has its lines drawn.
        return options.Contains(fixedLine) || options.Contains(line) ? gridLineWidth : 0;
    };
    CalcFixedAxis(info.Horz, lineWidth(goFixedVertLine, goVertLine), fixedCols, topLeft.X, colCount,
                  [this](int i) { return ColWidths(i); });
    CalcFixedAxis(info.Vert, lineWidth(goFixedHorzLine, goHorzLine), fixedRows, topLeft.Y, rowCount,
                  [this](int i) { return RowHeights(i); });
    CalcAxis(info.Horz, viewport()->width());
    CalcAxis(info.Vert, viewport()->height());
}

TGridCoord TCustomDrawGrid::MouseCoord(int x, int y) const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Layout is worked out from left to right; under right-to-left alignment the point is mirrored
    // first, so x 290 in a viewport of 300 is looked up at 10.
    if (UseRightToLeftAlignment())
        x = viewport()->width() - x;
    return {AxisCellAt(info.Horz, x), AxisCellAt(info.Vert, y)};
}

void TCustomDrawGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    const TGridCoord cell = MouseCoord(x, y);
    col = cell.X;
    row = cell.Y;
}

rtl::TRect TCustomDrawGrid::CellRect(int col, int row) const
{
    return BoxRect(col, row, col, row);
}

rtl::TRect TCustomDrawGrid::BoxRect(int left, int top, int right, int bottom) const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // GridRect puts the corners in order, so callers may give them either way round. The last
    // argument is the width to mirror in, or -1 when the layout is not mirrored.
    return GridRectToScreenRect(info, GridRect({left, top}, {right, bottom}), false,
                                UseRightToLeftAlignment() ? viewport()->width() : -1);
}

// Gives the top-left cell for a view that scrolls just far enough to end with `cell`. Called with
// the last cell of the grid, it gives the furthest useful scroll position.
TGridCoord TCustomDrawGrid::CalcMaxTopLeft(TGridCoord cell) const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return {CalcMaxCell(info.Horz, cell.X), CalcMaxCell(info.Vert, cell.Y)};
}

void TCustomDrawGrid::MoveColRow(int col, int row, bool moveAnchor, bool show)
{
    MoveCurrent(col, row, moveAnchor, show);
}

// Moves the current cell, with three possible ends: a position outside the grid throws, a refusal
// by SelectCell leaves everything as it was, and otherwise selection, editor and view follow. With
// `moveAnchor` false the anchor stays and the selected range grows, provided that goRangeSelect is
// on.
void TCustomDrawGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show)
{
    if (col < 0 || row < 0 || col >= colCount || row >= rowCount)
        InvalidOp(SIndexOutOfRange);
    if (!SelectCell(col, row))
        return;
    // Taken before `current` changes, because the old block has to be repainted too.
    const TGridRect oldSel = Selection();
    current = {col, row};
    // `current` already names the new cell, but the text is stored by `inplaceCol` and
    // `inplaceRow` and so still reaches the old one.
    if (!options.Contains(goAlwaysShowEditor))
        HideEditor();
    if (moveAnchor || !options.Contains(goRangeSelect)) {
        anchor = current;
        if (options.Contains(goRowSelect))
            anchor.X = colCount - 1;
    }
    // Comes after the anchor has copied `current`. Choosing column 4 in a grid of 6 with 1 fixed
    // leaves the anchor at column 5 and the current cell at 1, which selects the whole row.
    if (options.Contains(goRowSelect))
        current.X = fixedCols;
    // Dragging passes false here, as the scroll timer moves the view at its own pace.
    if (show)
        ClampInView(current);
    SelectionMoved(oldSel);
}

void TCustomDrawGrid::SelectionMoved(TGridRect oldSel)
{
    // Both blocks repaint whole: the old one loses its marks, the new one gains them.
    InvalidateGridRect(oldSel);
    InvalidateGridRect(Selection());
    InvalidateEditor();
}

// Scrolls as little as needed to show the cell whole, each axis on its own. With columns 3 to 7 in
// full view, column 2 becomes the left one, while column 9 shifts the view until it is the last
// full one.
void TCustomDrawGrid::ClampInView(TGridCoord cell)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (cell.X >= topLeft.X && cell.X <= info.Horz.LastFullCell && cell.Y >= topLeft.Y &&
        cell.Y <= info.Vert.LastFullCell)
        return;
    const TGridCoord maxTopLeft = CalcMaxTopLeft(cell);
    TGridCoord target = topLeft;
    if (cell.X < topLeft.X)
        target.X = cell.X;
    else if (cell.X > info.Horz.LastFullCell)
        target.X = maxTopLeft.X;
    if (cell.Y < topLeft.Y)
        target.Y = cell.Y;
    else if (cell.Y > info.Vert.LastFullCell)
        target.Y = maxTopLeft.Y;
    // A cell in the fixed part must not become the scroll position: column 0 with 1 fixed column
    // gives 1.
    target.X = std::max(target.X, fixedCols);
    target.Y = std::max(target.Y, fixedRows);
    MoveTopLeft(target.X, target.Y);
}

// Scrolling by keys, bars, timer and resizing comes together here. `topLeft` is set first because
// the scroll bars, the repaint and the TopLeftChanged handler all read it.
void TCustomDrawGrid::MoveTopLeft(int col, int row)
{
    if (col == topLeft.X && row == topLeft.Y)
        return;
    topLeft = {col, row};
    UpdateScrollRange();
    InvalidateGrid();
    TopLeftChanged();
}

// Scroll bars count from the first scrollable cell, not from cell 0: with 1 fixed column, a
// furthest left column of 7 and a present one of 4, the range is 0 to 6 and the value 3.
void TCustomDrawGrid::UpdateScrollRange()
{
    const TGridCoord maxTopLeft = CalcMaxTopLeft({colCount - 1, rowCount - 1});
    // Changing range or value makes Qt call scrollContentsBy; the flag keeps that from moving
    // `topLeft` while the bars are only being matched to it.
    scrolling = true;
    QScrollBar* horz = horizontalScrollBar();
    horz->setRange(0, std::max(0, maxTopLeft.X - fixedCols));
    horz->setPageStep(std::max(1, VisibleColCount()));
    horz->setValue(topLeft.X - fixedCols);
    QScrollBar* vert = verticalScrollBar();
    vert->setRange(0, std::max(0, maxTopLeft.Y - fixedRows));
    // A page step of at least 1 keeps the bar usable when no row fits whole.
    vert->setPageStep(std::max(1, VisibleRowCount()));
    vert->setValue(topLeft.Y - fixedRows);
    scrolling = false;
}

// Replaces Qt's scrolling by pixels: the bar values are read as cell offsets and the pixel
// distances are ignored.
void TCustomDrawGrid::scrollContentsBy(int, int)
{
    if (scrolling)
        return;
    const int col = std::min(fixedCols + horizontalScrollBar()->value(), colCount - 1);
    const int row = std::min(fixedRows + verticalScrollBar()->value(), rowCount - 1);
    MoveTopLeft(col, row);
}

void TCustomDrawGrid::MoveColumn(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex)
        return;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= colCount || toIndex >= colCount)
        InvalidOp(SIndexOutOfRange);
    // The width travels with its column, and so do current cell and anchor. ColumnMoved follows,
    // so the owner can rearrange its data before the repaint is carried out.
    MoveExtent(colWidths, fromIndex, toIndex);
    current.X = MovedIndex(current.X, fromIndex, toIndex);
    anchor.X = MovedIndex(anchor.X, fromIndex, toIndex);
    ColumnMoved(fromIndex, toIndex);
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomDrawGrid::MoveRow(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex)
        return;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= rowCount || toIndex >= rowCount)
        InvalidOp(SIndexOutOfRange);
    MoveExtent(rowHeights, fromIndex, toIndex);
    current.Y = MovedIndex(current.Y, fromIndex, toIndex);
    anchor.Y = MovedIndex(anchor.Y, fromIndex, toIndex);
    RowMoved(fromIndex, toIndex);
    RowHeightsChanged();
    InvalidateGrid();
}

// ---- invalidation ----

void TCustomDrawGrid::InvalidateGridRect(TGridRect rect)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const rtl::TRect r =
        GridRectToScreenRect(info, rect, true, UseRightToLeftAlignment() ? viewport()->width() : -1);
    if (!rtl::IsRectEmpty(r))
        viewport()->update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TCustomDrawGrid::InvalidateCell(int col, int row)
{
    InvalidateGridRect({col, row, col, row});
}

void TCustomDrawGrid::InvalidateRow(int row)
{
    InvalidateGridRect({0, row, colCount - 1, row});
}

void TCustomDrawGrid::InvalidateCol(int col)
{
    InvalidateGridRect({col, 0, col, rowCount - 1});
}

// ---- virtual defaults ----

void TCustomDrawGrid::DrawCell(int, int, const rtl::TRect&, TGridDrawState) {}

// Allows the move unless a handler sets `result` to false.
bool TCustomDrawGrid::SelectCell(int col, int row)
{
    bool result = true;
    if (!OnSelectCell.IsEmpty())
        OnSelectCell(this, col, row, result);
    return result;
}

void TCustomDrawGrid::DeleteRow(int row)
{
    // The row is first moved to the end, so the heights and positions after it close up and
    // RowMoved lets the owner shift its data; then the last row is cut off. Deleting row 1 of 5
    // moves 1 to 4 and leaves 4 rows. A single row stays, as the count does not go below 1.
    MoveRow(row, rowCount - 1);
    SetRowCount(rowCount - 1);
}

void TCustomDrawGrid::ColumnMoved(int fromIndex, int toIndex)
{
    if (!OnColumnMoved.IsEmpty())
        OnColumnMoved(this, fromIndex, toIndex);
}

void TCustomDrawGrid::RowMoved(int fromIndex, int toIndex)
{
    if (!OnRowMoved.IsEmpty())
        OnRowMoved(this, fromIndex, toIndex);
}

void TCustomDrawGrid::ColWidthsChanged()
{
    UpdateScrollRange();
    InvalidateGrid();
    InvalidateEditor();
}

void TCustomDrawGrid::RowHeightsChanged()
{
    UpdateScrollRange();
    InvalidateGrid();
    InvalidateEditor();
}

void TCustomDrawGrid::TopLeftChanged()
{
    // The editor is moved before the handler runs, so the handler finds it in its new place.
    InvalidateEditor();
    if (!OnTopLeftChanged.IsEmpty())
        OnTopLeftChanged(this);
}

bool TCustomDrawGrid::BeginColumnDrag(int&, int&, const QPoint&)
{
    // The standard answer accepts the drag. An override can refuse it, or change the moved column
    // and the target through the references.
    return true;
}

bool TCustomDrawGrid::BeginRowDrag(int&, int&, const QPoint&)
{
    return true;
}

TInplaceEdit* TCustomDrawGrid::CreateEditor()
{
    return new TInplaceEdit(this);
}

// `editorMode` only records that an editor is wanted; it shows when editing is allowed, rows are
// not selected whole, and the grid has the focus or always shows its editor.
bool TCustomDrawGrid::CanEditShow() const
{
    const bool editing = options.Contains(goEditing) && !options.Contains(goRowSelect);
    return editing && editorMode && (options.Contains(goAlwaysShowEditor) || IsActiveControl());
}

QString TCustomDrawGrid::GetEditText(int col, int row)
{
    QString value;
    if (!OnGetEditText.IsEmpty())
        OnGetEditText(this, col, row, value);
    return value;
}

void TCustomDrawGrid::SetEditText(int col, int row, const QString& value)
{
    if (!OnSetEditText.IsEmpty())
        OnSetEditText(this, col, row, value);
}

QString TCustomDrawGrid::GetEditMask(int col, int row)
{
    QString value;
    if (!OnGetEditMask.IsEmpty())
        OnGetEditMask(this, col, row, value);
    return value;
}

bool TCustomDrawGrid::IsActiveControl() const
{
    // Asks the window for its focus widget, so the grid still counts as active while its window is
    // not. The editor counts too, being a child of the grid.
    const QWidget* focus = window()->focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// ---- editor ----

void TCustomDrawGrid::SetEditorMode(bool value)
{
    if (!value) {
        HideEditor();
        return;
    }
    ShowEditor();
    // UpdateEdit selects the text only when it loads a cell; this also covers an editor that was
    // already open on the current one.
    if (inplaceEdit && inplaceEdit->isVisible())
        inplaceEdit->selectAll();
}

void TCustomDrawGrid::ShowEditor()
{
    // Set first, because UpdateEdit does nothing while CanEditShow finds the mode off.
    editorMode = true;
    UpdateEdit();
}

// Ends editing altogether, unlike HideEdit, which leaves the mode on so that the next UpdateEdit
// can bring the editor back.
void TCustomDrawGrid::HideEditor()
{
    editorMode = false;
    HideEdit();
}

void TCustomDrawGrid::UpdateEdit()
{
    if (!CanEditShow())
        return;
    const auto updateEditor = [this] {
        // Binds the editor to the cell before loading it, so later text is stored there.
        inplaceCol = current.X;
        inplaceRow = current.Y;
        inplaceEdit->UpdateContents();
        inplaceEdit->selectAll();
    };
    if (!inplaceEdit) {
        inplaceEdit = CreateEditor();
        updateEditor();
    } else if (current.X != inplaceCol || current.Y != inplaceRow) {
        // Stores the text of the cell being left before the new cell's content replaces it.
        HideEdit();
        updateEditor();
    }
    // Loading the cell may have asked the owner, who may have closed the editor again.
    if (CanEditShow())
        inplaceEdit->Move(CellRect(current.X, current.Y));
}

void TCustomDrawGrid::HideEdit()
{
    if (!inplaceEdit)
        return;
    // The clean-up sits in a destructor so that it runs even when the owner throws on being given
    // the text. It has to come after UpdateText, which still needs the cell; the -1 then keeps the
    // same text from being stored twice.
    struct Finally {
        TCustomDrawGrid* grid;
        ~Finally()
        {
            grid->inplaceCol = -1;
            grid->inplaceRow = -1;
            grid->inplaceEdit->Hide();
        }
    } finally{this};
    UpdateText();
}

void TCustomDrawGrid::UpdateText()
{
    // A position of -1 means that the editor belongs to no cell and its text must not be stored.
    if (inplaceCol != -1 && inplaceRow != -1)
        SetEditText(inplaceCol, inplaceRow, inplaceEdit->Text());
}

void TCustomDrawGrid::InvalidateEditor()
{
    if (!inplaceEdit || !inplaceEdit->isVisible())
        return;
    if (current.X != inplaceCol || current.Y != inplaceRow)
        return;
    const rtl::TRect r = CellRect(current.X, current.Y);
    // A cell scrolled out of view takes its editor along: the text is stored and the editor
    // hidden, but `editorMode` stays on.
    if (rtl::IsRectEmpty(r))
        HideEdit();
    else
        inplaceEdit->Move(r);
}

// ---- keys ----

void TCustomDrawGrid::KeyDown(std::uint16_t& key, TShiftState shift)
{
    if (!OnKeyDown.IsEmpty())
        OnKeyDown(this, key, shift);
    // A handler sets the key to 0 to use it up.
    if (key == 0)
        return;
    const bool rowSelect = options.Contains(goRowSelect);
    TGridCoord newTopLeft = topLeft;
    TGridCoord newCurrent = current;
    std::uint16_t k = key;
    // Left and right swap under right-to-left alignment, so the arrows go the way they point on
    // the screen.
    if (UseRightToLeftAlignment() && (k == VK_LEFT || k == VK_RIGHT))
        k = k == VK_LEFT ? VK_RIGHT : VK_LEFT;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // A page is what is fully visible, but at least 1, so that the page keys still move in a very
    // low view. LastFullCell 9 with topLeft.Y 3 gives 7.
    const int pageHeight = std::max(1, info.Vert.LastFullCell - topLeft.Y + 1);
    const int pageWidth = std::max(1, info.Horz.LastFullCell - topLeft.X + 1);
    bool handled = true;
    if (shift.Contains(ssCtrl)) {
        switch (k) {
        // With Ctrl, up and down scroll the view and leave the current cell alone.
        case VK_UP: --newTopLeft.Y; break;
        case VK_DOWN: ++newTopLeft.Y; break;
        case VK_LEFT:
            if (!rowSelect) {
                newCurrent.X -= pageWidth;
                newTopLeft.X -= pageWidth;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                newCurrent.X += pageWidth;
                newTopLeft.X += pageWidth;
            }
            break;
        // With Ctrl, the page keys go to the first or last fully visible row without turning the
        // page.
        case VK_PRIOR: newCurrent.Y = topLeft.Y; break;
        case VK_NEXT: newCurrent.Y = info.Vert.LastFullCell; break;
        case VK_HOME: newCurrent = {fixedCols, fixedRows}; break;
        case VK_END: newCurrent = {colCount - 1, rowCount - 1}; break;
        default: handled = false; break;
        }
    } else {
        switch (k) {
        case VK_UP: --newCurrent.Y; break;
        case VK_DOWN: ++newCurrent.Y; break;
        case VK_LEFT:
            // In row selection the current column is pinned, so left and right scroll instead.
            if (rowSelect)
                --newTopLeft.X;
            else
                --newCurrent.X;
            break;
        case VK_RIGHT:
            if (rowSelect)
                ++newTopLeft.X;
            else
                ++newCurrent.X;
            break;
        case VK_NEXT:
            // Cell and view move by the same amount, which keeps the cell at its height on the
            // screen: with a page of 7, row 4 under top row 1 becomes row 11 under top row 8.
            newCurrent.Y += pageHeight;
            newTopLeft.Y += pageHeight;
            break;
        case VK_PRIOR:
            newCurrent.Y -= pageHeight;
            newTopLeft.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                newCurrent.Y = fixedRows;
            else
                newCurrent.X = fixedCols;
            break;
        case VK_END:
            if (rowSelect)
                newCurrent.Y = rowCount - 1;
            else
                newCurrent.X = colCount - 1;
            break;
        case VK_TAB:
            if (!shift.Contains(ssAlt) && options.Contains(goTabs)) {
                const int step = shift.Contains(ssShift) ? -1 : 1;
                newCurrent.X += step;
                // Tab wraps at the row's end: in a grid of 5 columns with 1 fixed, (4, 3) goes on
                // to (1, 4), and Shift+Tab leads back.
                if (newCurrent.X >= colCount) {
                    newCurrent = {fixedCols, newCurrent.Y + 1};
                } else if (newCurrent.X < fixedCols) {
                    newCurrent = {colCount - 1, newCurrent.Y - 1};
                }
            }
            break;
        case VK_F2:
            SetEditorMode(true);
            break;
        default: handled = false; break;
        }
    }
    if (!handled)
        return;
    const TGridCoord maxTopLeft = CalcMaxTopLeft({colCount - 1, rowCount - 1});
    // The steps above may have run past either end. The view is limited to the last full page and
    // the cell to the scrollable part; without the latter, MoveCurrent would throw at the edges.
    RestrictCoord(newTopLeft, fixedCols, fixedRows, maxTopLeft.X, maxTopLeft.Y);
    if (!(newTopLeft == topLeft))
        MoveTopLeft(newTopLeft.X, newTopLeft.Y);
    RestrictCoord(newCurrent, fixedCols, fixedRows, colCount - 1, rowCount - 1);
    if (!(newCurrent == current)) {
        MoveCurrent(newCurrent.X, newCurrent.Y, !shift.Contains(ssShift), true);
        // A move by key raises the click event as well, so owners following the selection need
        // only one handler.
        if (!OnClick.IsEmpty())
            OnClick(this);
    }
}

void TCustomDrawGrid::KeyPress(QChar& key)
{
    if (!OnKeyPress.IsEmpty())
        OnKeyPress(this, key);
    // Enter switches the editor on and off, unless it is always shown. The key is then cleared for
    // the caller.
    if (!options.Contains(goAlwaysShowEditor) && key == QChar(13)) {
        if (editorMode)
            HideEditor();
        else
            ShowEditor();
        key = QChar(0);
    }
}

void TCustomDrawGrid::KeyUp(std::uint16_t& key, TShiftState shift)
{
    if (!OnKeyUp.IsEmpty())
        OnKeyUp(this, key, shift);
}

void TCustomDrawGrid::keyPressEvent(QKeyEvent* event)
{
    std::uint16_t key = VirtualKeyOf(*event);
    if (key != 0) {
        KeyDown(key, ShiftOf(*event));
        // Only a key that was used up in KeyDown ends here; one that had no virtual key from the
        // start goes on as text.
        if (key == 0)
            return;
    }
    const QString text = TypedText(*event);
    if (text.isEmpty())
        return;
    QChar ch = text.front();
    if (key == VK_RETURN)
        ch = QChar(13);
    // Backspace and characters from 32 up open the editor; control characters such as Enter (13)
    // and Escape (27) go to KeyPress.
    const bool typed = ch == QChar(8) || ch.unicode() >= 32;
    if (typed && options.Contains(goEditing) && !(inplaceEdit && inplaceEdit->isVisible())) {
        // A typed character opens the editor and goes on into it.
        ShowEditor();
        if (inplaceEdit && inplaceEdit->isVisible()) {
            // The editor was not there to receive the original event, so it gets a copy; otherwise
            // the first character typed would be lost.
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), text);
            QApplication::sendEvent(inplaceEdit, &copy);
            return;
        }
    }
    KeyPress(ch);
}

void TCustomDrawGrid::keyReleaseEvent(QKeyEvent* event)
{
    std::uint16_t key = VirtualKeyOf(*event);
    if (key != 0)
        KeyUp(key, ShiftOf(*event));
}

bool TCustomDrawGrid::focusNextPrevChild(bool next)
{
    if (options.Contains(goTabs))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// ---- mouse ----

void TCustomDrawGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // An editor that has the focus counts as the grid having it, so the focus is not taken from
    // it.
    if (!hasFocus() && !(inplaceEdit && inplaceEdit->hasFocus()) && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    if (button == mbLeft && shift.Contains(ssDouble)) {
        if (!OnDblClick.IsEmpty())
            OnDblClick(this);
    } else if (button == mbLeft) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        sizing = CalcSizingState(info, options, x, y, viewport()->width(), UseRightToLeftAlignment());
        // A sizing zone has precedence over the cell under the same point, so dragging a border
        // selects nothing.
        if (sizing.State != gsNormal) {
            gridState = sizing.State;
            viewport()->update();
        } else {
            const TGridCoord cellHit = MouseCoord(x, y);
            if (cellHit.X >= fixedCols && cellHit.Y >= fixedRows) {
                if (options.Contains(goEditing)) {
                    // An editing grid opens the editor on a click on the current cell and
                    // selects no range by dragging.
                    if (cellHit == current) {
                        ShowEditor();
                    } else {
                        // The anchor stays only for a Shift click in a grid with range selection;
                        // any other click starts a new block.
                        MoveCurrent(cellHit.X, cellHit.Y, !(shift.Contains(ssShift) && options.Contains(goRangeSelect)), true);
                        UpdateEdit();
                    }
                    if (!OnClick.IsEmpty())
                        OnClick(this);
                } else {
                    gridState = gsSelecting;
                    // The timer keeps scrolling while the mouse is held still beyond the cells,
                    // when no move events come.
                    StartTimer(ScrollTimer, 60);
                    MoveCurrent(cellHit.X, cellHit.Y, !(shift.Contains(ssShift) && options.Contains(goRangeSelect)), true);
                }
            } else if (options.Contains(goColMoving) && cellHit.X >= fixedCols && cellHit.Y >= 0 &&
                       cellHit.Y < fixedRows) {
                // `moveIndex` is the column picked up and `movePos` the place it would drop to;
                // equal values mean no move.
                moveIndex = movePos = cellHit.X;
                if (BeginColumnDrag(moveIndex, movePos, QPoint(x, y))) {
                    gridState = gsColMoving;
                    StartTimer(ScrollTimer, 60);
                    viewport()->update();
                }
            } else if (options.Contains(goRowMoving) && cellHit.Y >= fixedRows && cellHit.X >= 0 &&
                       cellHit.X < fixedCols) {
                moveIndex = movePos = cellHit.Y;
                if (BeginRowDrag(moveIndex, movePos, QPoint(x, y))) {
                    gridState = gsRowMoving;
                    StartTimer(ScrollTimer, 60);
                    viewport()->update();
                }
            }
        }
    }
    if (!OnMouseDown.IsEmpty())
        OnMouseDown(this, button, shift, x, y);
}

void TCustomDrawGrid::MoveAndScroll(int mouse, int cellHit, TGridDrawInfo& info, int scrollBar)
{
    // Despite its name this only follows the drop position; the scrolling comes from
    // ScrollTimerStep.
    TGridAxisDrawInfo& axis = scrollBar == Qt::Horizontal ? info.Horz : info.Vert;
    if (cellHit == -1 && mouse >= axis.FixedBoundary)
        cellHit = std::min(axis.LastFullCell + 1, axis.CellCount - 1);
    // Fixed cells are no place to drop on, so over them the last target stays.
    if (cellHit < axis.FixedCount || cellHit == movePos)
        return;
    movePos = cellHit;
    viewport()->update();
}

void TCustomDrawGrid::MouseMove(TShiftState shift, int x, int y)
{
    // Kept for paintEvent, which draws the sizing line there.
    mousePos = QPoint(x, y);
    TGridDrawInfo info;
    CalcDrawInfo(info);
    switch (gridState) {
    case gsSelecting: {
        const TGridCoord cell = MouseCoord(x, y);
        // The anchor is left behind to span a range. Without goRangeSelect MoveCurrent brings it
        // along, and dragging just moves the single selected cell.
        if (cell.X >= fixedCols && cell.Y >= fixedRows && !(cell == current))
            MoveCurrent(cell.X, cell.Y, false, false);
        break;
    }
    case gsColSizing:
    // While sizing only the dotted line moves; the new size is applied in MouseUp.
    case gsRowSizing: viewport()->update(); break;
    case gsColMoving: MoveAndScroll(x, MouseCoord(x, y).X, info, Qt::Horizontal); break;
    case gsRowMoving: MoveAndScroll(y, MouseCoord(x, y).Y, info, Qt::Vertical); break;
    case gsNormal: {
        const TGridSizing zone = CalcSizingState(info, options, x, y, viewport()->width(), UseRightToLeftAlignment());
        const Qt::CursorShape shape = zone.State == gsColSizing   ? Qt::SizeHorCursor
                                      : zone.State == gsRowSizing ? Qt::SizeVerCursor
                                                                  : Qt::ArrowCursor;
        // Move events come often, so the cursor is set only when its shape changes.
        if (viewport()->cursor().shape() != shape)
            viewport()->setCursor(shape);
        break;
    }
    }
    if (!OnMouseMove.IsEmpty())
        OnMouseMove(this, shift, x, y);
}

void TCustomDrawGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    switch (gridState) {
    case gsSelecting:
        // Takes the release point into the selection while the state is still gsSelecting.
        MouseMove(shift, x, y);
        StopTimer(ScrollTimer);
        UpdateEdit();
        break;
    case gsColSizing:
    case gsRowSizing: {
        const bool cols = gridState == gsColSizing;
        // Any shown row would do to find a column's left edge, so the top one is taken, and
        // likewise the left column for a row.
        const rtl::TRect cell = cols ? CellRect(sizing.Index, topLeft.Y) : CellRect(topLeft.X, sizing.Index);
        const int pos = cols ? (UseRightToLeftAlignment() ? viewport()->width() - x : x) : y;
        const int start = cols ? (UseRightToLeftAlignment() ? viewport()->width() - cell.Right : cell.Left) : cell.Top;
        // The new size runs from the cell's start to the mouse, corrected by the offset from the
        // press: position 130, offset 2 and start 50 give 82. A drag past the start stops at 1.
        const int size = std::max(1, pos + sizing.SizingOfs - start);
        // A handler may have lowered the counts during the drag, so the index is checked again
        // before the setters, which would throw.
        if (sizing.Index >= 0 && (cols ? sizing.Index < colCount : sizing.Index < rowCount)) {
            if (cols)
                SetColWidths(sizing.Index, size);
            else
                SetRowHeights(sizing.Index, size);
        }
        viewport()->update();
        break;
    }
    case gsColMoving:
    case gsRowMoving: {
        StopTimer(ScrollTimer);
        const bool cols = gridState == gsColMoving;
        // The gesture is over before the move, so handlers called by it find the grid at rest.
        gridState = gsNormal;
        if (moveIndex >= 0 && movePos >= 0 && moveIndex != movePos) {
            if (cols)
                MoveColumn(moveIndex, movePos);
            else
                MoveRow(moveIndex, movePos);
        }
        UpdateEdit();
        viewport()->update();
        break;
    }
    case gsNormal: break;
    }
    gridState = gsNormal;
    if (!OnMouseUp.IsEmpty())
        OnMouseUp(this, button, shift, x, y);
}

void TCustomDrawGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    MouseDown(MouseButtonFromQt(event->button()), ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TCustomDrawGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    MouseDown(MouseButtonFromQt(event->button()),
              ShiftFromQt(event->modifiers(), event->buttons()) + TShiftState{ssDouble}, p.x(), p.y());
}

void TCustomDrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    MouseMove(ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TCustomDrawGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    MouseUp(MouseButtonFromQt(event->button()), ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TCustomDrawGrid::DoContextPopup(QPoint mousePos, bool& handled)
{
    if (!OnContextPopup.IsEmpty())
        OnContextPopup(this, mousePos, handled);
}

void TCustomDrawGrid::contextMenuEvent(QContextMenuEvent* event)
{
    bool handled = false;
    DoContextPopup(event->pos(), handled);
    if (!handled && PopupMenu && AutoPopup)
        PopupMenu->popup(event->globalPos());
    // Accepted whether or not a menu appeared, so that the request does not pass on to the
    // parent's menu.
    event->accept();
}

// ---- timers ----

bool TCustomDrawGrid::StartTimer(int id, int intervalMs)
{
    return StartWindowTimer(this, id, intervalMs, [this, id] { TimerFired(id); });
}

bool TCustomDrawGrid::StopTimer(int id)
{
    return StopWindowTimer(this, id);
}

void TCustomDrawGrid::TimerFired(int id)
{
    if (id == ScrollTimer)
        ScrollTimerStep();
}

void TCustomDrawGrid::ScrollTimerStep()
{
    // A gesture that ended without stopping the timer is caught here on the next tick.
    if (gridState != gsSelecting && gridState != gsColMoving && gridState != gsRowMoving) {
        StopTimer(ScrollTimer);
        return;
    }
    // Beyond the cells the view runs on by one cell per tick.
    const QPoint p = viewport()->mapFromGlobal(CursorPos());
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord target = topLeft;
    const TGridCoord maxTopLeft = CalcMaxTopLeft({colCount - 1, rowCount - 1});
    // A column drag scrolls only sideways and a row drag only up and down, while selecting does
    // both.
    if (gridState != gsRowMoving) {
        if (p.x() < info.Horz.FixedBoundary && topLeft.X > fixedCols)
            --target.X;
        else if (p.x() >= info.Horz.GridBoundary && topLeft.X < maxTopLeft.X)
            ++target.X;
    }
    if (gridState != gsColMoving) {
        if (p.y() < info.Vert.FixedBoundary && topLeft.Y > fixedRows)
            --target.Y;
        else if (p.y() >= info.Vert.GridBoundary && topLeft.Y < maxTopLeft.Y)
            ++target.Y;
    }
    if (!(target == topLeft))
        MoveTopLeft(target.X, target.Y);
    // After scrolling, a move is played in so that selection or drop position catches up. The
    // point is held inside the cells to hit one at the edge: with GridBoundary 200, x 350 becomes
    // 199.
    MouseMove(ShiftFromQt(QApplication::keyboardModifiers(), QApplication::mouseButtons()),
              std::clamp(p.x(), 0, std::max(0, info.Horz.GridBoundary - 1)),
              std::clamp(p.y(), 0, std::max(0, info.Vert.GridBoundary - 1)));
}

// ---- focus and size ----

void TCustomDrawGrid::DoExit()
{
    // The handler runs while the editor may still be open, so its latest text is not stored until
    // HideEditor below.
    if (!OnExit.IsEmpty())
        OnExit(this);
    if (!options.Contains(goAlwaysShowEditor))
        HideEditor();
}

void TCustomDrawGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A menu opening over the grid takes the focus only for a while and must not close the editor.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    QWidget* next = QApplication::focusWidget();
    // Passing the focus to the grid's own editor is not leaving, and neither is the case where no
    // widget of the application has it.
    if (next && next != this && !isAncestorOf(next))
        DoExit();
}

void TCustomDrawGrid::Resize()
{
    // A grid grown past its last page scrolls back: rows above the top would stay hidden while
    // empty room shows below.
    const TGridCoord maxTopLeft = CalcMaxTopLeft({colCount - 1, rowCount - 1});
    // Only ever scrolls back: with a furthest left column of 5, column 8 becomes 5 while column 3
    // stays.
    const int left = std::max(fixedCols, std::min(topLeft.X, maxTopLeft.X));
    const int top = std::max(fixedRows, std::min(topLeft.Y, maxTopLeft.Y));
    if (left < topLeft.X || top < topLeft.Y)
        MoveTopLeft(std::min(left, topLeft.X), std::min(top, topLeft.Y));
    // Range and page step depend on the viewport's size, even when the top-left cell stays.
    UpdateScrollRange();
    InvalidateEditor();
}

void TCustomDrawGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Resize();
}

// ---- painting ----

void TCustomDrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    TCanvas c(painter);
    // The canvas exists only while painting. The guard clears the pointer on every way out, also
    // when a cell's drawing throws.
    canvas = &c;
    struct Release {
        TCanvas*& canvas;
        ~Release() { canvas = nullptr; }
    } release{canvas};
    c.Font = Font;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool rightToLeft = UseRightToLeftAlignment();
    const int width = viewport()->width();
    const auto mirror = [&](rtl::TRect r) {
        // Spans are laid out from left to right and turned only when drawn: in a width of 300, 0
        // to 20 becomes 280 to 300.
        return rightToLeft ? rtl::TRect{width - r.Right, r.Top, width - r.Left, r.Bottom} : r;
    };
    const std::vector<Span> cols = ShownSpans(info.Horz);
    const std::vector<Span> rows = ShownSpans(info.Vert);
    const TGridRect sel = Selection();
    const bool focused = IsActiveControl();
    const QRect update = event->rect();
    for (const Span& r : rows) {
        // `end` lies just past the row while QRect's bottom is still inside the area, hence the
        // different comparisons.
        if (r.end <= update.top() || r.start > update.bottom())
            continue;
        for (const Span& col : cols) {
            const rtl::TRect where = mirror({col.start, r.start, col.end, r.end});
            TGridDrawState state;
            const bool fixed = col.index < fixedCols || r.index < fixedRows;
            // A fixed cell is not marked as selected even if the selection covers it.
            if (fixed)
                state.Include(gdFixed);
            else if (PointInGridRect(col.index, r.index, sel))
                state.Include(gdSelected);
            if (focused && col.index == current.X && r.index == current.Y)
                state.Include(gdFocused);
            if (DefaultDrawing) {
                c.Brush.Style = bsSolid;
                // The fixed colour comes before the highlight, and the highlight before the grid's
                // own colour.
                c.Brush.Color = fixed ? FixedColor : state.Contains(gdSelected) ? rtl::clHighlight : Color;
                c.FillRect(where);
            }
            DrawCell(col.index, r.index, where, state);
            if (DefaultDrawing && state.Contains(gdFocused) && !fixed) {
                painter.save();
                painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
                painter.setBrush(Qt::NoBrush);
                // A one pixel outline in QPainter reaches one pixel beyond the given width and
                // height, so both are reduced to stay inside the cell.
                painter.drawRect(where.Left, where.Top, where.Width() - 1, where.Height() - 1);
                painter.restore();
            }
        }
    }
    // Lines after every cell: black between fixed cells, silver between the others.
    const auto line = [&](rtl::TRect r, bool fixed) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = fixed ? rtl::clBlack : rtl::clSilver;
        c.FillRect(mirror(r));
    };
    const int gridRight = info.Horz.GridBoundary;
    const int gridBottom = info.Vert.GridBoundary;
    if (info.Horz.LineWidth > 0) {
        for (const Span& col : cols) {
            const bool fixedCol = col.index < fixedCols;
            const int x = col.end;
            // Each vertical line has two parts, split where the fixed rows end. Below that the
            // column decides which option applies; beside the fixed rows goFixedVertLine alone
            // does.
            if (fixedCol ? options.Contains(goFixedVertLine) : options.Contains(goVertLine))
                line({x, info.Vert.FixedBoundary, x + info.Horz.LineWidth, gridBottom}, fixedCol);
            if (options.Contains(goFixedVertLine))
                line({x, 0, x + info.Horz.LineWidth, info.Vert.FixedBoundary}, true);
        }
    }
    if (info.Vert.LineWidth > 0) {
        for (const Span& r : rows) {
            const bool fixedRow = r.index < fixedRows;
            const int y = r.end;
            if (fixedRow ? options.Contains(goFixedHorzLine) : options.Contains(goHorzLine))
                line({info.Horz.FixedBoundary, y, gridRight, y + info.Vert.LineWidth}, fixedRow);
            if (options.Contains(goFixedHorzLine))
                line({0, y, info.Horz.FixedBoundary, y + info.Vert.LineWidth}, true);
        }
    }
    // What lies beyond the cells takes the grid's colour.
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color;
    if (gridRight < width)
        c.FillRect(mirror({gridRight, 0, width, viewport()->height()}));
    // The strip on the right already took the full height, so this one ends at gridRight and the
    // two do not overlap.
    if (gridBottom < viewport()->height())
        c.FillRect(mirror({0, gridBottom, std::min(gridRight, width), viewport()->height()}));
    if (gridState == gsColSizing || gridState == gsRowSizing) {
        const QPoint p = mousePos;
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // The guide follows the mouse in screen coordinates, so unlike the cells it is not
        // mirrored.
        if (gridState == gsColSizing)
            painter.drawLine(p.x(), 0, p.x(), gridBottom);
        else
            painter.drawLine(0, p.y(), gridRight, p.y());
    }
    // Comes last, so whatever it draws lies on top of cells and lines.
    PaintOverlay(painter);
}

} // namespace ui
