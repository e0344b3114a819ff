/*
 * Connects a collection of columns and a list of row objects to the base grid, which knows only
 * numbered columns and rows. Column changes arrive in ColumnsChanged and end in RebuildColumns,
 * which lists the visible columns, sets the base grid's counts and then applies the widths. Two
 * counters keep changes made during a rebuild from starting another. Rows map to list entries
 * after the fixed rows, and an optional extra row at the bottom is left out of RowCount but
 * included in BaseRowCount. Cell texts, drawing and sort notices are passed to the events.
 */
#include "controls/VuskDrawGrid.h"

#include "controls/VuskDrawGridList.h"
#include "controls/VuskGridInplaceEdit.h"
#include "gfx/ResourceImages.h"

#include <QStyle>

#include <algorithm>

using bkv::controls::grids::csmAscending;
using bkv::controls::grids::csmNo;

TVuskDrawGrid::TVuskDrawGrid(QWidget* parent) : ui::TCustomDrawGrid(parent)
{
    ui::CancelModeNotifier::Install();
    DefaultDrawing = false;
    SetDefaultRowHeight(18);
    FixedColor = 0x1FC092;
    columns = std::make_unique<TVuskGridColumns>(this);
    SetFont(Font);
    if (const QImage* glyphs = GetResourceImage(QStringLiteral("GRIDSORT_GLYPHS"), 0, 0))
        sortGlyphs = *glyphs;
    // The collection is still empty here, so this first rebuild gives the base grid its hidden
    // placeholder column.
    RebuildColumns();
}

TVuskDrawGrid::~TVuskDrawGrid()
{
    // The link is cleared only while the list still names this grid; another grid may have taken
    // the list over since.
    if (auto* list = dynamic_cast<TVuskDrawGridList*>(dataList); list && list->Grid == this)
        list->Grid = nullptr;
    // The columns go first so that none reaches back into a half-destroyed grid.
    columns.reset();
}

void TVuskDrawGrid::SetFont(const ui::TFont& font)
{
    Font = font;
    cellFont = font;
    headerFont = font;
    headerFont.Color = rtl::clWhite;
    headerFont.Style = ui::fsBold;
    InvalidateGrid();
}

// ---- columns ----

void TVuskDrawGrid::Loaded()
{
    ColumnsChanged();
}

void TVuskDrawGrid::ColumnsChanged()
{
    // A change made during a rebuild or inside an open bracket needs no rebuild of its own,
    // because the outermost EndColumnsUpdate does it.
    if (columnsRebuilding != 0 || columnsUpdateCount != 0)
        return;
    BeginColumnsUpdate();
    EndColumnsUpdate();
}

void TVuskDrawGrid::BeginColumnsUpdate()
{
    ++columnsRebuilding;
    // Only the outermost bracket opens the collection's update. After two Begin calls, the first
    // End just counts from 2 to 1 and the second one rebuilds.
    if (columnsUpdateCount == 0)
        columns->BeginUpdate();
    ++columnsUpdateCount;
}

void TVuskDrawGrid::EndColumnsUpdate()
{
    if (columnsUpdateCount < 1)
        return;
    if (columnsUpdateCount == 1) {
        try {
            // The rebuild runs before the counters drop. EndUpdate can report a change to
            // ColumnsChanged, which then returns at once and does not start the rebuild again.
            RebuildColumns();
        } catch (...) {
            // A failed rebuild must still close the update and lower both counters, or
            // ColumnsChanged would ignore later changes.
            columns->EndUpdate();
            --columnsUpdateCount;
            if (columnsRebuilding > 0)
                --columnsRebuilding;
            throw;
        }
        columns->EndUpdate();
    }
    --columnsUpdateCount;
    if (columnsRebuilding > 0)
        --columnsRebuilding;
}

