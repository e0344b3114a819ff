/*
 * Keeps a cell grid's columns, row count, current cell and scroll position consistent with one
 * another and with the scroll bars. Geometry is not cached: CalcDrawInfo derives it from column
 * widths, row heights and TopLeft whenever a rectangle, hit test or visible count is wanted.
 * Changes of row count pass through ChangeSize and SizeChanged, which clamp the current cell and
 * invalidate the affected area. Column changes arrive at ColumnsUpdated, which rebuilds
 * VisibleColumns under two locks. Scrolling ends in TopLeftMoved, which adjusts the bars, moves
 * the editor and repaints. Cell text, sorting and edit styles are obtained from the application
 * through events.
 */
#include "controls/BrakvelCustomGrid.h"

#include "controls/GridInplaceEdit.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"

#include <QFont>

#include <algorithm>

namespace bkv::controls::grids {

namespace {
const char* const IndexOutOfRange = "Grid index out of range";
} // namespace

TBrakvelCustomGrid::TBrakvelCustomGrid(TBox* owner) : TBrakvelControl(owner)
{
    ComponentState = {csLoading};
    // Entry 0 has to exist before Initialize runs, because Initialize and SizeChanged write it
    // with at(0), which throws on an empty vector.
    Selections.push_back({});
    // ColCount() dereferences this pointer, so the collection must exist before the first size
    // call below.
    columns = std::make_unique<TBrakvelColumns>(this);
    GridOptions = {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goRangeSelect};
    SetColCount(5);
    SetRowCount(5);
    fixedCols = 1;
    FixedRows = 1;
    SetScrollBars(ui::ssBoth);
    HorzBar.Viewport = false;
    VertBar.Viewport = false;
    Initialize();
    CellFont = G_Font8;
    HeaderFont = G_Font8Bold;
    // A realignment ends in Resize, so the stretch column and the bar positions follow the new
    // control size.
    OnRealign = rtl::TNotifyEvent(this, &TBrakvelCustomGrid::Realigned);
    OnEnter = rtl::TNotifyEvent(this, &TBrakvelCustomGrid::FocusLookChanged);
    OnExit = rtl::TNotifyEvent(this, &TBrakvelCustomGrid::FocusLookChanged);
    OnMouseLeave = rtl::TNotifyEvent(this, &TBrakvelCustomGrid::FocusLookChanged);
    ComponentState.Exclude(csLoading);
    // Fills VisibleColumns from the columns created above; GetColumn answers null until a rebuild
    // has run.
    ColumnsUpdated();
}

TBrakvelCustomGrid::~TBrakvelCustomGrid()
{
    // Set first, so that a focus or mouse-leave notification during teardown does not reach
    // InvalidateSelections.
    ComponentState.Include(csDestroying);
    *alive = false;
    TBrakvelTimers::StopTimers(FadeCallback());
    // The editor is held by a QPointer, which turns null if the editor was destroyed elsewhere;
    // deleting null does nothing.
    delete InplaceEditor.data();
    // Released by hand while the whole grid is still intact. Left to member destruction, the
    // columns would go after members declared below them, such as the set of lit entries.
    columns.reset();
    // The shared fonts belong to the whole program. A font set in place of a shared one is owned
    // by the grid and goes with it.
    if (!IsSharedFont(CellFont))
        delete CellFont;
    if (!IsSharedFont(HeaderFont))
        delete HeaderFont;
}

void TBrakvelCustomGrid::Realigned(rtl::TObject*)
{
    Resize();
}

void TBrakvelCustomGrid::FocusLookChanged(rtl::TObject*)
{
    if (!ComponentState.Contains(csDestroying))
        InvalidateSelections();
}

void TBrakvelCustomGrid::ForgetColumn(const TBrakvelColumn* column)
{
    if (sortColumn == column)
        sortColumn = nullptr;
    std::erase(VisibleColumns, column);
}

// ---- columns ----

void TBrakvelCustomGrid::SetColCount(int count)
{
    if (count == ColCount())
        return;
    // The collection stays locked while columns come or go one at a time. The catch block releases
    // the lock before rethrowing, as a lock left behind would hold back later column updates.
    columns->BeginUpdate();
    try {
        if (count > ColCount()) {
            while (ColCount() < count)
                columns->Add(QString(), nullptr);
        } else {
            // Has to come before the removals: SetFixedCols rejects a count that is not below
            // ColCount, and afterwards ColCount would equal count.
            if (count < fixedCols)
                SetFixedCols(count);
            // Hidden columns have no grid index: what the visible list does not name goes from the end.
            std::vector<TBrakvelColumn*> going;
            // The doomed columns are copied out first, since ForgetColumn erases from
            // VisibleColumns and would shift the entries under a loop that removes directly.
            for (std::size_t i = static_cast<std::size_t>(count); i < VisibleColumns.size(); ++i)
                going.push_back(VisibleColumns[i]);
            for (TBrakvelColumn* column : going)
                columns->Remove(column);
            // Takes what hidden columns still leave over. With six columns, the second hidden, and
            // count 3, the visible list has five entries; its last two go above, four columns
            // remain, and this loop removes the last of those.
            while (ColCount() > count)
                columns->Remove(columns->GetItem(ColCount() - 1));
            if (VisibleColumns.size() > static_cast<std::size_t>(count))
                VisibleColumns.resize(static_cast<std::size_t>(count));
            UpdateScrollBars();
        }
    } catch (...) {
        columns->EndUpdate();
        throw;
    }
    columns->EndUpdate();
}

TBrakvelColumn* TBrakvelCustomGrid::GetColumn(int index) const
{
    // The index counts visible columns. Null for an index outside them is a normal answer that
    // callers such as ColumnMoved and GetCellText test for.
    return index >= 0 && index < static_cast<int>(VisibleColumns.size()) ? VisibleColumns[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

int TBrakvelCustomGrid::GetColWidth(int index) const
{
    // Reading outside the columns yields 0, whereas SetColWidth throws for the same index.
    return index >= 0 && index < ColCount() ? columns->GetItem(index)->Width() : 0;
}

void TBrakvelCustomGrid::SetColWidth(int index, int width)
{
    if (index < 0 || index >= ColCount())
        throw EGridError(IndexOutOfRange);
    TBrakvelColumn* column = columns->GetItem(index);
    if (column->Width() == width)
        return;
    Invalidate();
    column->SetWidth(width);
    ColWidthsChanged();
}

void TBrakvelCustomGrid::ColWidthsChanged()
{
    // The bars are recomputed here only while the user drags a column edge or a column. A width
    // set by code just repaints, and OnAfterColSizing is raised for edge dragging alone.
    if (GridState == ui::gsColSizing || GridState == ui::gsColMoving) {
        UpdateScrollBars();
        if (GridState == ui::gsColSizing && !OnAfterColSizing.IsEmpty())
            OnAfterColSizing(this);
    }
    Invalidate();
}

void TBrakvelCustomGrid::InvalidateCol(int index)
{
    if (!HasHost())
        return;
    // Two rectangles, because the header rows stay put while the body scrolls. The ends are
    // inclusive: with TopRow 1 and ten whole rows visible, the second one covers rows 1 to 12,
    // which takes in a partly visible row at the bottom.
    InvalidateGridRect({index, 0, index, FixedRows});
    InvalidateGridRect({index, TopRow(), index, TopRow() + GetVisibleRowCount() + 1});
}

bool TBrakvelCustomGrid::AutoSizeColumn(TBrakvelColumn* column)
{
    // A null font pointer falls back to the default QFont, so measuring works without fonts being
    // assigned.
    const QFont headerFont = HeaderFont ? *HeaderFont : QFont();
    const QFont cellFont = CellFont ? *CellFont : QFont();
    const QRectF layout(0, 0, 1000, 1000);
    const auto measure = [&](const QString& text, const QFont& font) {
        return MeasureString(text, font, layout, nullptr, nullptr).width();
    };
    int w = 0;
    if (!column->Caption().isEmpty())
        w = static_cast<int>(measure(column->Caption(), headerFont) + 2.0);
    QString value; // kept between rows, as a handler that leaves it alone expects
    rtl::TColor gradient = 0;
    for (int r = FixedRows; r < RowCount(); ++r) {
        // Only bound text is measured. Without an OnGetBoundText handler the value stays empty,
        // and the caption and MinWidth decide the result.
        GetBoundText(column, GetRowObject(r), value, gradient);
        // The minimum is applied inside the loop, so a grid without data rows is sized from its
        // caption alone.
        w = std::max<int>(w, column->MinWidth());
        w = std::max(w, static_cast<int>(measure(value, cellFont)) + 2);
    }
    const int before = column->Width();
    // For example, a caption measuring 40 gives 42 and a longest text of 60.4 gives 62, so the
    // column is asked for 70. The answer compares the width the column reports afterwards with the
    // earlier one, not the requested value.
    column->SetWidth(w + 8);
    return column->Width() != before;
}

bool TBrakvelCustomGrid::AutoSizeColumns()
{
    if (VisibleColumns.empty())
        return false;
    bool changed = false;
    // Walks a copy, since the text handlers called while measuring may cause VisibleColumns to be
    // rebuilt.
    for (TBrakvelColumn* column : std::vector<TBrakvelColumn*>(VisibleColumns))
        if (column->AutoSize() && AutoSizeColumn(column))
            changed = true;
    return changed;
}

void TBrakvelCustomGrid::StretchColumns()
{
    // Each column that does not stretch costs its width plus one pixel. With a grid 400 wide and
    // other columns of 100 and 80, the stretch column gets 398 - 101 - 81 = 216. If several
    // columns stretch, the last one visited receives the space.
    int available = GetWidth() - 2;
    TBrakvelColumn* stretch = nullptr;
    for (TBrakvelColumn* column : VisibleColumns) {
        if (column->AutoStretch())
            stretch = column;
        else
            available -= column->Width() + 1;
    }
    if (!stretch)
        return;
    // The stretch column keeps at least 16 pixels even when the others already fill the grid.
    available = std::max(available, 16);
    // Leaving here on an unchanged width keeps repeated resizes from raising OnAfterColSizing
    // again.
    if (stretch->Width() == available)
        return;
    stretch->SetWidth(available);
    if (!OnAfterColSizing.IsEmpty())
        OnAfterColSizing(this);
}

void TBrakvelCustomGrid::RebuildVisibleColumns()
{
    VisibleColumns.clear();
    for (int i = 0; i < ColCount(); ++i)
        if (columns->GetItem(i)->Visible())
            VisibleColumns.push_back(columns->GetItem(i));
    if (ColCount() == fixedCols + 1 && GetColWidth(fixedCols) == -1)
        SetColWidth(fixedCols, DefaultColWidth);
    UpdateHighlightArray();
    for (std::size_t i = 0; i < VisibleColumns.size(); ++i)
        SetColWidth(static_cast<int>(i), VisibleColumns[i]->Width());
    LayoutPending = true;
}

void TBrakvelCustomGrid::ColumnsUpdated()
{
    // Guards against re-entry: the rebuild sets column widths, which can report back here. A call
    // made while either counter is raised is dropped, not queued.
    if (UpdateCount != 0 || ColumnsLock != 0)
        return;
    ++UpdateCount;
    if (ColumnsLock == 0)
        columns->BeginUpdate();
    ++ColumnsLock;
    if (ColumnsLock == 1) {
        RebuildVisibleColumns();
        columns->EndUpdate();
    }
    --ColumnsLock;
    // Also brings the repaint, as the count raised above returns to zero here.
    EndUpdate();
}

void TBrakvelCustomGrid::ColumnMoved(int fromIndex, int toIndex)
{
    // Both ends must be visible grid columns; otherwise nothing moves and OnColumnMoved is not
    // raised.
    TBrakvelColumn* moved = GetColumn(fromIndex);
    if (!moved || !GetColumn(toIndex))
        return;
    // The width travels with the column.
    const int width = moved->Width();
    moved->SetIndex(toIndex);
    if (TBrakvelColumn* target = GetColumn(toIndex))
        target->SetWidth(width);
    if (!OnColumnMoved.IsEmpty())
        OnColumnMoved(this, fromIndex, toIndex);
}

// ---- rows and sizes ----

void TBrakvelCustomGrid::Initialize()
{
    UpdateHighlightArray();
    const ui::TGridCoord origin{fixedCols, FixedRows};
    // The origin is the first cell that is neither a fixed row nor a fixed column. TopLeft is
    // assigned directly, so OnTopLeftChanged is not raised and the caller has to repaint, as
    // SetFixedCols does.
    TopLeft = HotCell = Anchor = origin;
    Col = origin.X;
    Row = origin.Y;
    Selections.at(0) = {origin.X, origin.Y, origin.X, origin.Y};
    // With row selection the anchor sits in the last column, so anchor and current cell together
    // span the row.
    if (GridOptions.Contains(ui::goRowSelect))
        Anchor.X = ColCount() - 1;
}

void TBrakvelCustomGrid::SetFixedCols(int count)
{
    if (count == fixedCols)
        return;
    if (count < 0)
        throw EGridError(IndexOutOfRange);
    // At least one column must remain scrollable: a grid of five columns accepts 0 to 4.
    if (count >= ColCount())
        throw EGridError("Fixed column count must be less than column count");
    fixedCols = count;
    // Changing the fixed columns also resets the current cell, the main selection rectangle and
    // the scroll position to the new origin.
    Initialize();
    Invalidate();
}

void TBrakvelCustomGrid::SetRowCount(int count)
{
    count = std::max(count, 1);
    // Ten data rows become 11 raw rows while the click-new-line row shows, and RowCount() still
    // answers 10.
    const int raw = count + (showClickNewLine ? 1 : 0);
    if (raw == RawRowCount)
        return;
    // Fixed rows are part of the count. They may use it up entirely, which leaves a header without
    // data rows.
    if (FixedRows > count)
        FixedRows = count;
    ChangeSize(ColCount(), raw);
}

void TBrakvelCustomGrid::SetShowClickNewLine(bool value)
{
    if (value == showClickNewLine)
        return;
    // The flag and the raw count must change together so that RowCount() ends where it began: 5
    // raw rows become 6, with 5 data rows before and after.
    showClickNewLine = value;
    ChangeSize(ColCount(), RawRowCount + (value ? 1 : -1));
}

void TBrakvelCustomGrid::SetTextClickNewLine(const QString& value)
{
    if (value == textClickNewLine)
        return;
    textClickNewLine = value;
    // RowCount() is one past the last data row, which is the raw index of the click-new-line row.
    if (showClickNewLine)
        InvalidateGridRect({0, RowCount(), ColCount() - 1, RowCount()});
}

int TBrakvelCustomGrid::GetRowHeight(int row) const
{
    // The click-new-line row lies outside RowCount(), so it has the default height even when
    // individual heights are set.
    return !RowHeights.empty() && row >= 0 && row < RowCount() ? RowHeights[static_cast<std::size_t>(row)]
                                                               : DefaultRowHeight;
}

void TBrakvelCustomGrid::ChangeSize(int newColCount, int newRawRowCount)
{
    ui::TGridDrawInfo old;
    const bool hadHost = HasHost();
    // The old geometry must be taken before any count changes, because SizeChanged compares it
    // with the new one to limit the repaint.
    if (hadHost)
        CalcDrawInfo(old);
    const int oldRaw = RawRowCount;
    const int oldColCount = ColCount();
    const int oldRowCount = RowCount();
    RawRowCount = newRawRowCount;
    // newColCount only limits the fixed columns here; adding and removing columns is the work of
    // SetColCount.
    if (newColCount < fixedCols)
        fixedCols = newColCount - 1;
    if (newRawRowCount < FixedRows)
        FixedRows = newRawRowCount;
    try {
        // Keeps the first scrolled row below the fixed ones. When every raw row is fixed there is
        // nothing to scroll to, and TopLeft stays.
        if (TopRow() < FixedRows && FixedRows < RawRowCount)
            MoveTopLeft(LeftCol(), FixedRows);
        SizeChanged(old, hadHost, oldColCount, oldRowCount);
        UpdateScrollBars();
    } catch (...) {
        // Moving the view or the current cell can run application handlers. If one throws, the old
        // raw row count comes back before the exception goes on.
        RawRowCount = oldRaw;
        throw;
    }
}

void TBrakvelCustomGrid::SizeChanged(const ui::TGridDrawInfo& old, bool hadHost, int oldColCount, int oldRowCount)
{
    // An empty vector stays empty, meaning default heights. Otherwise the existing heights are
    // kept and added rows get the default.
    if (!RowHeights.empty())
        RowHeights.resize(static_cast<std::size_t>(std::max(RowCount(), 0)), DefaultRowHeight);
    UpdateHighlightArray();
    // Pulls the current cell back inside: with Row 9 and six rows left, it moves to row 5.
    const int col = std::min(Col, ColCount() - 1);
    const int row = std::min(Row, RowCount() - 1);
    if (col != Col || row != Row)
        FocusCell(col, row, true, true);
    // An anchor apart from the current cell might now lie outside the grid, so the main selection
    // rectangle collapses to the current cell.
    if (Anchor != ui::TGridCoord{Col, Row}) {
        Anchor = {Col, Row};
        Selections.at(0) = {Col, Row, Col, Row};
    }
    // Without old geometry, or after a scroll, nothing on screen can be kept. Otherwise the cells
    // before the first changed one stay as painted.
    if (!hadHost || LeftCol() != old.Horz.FirstCell || TopRow() != old.Vert.FirstCell) {
        Invalidate();
    } else if (HasHost()) {
        ui::TGridDrawInfo now;
        CalcDrawInfo(now);
        InvalidateAxisTail(old.Horz, now.Horz, true);
        InvalidateAxisTail(old.Vert, now.Vert, false);
    }
    AfterSizeChanged(oldColCount, oldRowCount);
}

void TBrakvelCustomGrid::InvalidateAxisTail(const ui::TGridAxisDrawInfo& oldAxis, const ui::TGridAxisDrawInfo& newAxis,
                                            bool columns)
{
    // Everything from the last fully visible cell on.
    const int first = std::min(oldAxis.LastFullCell, newAxis.LastFullCell);
    const rtl::TRect corner = columns ? CellRect(first, 0) : CellRect(0, first);
    InvalidateRect(this, {corner.Left, corner.Top, GetWidth(), GetHeight()});
}

void TBrakvelCustomGrid::AfterSizeChanged(int, int) {}

// ---- data ----

void* TBrakvelCustomGrid::GetRowObject(int row) const
{
    if (!RowList)
        return nullptr;
    // Fixed rows have no row object. With one fixed row, grid row 3 is entry 2 of the list; a row
    // beyond a shorter list gives null.
    const int index = row - FixedRows;
    return index >= 0 && index < static_cast<int>(RowList->size()) ? (*RowList)[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

QString TBrakvelCustomGrid::GetCellText(int col, int row, QColor& textBrush, rtl::TColor& gradientColor)
{
    QString value;
    void* rowObject = GetRowObject(row);
    TBrakvelColumn* column = GetColumn(col);
    // The first source that applies wins, even if it leaves the text empty. Bound text needs a row
    // object as well as a column, so header rows fall through to OnGetText and then OnGetEditText.
    if (rowObject && column && !OnGetBoundText.IsEmpty())
        GetBoundText(column, rowObject, value, gradientColor);
    else if (!OnGetText.IsEmpty())
        OnGetText(this, col, row, textBrush, value, gradientColor);
    else if (!OnGetEditText.IsEmpty())
        OnGetEditText(this, col, row, textBrush, value, gradientColor);
    return value;
}

void TBrakvelCustomGrid::GetBoundText(TBrakvelColumn* column, void* rowObject, QString& value,
                                      rtl::TColor& gradientColor)
{
    if (!OnGetBoundText.IsEmpty())
        OnGetBoundText(this, column, rowObject, value, gradientColor);
}

TEditStyle TBrakvelCustomGrid::GetEditStyle(int col, int row)
{
    const TBrakvelColumn* column = GetColumn(col);
    TEditStyle style = column ? column->EditStyle : esEdit;
    // The handler receives the column's own style, or esEdit where there is no column, and may
    // leave it or replace it.
    if (!OnGetEditStyle.IsEmpty())
        OnGetEditStyle(this, col, row, style);
    return style;
}

// ---- sorting and locking ----

void TBrakvelCustomGrid::SetSorted(TColumnSortMode mode)
{
    if (mode == sorted)
        return;
    sorted = mode;
    // The grid does not reorder rows itself. The new mode is stored before the event so that the
    // handler can read it.
    ColumnSort();
}

void TBrakvelCustomGrid::SortBy(TBrakvelColumn* column)
{
    if (column == sortColumn) {
        // Repeated calls for one column alternate between ascending and descending. A new column
        // starts ascending, as does the same column when the mode was csmNo.
        sorted = sorted == csmAscending ? csmDescending : csmAscending;
    } else {
        sortColumn = column;
        sorted = csmAscending;
    }
    Invalidate();
    ColumnSort();
}

void TBrakvelCustomGrid::ColumnSort()
{
    if (!OnColumnSort.IsEmpty())
        OnColumnSort(this);
}

void TBrakvelCustomGrid::BeginUpdate()
{
    // The counter is eight bits wide, so at most 255 nested calls can be told apart.
    ++UpdateCount;
}

void TBrakvelCustomGrid::EndUpdate()
{
    // An extra EndUpdate must not go below zero: the unsigned counter would wrap to 255 and the
    // grid would count as updating from then on.
    if (UpdateCount > 0)
        --UpdateCount;
    if (UpdateCount == 0)
        Invalidate();
}

void TBrakvelCustomGrid::DblClick()
{
    if (!OnDblClick.IsEmpty())
        OnDblClick(this);
}

// ---- geometry and scrolling ----

bool TBrakvelCustomGrid::HasHost()
{
    return HostHandleAllocated();
}

void TBrakvelCustomGrid::SetLeftCol(int value)
{
    if (value != LeftCol())
        MoveTopLeft(value, TopRow());
}

void TBrakvelCustomGrid::SetTopRow(int value)
{
    if (value != TopRow())
        MoveTopLeft(LeftCol(), value);
}

void TBrakvelCustomGrid::CalcDrawInfo(ui::TGridDrawInfo& info) const
{
    const rtl::TRect bounds = CalcBoundsRect();
    CalcDrawInfoXY(info, bounds.Width(), bounds.Height());
}

void TBrakvelCustomGrid::CalcDrawInfoXY(ui::TGridDrawInfo& info, int width, int height) const
{
    const auto lineWidth = [this](ui::TGridOption fixedLine, ui::TGridOption line) {
        // Either option reserves the line's space on the whole axis, so turning off just one of
        // the two does not shift the cells.
        return GridOptions.Contains(fixedLine) || GridOptions.Contains(line) ? GridLineWidth : 0;
    };
    ui::CalcFixedAxis(info.Horz, lineWidth(ui::goFixedVertLine, ui::goVertLine), fixedCols, LeftCol(), ColCount(),
                      [this](int i) { return GetColWidth(i); });
    // The click-new-line row is laid out after the data rows.
    ui::CalcFixedAxis(info.Vert, lineWidth(ui::goFixedHorzLine, ui::goHorzLine), FixedRows, TopRow(), RawRowCount,
                      [this](int i) { return GetRowHeight(i); });
    // CalcAxis receives nothing but the axis record and the extent, so CalcFixedAxis must have
    // filled the record first.
    ui::CalcAxis(info.Horz, width);
    ui::CalcAxis(info.Vert, height);
}

ui::TGridCoord TBrakvelCustomGrid::MouseCoord(int X, int Y) const
{
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    // In right-to-left layout the point is mirrored before the lookup: in a client area 300 wide,
    // X 10 is looked up at 290.
    const int x = UseRightToLeftAlignment() ? GetClientWidth() - X : X;
    return {ui::AxisCellAt(info.Horz, x), ui::AxisCellAt(info.Vert, Y)};
}

rtl::TRect TBrakvelCustomGrid::CellRect(int col, int row) const
{
    return GridRectToScreenRect({col, row, col, row}, false);
}

rtl::TRect TBrakvelCustomGrid::GridRectToScreenRect(ui::TGridRect rect, bool includeLine) const
{
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    return ui::GridRectToScreenRect(info, rect, includeLine, UseRightToLeftAlignment() ? GetClientWidth() : -1);
}

void TBrakvelCustomGrid::InvalidateGridRect(ui::TGridRect rect)
{
    if (HasHost())
        InvalidateRect(this, GridRectToScreenRect(rect, true));
}

void TBrakvelCustomGrid::InvalidateCell(int col, int row)
{
    InvalidateGridRect({col, row, col, row});
}

int TBrakvelCustomGrid::GetVisibleColCount() const
{
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    // Counts whole scrolled columns, without the fixed ones or a cut-off last one: LeftCol 3 and
    // last whole column 7 give 5.
    return info.Horz.LastFullCell - LeftCol() + 1;
}

int TBrakvelCustomGrid::GetVisibleRowCount() const
{
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.LastFullCell - TopRow() + 1;
}

void TBrakvelCustomGrid::MoveTopLeft(int left, int top)
{
    // The position is limited at the lower end only; an upper limit is up to the caller.
    left = std::max(left, fixedCols);
    top = std::max(top, FixedRows);
    if (left == LeftCol() && top == TopRow())
        return;
    Update();
    const ui::TGridCoord old = TopLeft;
    TopLeft = {left, top};
    TopLeftMoved(old);
}

void TBrakvelCustomGrid::TopLeftMoved(ui::TGridCoord)
{
    // UpdateScrollPos can itself scroll back to the start and so re-enter this method. That ends
    // because MoveTopLeft returns when the position is unchanged.
    UpdateScrollPos();
    TopLeftChanged();
}

void TBrakvelCustomGrid::TopLeftChanged()
{
    // The editor has to follow its cell, whose rectangle has just moved.
    if (EditorMode && InplaceEditor)
        MoveEditorToCurrentCell();
    if (!OnTopLeftChanged.IsEmpty())
        OnTopLeftChanged(this);
    Invalidate();
}

ui::TGridCoord TBrakvelCustomGrid::CalcMaxTopLeft(int col, int row) const
{
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    return {ui::CalcMaxCell(info.Horz, col), ui::CalcMaxCell(info.Vert, row)};
}

void TBrakvelCustomGrid::ClampInView(int col, int row)
{
    if (!HasHost())
        return;
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    // A cell that is already wholly visible leaves the scroll position alone, so moving within the
    // view does not scroll.
    if (col >= LeftCol() && col <= info.Horz.LastFullCell && row >= TopRow() && row <= info.Vert.LastFullCell)
        return;
    // The limits are computed while TopLeft still holds the old position, which is the one info
    // describes.
    const ui::TGridCoord max = CalcMaxTopLeft(col, row);
    Update();
    const ui::TGridCoord old = TopLeft;
    if (col < LeftCol())
        TopLeft.X = col;
    else if (col > info.Horz.LastFullCell)
        TopLeft.X = max.X;
    if (row < TopRow())
        TopLeft.Y = row;
    else if (row > info.Vert.LastFullCell && !GridOptions.Contains(ui::goFixedColClick))
        TopLeft.Y = max.Y;
    // A target among the fixed rows must not scroll those rows into the body.
    if (TopLeft.Y < FixedRows && FixedRows < RawRowCount)
        TopLeft.Y = FixedRows;
    // TopLeft was written directly, without MoveTopLeft, so its follow-up has to be started here.
    TopLeftMoved(old);
    UpdateScrollPos();
}

ui::TGridSizing TBrakvelCustomGrid::CalcSizingState(int X, int Y) const
{
    ui::TGridDrawInfo info;
    CalcDrawInfoXY(info, GetClientWidth(), GetClientHeight());
    return ui::CalcSizingState(info, GridOptions, X, Y, GetClientWidth(), UseRightToLeftAlignment());
}

void TBrakvelCustomGrid::UpdateScrollBars()
{
    if (ScrollBars == ui::ssNone)
        return;
    // The old states are read before the base class runs, as it may change them and the checks
    // below need to notice a bar disappearing.
    const bool horzWas = HorzBar.Shown;
    const bool vertWas = VertBar.Shown;
    TBrakvelControl::UpdateScrollBars();
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    const int rows = RawRowCount;
    const int shownRows = info.Vert.LastFullCell - TopRow() + 1;
    // Fixed and whole scrolled rows together must fall short of the total: 1 fixed and 10 shown of
    // 20 need a bar, 1 and 19 do not.
    VertBar.Shown = FixedRows + shownRows < rows && (ScrollBars == ui::ssVertical || ScrollBars == ui::ssBoth);
    const int shownCols = info.Horz.LastFullCell - LeftCol() + 1;
    HorzBar.Shown =
        fixedCols + shownCols < ColCount() && (ScrollBars == ui::ssHorizontal || ScrollBars == ui::ssBoth);
    // Without a bar the user could not scroll back, so the view returns to the first scrollable
    // column.
    if (horzWas && !HorzBar.Shown)
        MoveTopLeft(fixedCols, TopRow());
    if (HorzBar.Shown && ColCount() > 0) {
        UpdateHorzBar(static_cast<double>(shownCols) / ColCount());
        // Bar positions are percentages from 0 to 100. The test keeps the division from meeting a
        // zero.
        if (ColCount() != shownCols)
            HorzBar.Position = static_cast<std::uint8_t>(std::clamp(LeftCol() * 100 / (ColCount() - shownCols), 0, 100));
    }
    if (VertBar.Shown && rows > 0) {
        UpdateVertBar(static_cast<double>(shownRows) / rows);
        if (rows != shownRows)
            VertBar.Position = static_cast<std::uint8_t>(std::clamp(TopRow() * 100 / (rows - shownRows), 0, 100));
    }
    if (vertWas && !VertBar.Shown)
        MoveTopLeft(LeftCol(), FixedRows);
}

void TBrakvelCustomGrid::UpdateScrollPos()
{
    // The horizontal position goes by pixels, since columns differ in width. With 150 pixels
    // scrolled off, 900 pixels of columns and a grid 600 wide, it is 150 * 100 / 300 = 50.
    int scrolledWidth = 0;
    for (int i = fixedCols; i < LeftCol(); ++i)
        scrolledWidth += GetColWidth(i);
    if (ColCount() - fixedCols - GetVisibleColCount() != 0) {
        const int overflow = columns->TotalVisibleWidth() - GetWidth();
        if (overflow != 0)
            HorzBar.Position = static_cast<std::uint8_t>(std::clamp(scrolledWidth * 100 / overflow, 0, 100));
    } else if (HorzBar.Shown) {
        // Shown is cleared before SetLeftCol, because that call can lead back into this method,
        // and the second pass must not take this branch again.
        HorzBar.Shown = false;
        HorzBar.Position = 0;
        SetLeftCol(fixedCols);
    }
    const int hiddenRows = RawRowCount - FixedRows - GetVisibleRowCount();
    // With 21 raw rows, 1 fixed and 10 visible, 10 are hidden, so TopRow 6 gives position 50.
    if (hiddenRows != 0) {
        VertBar.Position = static_cast<std::uint8_t>(std::clamp((TopRow() - FixedRows) * 100 / hiddenRows, 0, 100));
    } else if (VertBar.Shown) {
        VertBar.Shown = false;
        VertBar.Position = 0;
        SetTopRow(FixedRows);
    }
}

void TBrakvelCustomGrid::ScrollChanged(int kind, int delta)
{
    if (kind == 1) {
        // Turns the percentage back into pixels and walks the columns until their widths reach it.
        // For a target of 150 and columns of 100 each, the sum passes it at the second scrollable
        // column, which becomes LeftCol.
        const int target = (columns->TotalVisibleWidth() - GetWidth()) * HorzBar.Position / 100;
        int left = fixedCols;
        for (int sum = 0; left < ColCount() - 1; ++left) {
            sum += GetColWidth(left);
            if (sum >= target)
                break;
        }
        // A wide first column can swallow the whole target. Past the middle of the bar the view
        // still moves on by one column, so the drag has an effect.
        if (HorzBar.Position >= 51 && left == fixedCols && left + 1 < ColCount())
            ++left;
        if (left != LeftCol())
            MoveTopLeft(left, TopRow());
        ScrollX = 0;
    } else if (kind == 2) {
        // The inverse of the row formula in UpdateScrollPos: position 50 with 1 fixed and 10
        // hidden rows gives row 6.
        const int top = FixedRows + VertBar.Position * (RawRowCount - FixedRows - GetVisibleRowCount()) / 100;
        if (top != TopRow())
            MoveTopLeft(LeftCol(), top);
        // Scrolling goes by whole cells, so no leftover offset may remain when the base class is
        // called.
        ScrollY = 0;
    } else {
        return;
    }
    TBrakvelControl::ScrollChanged(kind, delta);
}

void TBrakvelCustomGrid::Resize()
{
    // Stretching comes first because the bar position is computed from the column widths it sets.
    StretchColumns();
    UpdateScrollPos();
}

bool TBrakvelCustomGrid::DoMouseWheel(ui::TShiftState Shift, int wheelDelta, const QPoint& mousePos)
{
    bool handled = TBrakvelControl::DoMouseWheel(Shift, wheelDelta, mousePos);
    if (!handled && !OnMouseWheel.IsEmpty()) {
        // The handler takes the position by reference and may change it, so it gets a copy.
        QPoint pos = mousePos;
        OnMouseWheel(this, Shift, wheelDelta, pos, handled);
    }
    // The wheel moves the current cell by one row, and only if neither the base class nor the
    // handler took the event. In editor mode it is left alone, so that the wheel does not carry
    // the editor to another row.
    if (!handled && !EditorMode) {
        if (wheelDelta < 0 && Row < RowCount() - 1) {
            FocusCell(Col, Row + 1, true, true);
            handled = true;
        } else if (wheelDelta > 0 && Row >= 2) {
            FocusCell(Col, Row - 1, true, true);
            handled = true;
        }
    }
    return handled;
}

void TBrakvelCustomGrid::CancelMode(QObject* sender)
{
    // The editor's own list window may be the sender; closing the list then would shut it while it
    // is in use.
    if (InplaceEditor && !InplaceEditor->IsOwnListWindow(sender))
        InplaceEditor->CloseUp(false);
    // What has to be undone depends on the current state, so GridState is reset only after the
    // switch.
    switch (GridState) {
    case ui::gsSelecting: TBrakvelTimers::StopTimer(SelectTimer, FadeCallback()); break;
    case ui::gsRowMoving:
    case ui::gsColMoving:
        EraseMoveMark();
        TBrakvelTimers::StopTimer(SelectTimer, FadeCallback());
        break;
    case ui::gsRowSizing:
    case ui::gsColSizing: InvalidateSizingLine(); break;
    default: break;
    }
    GridState = ui::gsNormal;
}

} // namespace bkv::controls::grids
