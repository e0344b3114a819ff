// Sub-grids: the small grids that show the instances of a sub-group side by side over one group
// column, made by the row builders and kept over the main grid's cells as it scrolls.
#include "views/table/FrameViewTable2.h"

#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ImplScadaGroupItem.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableSubGrid.h"

#include <QWidget>

using namespace bkv::controls::grids;

namespace {

// Width in pixels for each instance column, unless the columns of a top-level sub-grid have to
// share less room.
constexpr int SubGridColumnWidth = 150;
constexpr int FixedColumnsAllowance = 297;
constexpr int ProvisionalPitch = 18;

} // namespace

// Picks the direct children of a group that are sub-groups of one definition, in the order the
// group holds them. Deeper levels aren't searched. A null group gives an empty result, and null
// children are skipped.
std::vector<TImplScadaGroupItem*> TFrameViewTable2::InstancesOf(TImplScadaGroupItem* group, std::uint32_t groupDefId)
{
    std::vector<TImplScadaGroupItem*> instances;
    if (group)
        for (TImplScadaGroupItem* child : group->Children)
            if (child && child->Kind == SubGroupKind && child->GroupDefID == groupDefId)
                instances.push_back(child);
    return instances;
}

// Makes a sub-grid with one column per instance and adds it to the main grid. At the top level the
// form's own titles may replace the captions, and the columns may share out the width of the
// window; on lower levels InitSubGrid gets a width of 0.
TTableSubGrid* TFrameViewTable2::CreateSubGrid(TGridRowInfo* owner, int groupIndex, std::uint32_t groupDefId,
                                               const std::vector<TImplScadaGroupItem*>& instances, bool topLevel)
{
    // Hidden until the placement shows it: a child box that hides repaints its whole parent.
    auto* subGrid = new TTableSubGrid(nullptr);
    subGrid->SetVisible(false);
    FGrid->AddChild(subGrid);
    // This is the group's index, not a grid column: the grid column is FixedCols plus this value.
    subGrid->ColumnIndex = groupIndex;
    subGrid->GroupDefID = groupDefId;
    subGrid->OwnerRow = owner;
    // Instances go in by position, so entry i belongs to column i. PlaceNewSubGrids relies on this
    // when it sets the captions.
    subGrid->Groups = new TGroupsPerRowList;
    for (TImplScadaGroupItem* instance : instances)
        subGrid->Groups->Add(instance);
    subGrid->SetColCount(static_cast<int>(instances.size()));
    TGroupPerFormRecordEx* record = GroupRecord(groupIndex);
    for (int i = 0; i < static_cast<int>(instances.size()); ++i) {
        QString caption = instances[static_cast<std::size_t>(i)]->GetCaption();
        if (topLevel && record) {
            // The title is stored per instance as comma text, under "Name" plus the group ID, such
            // as "Name7". Its first item replaces the caption, unless it is missing or empty.
            const QString title = record->Properties.Values(
                QStringLiteral("Name%1").arg(instances[static_cast<std::size_t>(i)]->GroupID()));
            rtl::TStringList items;
            items.SetCommaText(title);
            if (items.Count() > 0 && !items[0].isEmpty())
                caption = items[0];
        }
        subGrid->GetColumn(i)->SetCaption(caption);
    }
    int width = SubGridColumnWidth;
    // Only a form that isn't stored yet shares out the window. With a client width of 1097, x at 0
    // and 2 groups, each group has (1097 - 297) / 2 = 400. Two instances need 300 and keep 150
    // each; three would need 450, so the column gets 399 and each instance 133.
    if (topLevel && FormRecord() && FormRecord()->ID == 0 && GroupCount() > 0) {
        const QWidget* host = parentWidget() && parentWidget()->parentWidget() ? parentWidget()->parentWidget() : parentWidget();
        const int client = host ? host->contentsRect().width() : this->width();
        const int available = (client - x() - FixedColumnsAllowance) / GroupCount();
        const int count = static_cast<int>(instances.size());
        TBrakvelColumn* column = FGrid->GetColumn(FGrid->FixedCols() + groupIndex);
        if (count * SubGridColumnWidth >= available) {
            // In a narrow window the share can be negative, and the cast to 16 bits would turn
            // that into a huge width; hence the floor of 0.
            column->SetMinWidth(static_cast<std::uint16_t>(std::max(0, available - 1)));
            width = count > 0 ? (available - 1) / count : width;
        } else {
            column->SetMinWidth(static_cast<std::uint16_t>(count * SubGridColumnWidth));
        }
    }
    // The number of rows so far is the index the next row will get, so this passes the grid row of
    // the row about to be added.
    InitSubGrid(subGrid, FGrid->FixedCols() + groupIndex, FGrid->FixedRows + FRowList->Count(), record,
                topLevel ? width : 0);
    return subGrid;
}

// Gives top-level sub-grids a top from the summed row heights, then lets PlaceSubGrids settle
// those in view. Each row counts its height plus a one-pixel line: with one fixed row of 18, y is
// 20 and a sub-grid on the first row gets top 19.
void TFrameViewTable2::LayoutSubGrids()
{
    RowHeights();
    int y = 1;
    for (int r = 0; r < FGrid->FixedRows; ++r)
        y += FGrid->GetRowHeight(r) + 1;
    for (int i = 0; i < FRowList->Count(); ++i) {
        const TGridRowInfo* row = FRowList->GetRow(i);
        if (row->Kind == rkGroup && row->Level == 0 && row->Groups)
            for (int k = 0; k < row->Groups->Count(); ++k)
                if (TTableSubGrid* s = row->Groups->GetItem(k).SubGrid())
                    s->SetTop(y - 1);
        const int gridRow = FGrid->FixedRows + i;
        // Rows scrolled off above add no height, because the top row is drawn directly under the
        // fixed rows.
        if (gridRow >= FGrid->TopRow())
            y += FGrid->GetRowHeight(gridRow) + 1;
    }
    PlaceSubGrids();
}