void TVuskDrawGrid::RebuildColumns()
{
    visibleColumns.clear();
    bool sortColumnListed = false;
    for (int i = 0; i < columns->Count(); ++i) {
        TVuskColumn* column = columns->GetItem(i);
        // sortColumn may point to a column already freed, so it is compared by address and not
        // read. A hidden sort column is still in the collection and stays valid.
        sortColumnListed = sortColumnListed || column == sortColumn;
        if (column->Visible())
            visibleColumns.push_back(column);
    }
    // A freed sort column must not be compared against later.
    if (!sortColumnListed)
        sortColumn = nullptr;
    const int count = ColCount();
    // With one fixed column and three visible ones, the base grid gets three columns. With one
    // fixed and one visible it gets two, the second being the placeholder of width -1.
    if (fixedColsValue < count) {
        // A placeholder that now becomes a real column must lose its hidden width first.
        if (ui::TCustomDrawGrid::ColCount() == fixedColsValue + 1 && ColWidths(fixedColsValue) == -1)
            SetColWidths(fixedColsValue, DefaultColWidth());
        ui::TCustomDrawGrid::SetColCount(count);
    } else {
        // The base grid needs a column that scrolls: a hidden placeholder.
        ui::TCustomDrawGrid::SetColCount(fixedColsValue + 1);
        SetColWidths(fixedColsValue, -1);
    }
    // The column count is set first, so at least one column is left to scroll when the fixed count
    // is applied.
    ui::TCustomDrawGrid::SetFixedCols(fixedColsValue);
    ResetHoverLevels();
    // The order matters: stored widths first, then columns sized to their texts, and the stretched
    // column last, because it takes the room the others leave.
    for (int i = 0; i < count; ++i)
        SetColWidths(i, visibleColumns[i]->Width());
    for (TVuskColumn* column : visibleColumns)
        if (column->AutoSize())
            AutoSizeColumn(column);
    AutoStretchColumn();
    InvalidateGrid();
}

TVuskColumn* TVuskDrawGrid::GetGridColumn(int col) const
{
    if (col < 0 || col >= ColCount())
        return nullptr;
    return visibleColumns[col];
}

TVuskColumn* TVuskDrawGrid::FindColumnById(int id) const
{
    const int index = IndexOfColumnId(id);
    return index < 0 ? nullptr : columns->GetItem(index);
}

int TVuskDrawGrid::IndexOfColumnId(int id) const
{
    // This looks through hidden columns too and returns a collection index, while
    // IndexOfVisibleColumnId returns a grid position. If an identifier occurs twice, the first
    // column is found.
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->GetItem(i)->ColumnID == id)
            return i;
    return -1;
}

int TVuskDrawGrid::IndexOfVisibleColumnId(int id) const
{
    for (int i = 0; i < ColCount(); ++i)
        if (visibleColumns[i]->ColumnID == id)
            return i;
    return -1;
}

void TVuskDrawGrid::SetColCount(int value)
{
    const int count = ColCount();
    if (value == count)
        return;
    columns->BeginUpdate();
    // The destructor closes the update on every way out, including the early return after adding
    // columns.
    struct End {
        TVuskGridColumns* columns;
        ~End() { columns->EndUpdate(); }
    } end{columns.get()};
    if (value > count) {
        for (int i = count; i < value; ++i)
            columns->Add();
        return;
    }
    // The fixed count shrinks first, so that it does not exceed the columns that remain.
    if (value < fixedColsValue)
        SetFixedCols(value);
    // The loop runs over a copy, because a rebuild clears and refills visibleColumns. Hidden
    // columns are not counted and survive: with A, B and C visible, a value of 1 frees B and C.
    const std::vector<TVuskColumn*> doomed(visibleColumns.begin() + value, visibleColumns.end());
    for (TVuskColumn* column : doomed)
        columns->Remove(column);
    if (anchorCell.X >= value)
        anchorCell.X = std::max(0, value - 1);
}

void TVuskDrawGrid::SetFixedCols(int value)
{
    if (value == fixedColsValue)
        return;
    // Fixed columns must exist, so missing ones are added before the value is stored.
    if (ColCount() < value)
        SetColCount(value);
    fixedColsValue = value;
    // Rebuilding hands the value over together with the placeholder column it may need.
    if (columnsRebuilding == 0 && columnsUpdateCount == 0)
        ColumnsChanged();
    else
        ui::TCustomDrawGrid::SetFixedCols(value);
}

void TVuskDrawGrid::AutoSizeColumn(TVuskColumn* column)
{
    // Text widths are measured with the fonts the cells are drawn with.
    const QFontMetrics header(headerFont.ToQFont());
    int width = header.horizontalAdvance(column->Caption());
    // Cells are measured in bold, so that a text also fits when it is drawn bold.
    ui::TFont boldCell = cellFont;
    boldCell.Style |= ui::fsBold;
    const QFontMetrics cell(boldCell.ToQFont());
    QString text;
    // RowCount leaves out the extra bottom row, so its text does not widen the column.
    for (int row = FixedRows(); row <= RowCount() - 1; ++row) {
        DoGetBoundText(column, GetRowObject(row), text);
        width = std::max(width, cell.horizontalAdvance(text));
    }
    // A caption 40 pixels wide and a widest text of 57 give a column width of 65.
    column->SetWidth(width + 8);
}

void TVuskDrawGrid::AutoStretchColumn()
{
    // Each other column takes its width plus one pixel. In a grid 300 pixels wide with columns of
    // 100 and 80, the room is 298 - 101 - 81 = 116.
    int room = this->width() - 2;
    TVuskColumn* stretch = nullptr;
    for (TVuskColumn* column : visibleColumns) {
        if (column->AutoStretch())
            stretch = column;
        else
            room -= column->Width() + 1;
    }
    if (!stretch)
        return;
    // The scroll bar takes its whole width from the cells: a pixel more and the stretched column
    // is no longer whole in view, so moving into it scrolls the first column away.
    if (VisibleRowCount() < RowCount() - FixedRows())
        room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    stretch->SetWidth(std::max(room, 16));
}

void TVuskDrawGrid::InvalidateColumn(int col)
{
    if (!isVisible())
        return;
    // The header and the scrolled rows are invalidated separately, since scrolling leaves a gap
    // between their row numbers.
    InvalidateGridRect({col, 0, col, FixedRows()});
    InvalidateGridRect({col, TopRow(), col, TopRow() + VisibleRowCount() + 1});
}

void TVuskDrawGrid::InvalidateGridRect(ui::TGridRect rect)
{
    ui::TCustomDrawGrid::InvalidateGridRect(rect);
}

void TVuskDrawGrid::ColumnMoved(int fromIndex, int toIndex)
{
    // The column goes to the collection place of the column it was dropped on, so hidden columns
    // in between keep their places; the rebuild gives every column its own width again.
    if (TVuskColumn* moved = GetGridColumn(fromIndex)) {
        TVuskColumn* target = GetGridColumn(toIndex);
        moved->SetIndex(target ? target->Index() : toIndex);
    }
    ui::TCustomDrawGrid::ColumnMoved(fromIndex, toIndex);
}

void TVuskDrawGrid::RowMoved(int fromIndex, int toIndex)
{
    // List entries do not count the fixed rows: with one fixed row, grid row 3 is entry 2.
    if (auto* list = dynamic_cast<TVuskDrawGridList*>(dataList))
        list->Move(fromIndex - FixedRows(), toIndex - FixedRows());
    ui::TCustomDrawGrid::RowMoved(fromIndex, toIndex);
    InvalidateRow(fromIndex);
    InvalidateRow(toIndex);
}