// Shows the sub-grids whose cells are in view and hides the others, copies the main grid's row
// heights into them and clips them at the fixed rows and columns. It changes no rows, so it can
// run after each scroll or resize.
void TFrameViewTable2::PlaceSubGrids()
{
    int x0 = 0;
    for (int c = 0; c < FGrid->FixedCols(); ++c)
        x0 += FGrid->GetColWidth(c) + 1;
    const int leftCol = FGrid->LeftCol();
    const int lastCol = leftCol + FGrid->GetVisibleColCount();
    const int topRow = FGrid->TopRow();
    const int lastRow = topRow + FGrid->GetVisibleRowCount();
    const int headerBottom = FGrid->GetRowHeight(0) + 1;
    for (int i = 0; i < FRowList->Count(); ++i) {
        const TGridRowInfo* row = FRowList->GetRow(i);
        if (row->Kind != rkGroup || !row->Groups)
            continue;
        int span = 1;
        for (int k = 0; k < row->Groups->Count(); ++k) {
            TTableSubGrid* s = row->Groups->GetItem(k).SubGrid();
            if (!s)
                continue;
            span = s->RowCount();
            const int column = FGrid->FixedCols() + k;
            const int firstRow = FGrid->FixedRows + i;
            const bool columnVisible = column >= leftCol && column <= lastCol;
            // True when any covered row is in view. With top row 5, a sub-grid starting at row 3
            // with 4 rows ends before row 7 and is partly visible; with 2 rows it ends before row
            // 5 and is hidden.
            const bool rowsVisible = firstRow <= lastRow && firstRow + s->RowCount() > topRow;
            s->SetVisible(columnVisible && rowsVisible);
            for (int r = 0; r < s->RowCount(); ++r) {
                const int covered = i + 1 + r;
                // Heights follow the main grid so that the lines of both match. For a row scrolled
                // off above, -1 cancels the one-pixel line counted with each row, so it takes no
                // room.
                s->SetRowHeight(r, covered < topRow ? -1 : FGrid->GetRowHeight(covered));
            }
            if (!BrakvelControls::TBrakvelControl::IsShowing(s))
                continue;
            const rtl::TRect cell = FGrid->CellRect(column, firstRow);
            int height = 0;
            // Only rows from the top row down count. Starting at row 3 with 4 rows of 18 and top
            // row 5, rows 5 and 6 remain, which makes 38.
            for (int r = firstRow; r < firstRow + s->RowCount(); ++r)
                if (r >= topRow)
                    height += FGrid->GetRowHeight(r) + 1;
            // A partly scrolled sub-grid is held at the edge of the header and the fixed columns
            // instead of being drawn over them.
            s->SetTop(std::max(cell.Top, headerBottom));
            s->SetLeft(std::max(cell.Left, x0));
            s->SetHeight(height);
        }
        // Skips the rows the sub-grid covers: at index 2 with 4 rows, the loop goes on at index 6.
        i += span - 1;
    }
}

// Gives sub-grids just made for a row provisional bounds from a fixed row pitch, without asking
// for real row heights. With one fixed row and row index 2, the top is 3 * 18 - 2 = 52 and the
// bottom 71.
void TFrameViewTable2::PlaceNewSubGrids(int rowIndex)
{
    const TGridRowInfo* row = FRowList->GetRow(rowIndex);
    if (!row || row->Kind == rkPPF || !row->Groups)
        return;
    for (int k = 0; k < row->Groups->Count(); ++k) {
        TTableSubGrid* s = row->Groups->GetItem(k).SubGrid();
        // A row can also list sub-grids that belong to another row; those keep their place.
        if (!s || s->OwnerRow != row)
            continue;
        const int column = FGrid->FixedCols() + k;
        // Starting at -1 leaves out the line after the last column: widths 13 and 40 give a right
        // edge of 54 and a left edge of 14.
        int right = -1;
        for (int c = 0; c <= column; ++c)
            right += FGrid->GetColWidth(c) + 1;
        const int top = (FGrid->FixedRows + rowIndex) * ProvisionalPitch - 2;
        s->SetBounds(rtl::TRect(right - FGrid->GetColWidth(column), top, right, top + 19));
        for (int j = 0; j < s->ColCount() && s->Groups; ++j)
            if (TImplScadaGroupItem* instance = s->Groups->GetGroup(j))
                s->GetColumn(j)->SetCaption(instance->GetCaption());
    }
}

// Adds delta rows to each sub-grid of a row, or cuts it back to its first row, in which case delta
// is ignored. At least one row stays: 5 rows with a delta of -7 become 1.
void TFrameViewTable2::ResizeSubGridRows(const TGridRowInfo* row, int delta, bool toHeaderOnly)
{
    if (!row || row->Kind == rkPPF || !row->Groups)
        return;
    for (int k = 0; k < row->Groups->Count(); ++k) {
        TTableSubGrid* s = row->Groups->GetItem(k).SubGrid();
        if (!s)
            continue;
        s->SetRowCount(toHeaderOnly ? 1 : std::max(1, s->RowCount() + delta));
        s->SetHeight((s->DefaultRowHeight + 1) * s->RowCount());
    }
}

void TFrameViewTable2::FrameResize()
{
    PlaceSubGrids();
}

void TFrameViewTable2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The constructor resizes the frame before it makes the grid, and the destructor clears the
    // pointer, so the grid may be absent here.
    if (FGrid)
        FrameResize();
}