void TVuskDrawGrid::ColWidthsChanged()
{
    ui::TCustomDrawGrid::ColWidthsChanged();
    // Widths are copied back to the columns only while a column is being sized or moved. Those set
    // by a rebuild came from the columns in the first place.
    const ui::TGridState state = GridState();
    if (state != ui::gsColSizing && state != ui::gsColMoving)
        return;
    for (int i = 0; i < ColCount() && i < ui::TCustomDrawGrid::ColCount(); ++i)
        visibleColumns[i]->SetWidth(ColWidths(i));
    if (state == ui::gsColSizing && !OnAfterColSizing.IsEmpty())
        OnAfterColSizing(this);
}

// ---- rows ----

int TVuskDrawGrid::RowCount() const
{
    return showClickNewLineValue ? BaseRowCount() - 1 : BaseRowCount();
}

void TVuskDrawGrid::SetRowCount(int value)
{
    if (value == RowCount())
        return;
    // The base grid also counts the extra row: 5 rows become 6 there, and a request for 0 still
    // leaves 2.
    if (showClickNewLineValue)
        value = std::max(value + 1, 2);
    ui::TCustomDrawGrid::SetRowCount(value);
    if (anchorCell.Y >= BaseRowCount())
        anchorCell.Y = BaseRowCount() - 1;
    ResetHoverLevels();
    // New rows can bring wider texts and may make a scroll bar necessary, so the text-sized
    // columns are measured again before the stretched one.
    for (TVuskColumn* column : visibleColumns)
        if (column->AutoSize())
            AutoSizeColumn(column);
    AutoStretchColumn();
}

void TVuskDrawGrid::SetShowClickNewLine(bool value)
{
    if (value == showClickNewLineValue)
        return;
    showClickNewLineValue = value;
    // The base count follows the switch, so RowCount stays the same: 5 rows make 6 in the base
    // grid. Switching off removes the row only if at least one row remains below the fixed ones.
    if (value)
        ui::TCustomDrawGrid::SetRowCount(BaseRowCount() + 1);
    else if (BaseRowCount() > FixedRows() + 1)
        ui::TCustomDrawGrid::SetRowCount(BaseRowCount() - 1);
    ResetHoverLevels();
}

void TVuskDrawGrid::SetTextClickNewLine(const QString& value)
{
    if (value == clickNewLineText)
        return;
    clickNewLineText = value;
    if (showClickNewLineValue)
        InvalidateRow(BaseRowCount() - 1);
}

int TVuskDrawGrid::ClickNewLineRow() const
{
    return showClickNewLineValue ? BaseRowCount() - 1 : -1;
}

void TVuskDrawGrid::DeleteRow(int row)
{
    // Heights move up before the count shrinks, while the last row can still be read. The data
    // list is not touched.
    for (int r = row + 1; r <= RowCount() - 1; ++r)
        SetRowHeights(r - 1, RowHeights(r));
    SetRowCount(RowCount() - 1);
}

void TVuskDrawGrid::InsertRowAt(int row)
{
    SetRowCount(RowCount() + 1);
    // Working from the bottom up reads each height before it is overwritten; the other direction
    // would spread one height over all the rows below.
    for (int r = RowCount() - 1; r > row; --r)
        SetRowHeights(r, RowHeights(r - 1));
    SetRowHeights(row, DefaultRowHeight());
}

void* TVuskDrawGrid::GetRowObject(int row) const
{
    if (!dataList)
        return nullptr;
    // Fixed rows give a negative index and rows past the list's end one that is too large; both
    // have no object.
    const int index = row - FixedRows();
    if (index < 0 || index >= dataList->Count())
        return nullptr;
    return dataList->Get(index);
}

void TVuskDrawGrid::SetDataList(rtl::TList* list)
{
    if (list == dataList)
        return;
    // The old list is only unlinked, not freed, and only if it still belongs to this grid.
    if (auto* old = dynamic_cast<TVuskDrawGridList*>(dataList); old && old->Grid == this)
        old->Grid = nullptr;
    dataList = list;
    if (!list)
        return;
    if (list->Count() > 0)
        SetRowCount(FixedRows() + list->Count());
    if (auto* rows = dynamic_cast<TVuskDrawGridList*>(list))
        rows->Grid = this;
}

// ---- properties ----

void TVuskDrawGrid::SetConnected(bool value)
{
    if (value == connectedValue)
        return;
    connectedValue = value;
    InvalidateGrid();
}

void TVuskDrawGrid::SetOptions(ui::TGridOptions value)
{
    if (value == Options())
        return;
    ui::TCustomDrawGrid::SetOptions(value);
    ResetHoverLevels();
}

void TVuskDrawGrid::SetShowEditState(bool value)
{
    // Without a fixed column the request is stored as false, so true then changes nothing if the
    // state was off.
    const bool stored = value && fixedColsValue != 0;
    if (stored == showEditStateValue)
        return;
    showEditStateValue = stored;
    InvalidateCell(0, Row());
}

void TVuskDrawGrid::SortList()
{
    if (auto* list = dynamic_cast<TVuskDrawGridList*>(dataList))
        list->Sort();
}

void TVuskDrawGrid::SetSorted(TColumnSortMode value)
{
    if (value == sortedValue)
        return;
    sortedValue = value;
    // Sorting comes before the event, so that its handler finds the list already in the new order.
    SortList();
    DoColumnSort();
}

void TVuskDrawGrid::SetSortColumn(TVuskColumn* column)
{
    if (column == sortColumn)
        return;
    sortColumn = column;
    // Another column always starts ascending, while choosing the current one again returns above
    // and keeps its direction.
    sortedValue = csmAscending;
    InvalidateGrid();
    SortList();
    DoColumnSort();
}

void TVuskDrawGrid::DoColumnSort()
{
    if (!OnColumnSort.IsEmpty())
        OnColumnSort(this);
}

void TVuskDrawGrid::DoGetBoundText(TVuskColumn* column, void* ptr, QString& value)
{
    if (!OnGetBoundText.IsEmpty())
        OnGetBoundText(this, column, ptr, value);
}

void TVuskDrawGrid::DoBoundDrawCell(TVuskColumn* column, void* ptr, ui::TCanvas& canvas, rtl::TRect& rect,
                                    TVuskGridDrawState state, bool& defaultDraw)
{
    if (!OnBoundDrawCell.IsEmpty())
        OnBoundDrawCell(this, column, ptr, canvas, rect, state, defaultDraw);
}

void TVuskDrawGrid::DoBtnClick(void* ptr, int action)
{
    if (!OnBtnClick.IsEmpty())
        OnBtnClick(this, ptr, action);
}

void TVuskDrawGrid::ScrollIntoView(int col, int row)
{
    // With LeftCol 2 and four visible columns, the last one is 5. Asking for column 7 moves
    // LeftCol by 2 to 4, just far enough to show it.
    const int lastCol = LeftCol() + VisibleColCount() - 1;
    const int lastRow = TopRow() + VisibleRowCount() - 1;
    if (col < LeftCol())
        SetLeftCol(std::max(col, ui::TCustomDrawGrid::FixedCols()));
    else if (col > lastCol)
        SetLeftCol(std::min(LeftCol() + (col - lastCol), ui::TCustomDrawGrid::ColCount() - 1));
    // The fixed rows set the lower limit because they do not scroll. The upper limit uses
    // BaseRowCount, so the extra bottom row can be reached as well.
    if (row < TopRow())
        SetTopRow(std::max(row, FixedRows()));
    else if (row > lastRow)
        SetTopRow(std::min(TopRow() + (row - lastRow), BaseRowCount() - 1));
}

ui::TInplaceEdit* TVuskDrawGrid::CreateEditor()
{
    return new TVuskGridInplaceEdit(this);
}

TVuskGridInplaceEdit* TVuskDrawGrid::GetInplaceEditor() const
{
    // The cast relies on CreateEditor making this type; if that changes, this must change with it.
    return static_cast<TVuskGridInplaceEdit*>(InplaceEditor());
}
