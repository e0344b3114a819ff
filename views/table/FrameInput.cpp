// Keys, mouse and search across the main grid and the sub-grids laid over it: arrow keys that
// cross to the neighbouring grid on a second press at an edge, the ParID switch, Enter for the
// value editor, type-to-search over the descriptions, link buttons, the hot expand glyph and the
// wheel that moves the current row.
#include "views/table/FrameViewTable2.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/GroupsPerFormExList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParsPerFormExList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "localdb/DefParameter.h"
#include "platform/sys/TickCount.h"
#include "platform/ui/KeyCodes.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableSubGrid.h"

using namespace bkv::controls::grids;

namespace {

// Moves one cursor across a main grid and the sub-grids that cover parts of it, and finds rows by
// typed text. Two row numberings meet here: FRowList counts from 0, while a main-grid row is that
// index plus FixedRows. Row 0 of a sub-grid lines up with its owner row, so its row k stands for
// list index OwnerIndex + k. The edge flags carry the first key press over to the second, and
// FSearchText, FSearchCol and FSearchTime carry a search from key to key.
constexpr std::uint16_t KeyT = 'T';
constexpr std::uint16_t KeyF3 = 0x72;
constexpr std::uint32_t SearchPauseMs = 5000;
constexpr int WheelNotch = 120;
constexpr std::int32_t InvalidReferenceTextID = 2443;
// The expand glyph's square in a cell of column 0.
constexpr int GlyphLeft = 2;
constexpr int GlyphTop = 4;
constexpr int GlyphSize = 9;

} // namespace

// The result is a list index, not a grid row, and is negative when the owner row is not in
// FRowList.
int TFrameViewTable2::OwnerIndex(const TTableSubGrid* subGrid) const
{
    return FRowList->IndexOf(subGrid->OwnerRow);
}

// Takes a list index and a group index counted from the first scrollable column, so callers
// subtract FixedCols from a grid column first. PPF rows and rows without groups give null.
TTableSubGrid* TFrameViewTable2::SubGridAt(int rowIndex, int groupIndex) const
{
    const TGridRowInfo* row = FRowList->GetRow(rowIndex);
    if (!row || row->Kind == rkPPF || !row->Groups || groupIndex < 0)
        return nullptr;
    return row->Groups->GetItem(groupIndex).SubGrid();
}

// Serves the main grid and the sub-grids alike; subGrid stays null when the main grid sent the
// key, and the Cross methods choose their branch by that.
void TFrameViewTable2::GridKeyDown(rtl::TObject* sender, std::uint16_t& key, ui::TShiftState shift)
{
    auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender);
    if (!grid)
        return;
    auto* subGrid = dynamic_cast<TTableSubGrid*>(grid);
    switch (key) {
    case ui::VK_LEFT:
    case ui::VK_RIGHT: CrossSideways(grid, subGrid, key == ui::VK_LEFT); break;
    case ui::VK_UP: CrossUp(subGrid); break;
    case ui::VK_DOWN: CrossDown(subGrid); break;
    case KeyT:
        if (shift.Contains(ui::ssCtrl) && Session() && Session()->GetUserLevel() >= ParIDSwitchLevel) {
            SetShowParID(!FShowParID);
            AnnounceDisplaySettings();
        }
        break;
    case KeyF3: {
        const int row = FGrid->Row;
        // Searches below the cursor first, then from the top down to the row before it, so the
        // current row is not found again.
        if (!SearchNextDescription(row + 1, FGrid->RowCount()))
            SearchNextDescription(0, row);
        // Counts as search activity, so a letter typed soon afterwards extends the text instead of
        // starting a new one.
        FSearchTime = sys::GetTickCount();
        key = 0;
        break;
    }
    default: break;
    }
}

// From a sub-grid the main column changes only if an earlier press left the edge flag set and
// there is a column on that side. Otherwise the cursor stays and only the flag is renewed.
void TFrameViewTable2::CrossSideways(TBrakvelCustomGrid* sender, TTableSubGrid* subGrid, bool left)
{
    bool& edge = left ? FAtLeftEdge : FAtRightEdge;
    TBrakvelCustomGrid* target = sender;
    bool toSubGrid = true;
    if (subGrid) {
        const bool canMove = left ? FGrid->Col > FGrid->FixedCols() : FGrid->Col + 1 < FGrid->ColCount();
        if (!edge || !canMove) {
            toSubGrid = false;
        } else {
            FGrid->SetCol(FGrid->Col + (left ? -1 : 1));
            FGrid->SetFocus();
        }
    }
    const int row = FGrid->Row;
    if (toSubGrid && row > 0 && row < FRowList->Count()) {
        if (TTableSubGrid* s = SubGridAt(row, FGrid->Col - FGrid->FixedCols())) {
            // Going left enters the neighbour at its last column, going right at its first, so the
            // cursor goes on in the same direction.
            s->SetCol(left ? s->ColCount() - 1 : 0);
            // From the main grid the row is converted: grid row 8 over owner index 5 gives
            // sub-grid row 2. From another sub-grid the row number is kept.
            s->SetRow(sender == FGrid ? row - 1 - OwnerIndex(s) : sender->Row);
            s->SetFocus();
            s->Invalidate();
            target = s;
        }
    }
    // Measured on the grid the cursor ended in, so reaching the edge column arms the next press.
    edge = left ? target->Col == 0 : target->Col == target->ColCount() - 1;
}

void TFrameViewTable2::CrossUp(TTableSubGrid* subGrid)
{
    if (!subGrid) {
        const int row = FGrid->Row;
        // With one fixed row, Row - 1 is the cursor row's own list index. Its sub-grid is entered
        // at the bottom, as the cursor comes from below.
        if (row > 0 && row <= FRowList->Count())
            if (TTableSubGrid* s = SubGridAt(row - 1, FGrid->Col - FGrid->FixedCols())) {
                s->SetRow(s->RowCount() - 1);
                s->SetFocus();
                s->Invalidate();
            }
        return;
    }
    if (subGrid->Row <= 0)
        return;
    // A row of height -1 above the popup cell's row is stepped onto here, with the main grid
    // scrolled by one row to match. The check for row 1 below then sees the new row.
    if (subGrid->PopupCell.Y == subGrid->Row && subGrid->GetRowHeight(subGrid->Row - 1) == -1) {
        FGrid->SetTopRow(FGrid->TopRow() - 1);
        subGrid->SetRow(subGrid->Row - 1);
    }
    if (subGrid->Row != 1)
        return;
    // The first press on row 1 only sets the flag; a press that finds it set leaves the sub-grid.
    if (!FAtTopEdge) {
        FAtTopEdge = true;
        return;
    }
    const int owner = OwnerIndex(subGrid);
    // With one fixed row, owner index 5 used as a grid row is list index 4, the row just above the
    // owner. For owner index 0 there is no such row, and only the focus moves.
    if (owner > 0)
        FGrid->SetRow(owner);
    FGrid->SetFocus();
}

void TFrameViewTable2::CrossDown(TTableSubGrid* subGrid)
{
    if (!subGrid) {
        if (FGrid->Row > 0 && FGrid->Col >= FGrid->FixedCols())
            if (TTableSubGrid* s = SubGridAt(FGrid->Row - FGrid->FixedRows, FGrid->Col - FGrid->FixedCols())) {
                // Row 0 lies level with the owner row, so entry from above starts at row 1.
                s->SetRow(1);
                s->SetFocus();
            }
        return;
    }
    if (subGrid->Row != subGrid->RowCount() - 1) {
        // Moving away from the last row disarms the crossing, so it again takes two presses there.
        FAtBottomEdge = false;
        FGrid->MakeCellVisible(FGrid->Col, FGrid->Row + 1);
        return;
    }
    if (!FAtBottomEdge) {
        FAtBottomEdge = true;
        FGrid->MakeCellVisible(FGrid->Col, FGrid->Row + 1);
        return;
    }
    // The first main-grid row below the sub-grid: owner index 5 and 4 sub-grid rows cover list
    // indexes 5 to 8, and grid row 10 is index 9 with one fixed row. If no such row exists, the
    // focus stays in the sub-grid.
    const int after = OwnerIndex(subGrid) + subGrid->RowCount() + 1;
    if (after < FGrid->RowCount()) {
        FGrid->SetRow(after);
        FGrid->SetFocus();
    }
}

void TFrameViewTable2::GridKeyPress(rtl::TObject* sender, QChar& key)
{
    auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender);
    if (!grid)
        return;
    switch (key.unicode()) {
    case ui::VK_TAB: return;
    case ui::VK_ESCAPE:
        if (grid == FGrid)
            FSearchText.clear();
        return;
    case ui::VK_RETURN: OpenValueEditor(grid); return;
    default: break;
    }
    const std::uint32_t now = sys::GetTickCount();
    // Typing goes on while the gap is at most 5000 ms: after a key at 1000, one at 6000 extends
    // the text and one at 6001 starts afresh.
    if (!FSearchTime || now - *FSearchTime > SearchPauseMs) {
        FSearchText.clear();
        // Taken only when a new text starts, because a hit moves the column and later letters
        // would otherwise search from there.
        FSearchCol = FGrid->Col;
    }
    FSearchText += key.toLower();
    const int row = FGrid->Row;
    // Starts on the cursor row itself, so a longer text can stay on a row that still matches.
    if (!SearchNextDescription(row, FGrid->RowCount()))
        SearchNextDescription(0, row - 1);
    FSearchTime = now;
}

// Repeats the search with the text already in FSearchText; skipCurrent moves the start one row
// down so that the search can advance.
void TFrameViewTable2::SearchNextDescription(bool skipCurrent)
{
    const int start = FGrid->Row + (skipCurrent ? 1 : 0);
    if (!SearchNextDescription(start, FGrid->RowCount()))
        SearchNextDescription(0, start - 1);
}

// A version's definition goes before the base one unless the row or record is marked
// SingleDefinition; PPF rows also need at least one group. A row without a definition gives an
// empty text, which the search skips.
QString TFrameViewTable2::SearchText(const TGridRowInfo* row)
{
    const TDefParameter* def = nullptr;
    switch (row->Kind) {
    case rkGroup: return GetGroupCaption(GetRowGroup(row, -1));
    case rkParameter: def = row->VersionParameter && !row->SingleDefinition ? row->VersionParameter : row->Parameter; break;
    case rkPPF:
        if (row->Record) {
            def = row->Record->Definition;
            if (def && !row->Record->SingleDefinition && GroupCount() > 0 && row->Record->VersionDefinition)
                def = row->Record->VersionDefinition;
        }
        break;
    }
    // Lower case to match the typed text, which GridKeyPress lowers letter by letter.
    return def ? const_cast<TDefParameter*>(def)->GetCaption().toLower() : QString();
}

// Takes main-grid rows, with to excluded, and stops at the first row whose caption contains the
// text anywhere. On a hit it moves the cursor, so the result also tells the callers whether to
// start again from the top.
bool TFrameViewTable2::SearchNextDescription(int from, int to)
{
    for (int r = from; r < to; ++r) {
        TGridRowInfo* row = FRowList->GetRow(r - FGrid->FixedRows);
        if (!row)
            continue;
        const QString text = SearchText(row);
        if (text.isEmpty() || !text.contains(FSearchText))
            continue;
        FGrid->SetRow(r);
        if (row->Kind != rkPPF && row->Groups)
            for (int e = 0; e < row->Groups->Count(); ++e) {
                TTableSubGrid* s = row->Groups->GetItem(e).SubGrid();
                // A sub-grid whose owner is not in the list has no position to compute a row from;
                // the first one that has takes the cursor and ends the search.
                if (!s || OwnerIndex(s) < 0)
                    continue;
                s->SetRow(r - OwnerIndex(s) - 1);
                s->SetCol(0);
                s->InvalidateCell(s->Col, s->Row);
                s->SetFocus();
                return true;
            }
        if (row->Kind == rkGroup) {
            FGrid->SetCol(FSearchCol);
            FGrid->InvalidateCell(FGrid->Col, FGrid->Row);
            return true;
        }
        const TDefParameter* def = TGridRowInfoList::GetDefParameter(row);
        const int first = FGrid->FixedCols();
        const int count = FGrid->ColCount();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        const int start = std::clamp(FSearchCol, first, std::max(first, count));
        for (int step = 0; def && step < count - first; ++step) {
            // Tries every scrollable column once, wrapping at the right end: with first 2, count 6
            // and start 4 the order is 4, 5, 2, 3.
            const int c = start + step < count ? start + step : first + (start + step - count);
            TGroupPerFormRecordEx* record = GroupRecord(c - first);
            if (!record)
                continue;
            TImplScadaGroupItem* group = record->GetGroup();
            // An FK of -1 fits any column that has a group record; any other value must equal the
            // GroupDefID of the column's group.
            if (def->FK == -1 || (group && static_cast<std::int64_t>(group->GroupDefID) == def->FK)) {
                FGrid->SetCol(c);
                FGrid->InvalidateCell(FGrid->Col, FGrid->Row);
                FGrid->SetFocus();
                break;
            }
        }
        // The row counts as found even when no column fitted, since the cursor row has already
        // moved.
        return true;
    }
    return false;
}

void TFrameViewTable2::GridMouseDown(rtl::TObject*, ui::TMouseButton, ui::TShiftState, int, int)
{
    FScrolledSinceMouseDown = false;
}

void TFrameViewTable2::GridTopLeftChanged(rtl::TObject*)
{
    // The sub-grids lie over the main grid's cells and have to be placed again whenever those
    // scroll.
    PlaceSubGrids();
    FScrolledSinceMouseDown = true;
}

void TFrameViewTable2::GridMouseUp(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState, int x, int y)
{
    auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender);
    if (grid) {
        const ui::TGridCoord at = grid->MouseCoord(x, y);
        // A click counts only for the left button, outside the fixed columns and on the cell that
        // is the grid's popup cell.
        if (button == ui::mbLeft && at.X >= grid->FixedCols() && at.X == grid->PopupCell.X &&
            at.Y == grid->PopupCell.Y) {
            TCellInfo cell;
            GetCellInfo(grid, at.X, at.Y, cell);
            DumpCellDebugInfo(cell);
            if (cell.HasButton)
                ClickLinkButton(grid, cell, x, y);
        }
    }
    FInDblClick = false;
}

// A whole sub-grid stands in one main-grid column, so its own column number is ignored here.
int TFrameViewTable2::MainGridColumn(const TBrakvelCustomGrid* grid, int col) const
{
    const auto* subGrid = dynamic_cast<const TTableSubGrid*>(grid);
    return subGrid ? FGrid->FixedCols() + SubGridColumnIndex(subGrid) : col;
}

// The squares run from right to left, one for each set flag, beginning at ButtonRect. With a side
// of 16 and ButtonRect from 100 to 116, the second set flag has 84 to 100. The loop ends when the
// bit is shifted out of its 8 bits and becomes 0.
void TFrameViewTable2::ClickLinkButton(TBrakvelCustomGrid* grid, const TCellInfo& cell, int x, int y)
{
    const int side = cell.ButtonRect.Bottom - cell.ButtonRect.Top;
    int k = 0;
    for (std::uint8_t bit = lfStrategy; bit != 0; bit = static_cast<std::uint8_t>(bit << 1)) {
        if (!(cell.LinkFlags & bit))
            continue;
        const rtl::TRect square{cell.ButtonRect.Left - k * side, cell.ButtonRect.Top, cell.ButtonRect.Right - k * side,
                                cell.ButtonRect.Bottom};
        // Counted before the hit test, so a square that was missed still shifts the next one to
        // the left.
        ++k;
        if (!rtl::PtInRect(square, x, y))
            continue;
        switch (bit) {
        case lfStrategy: mnuEditStrategyClick(grid); break;
        case lfReference: ShowNewTableWithDestinations(cell.Col, cell.Row, grid); break;
        case lfRefMissing:
        case lfRefFound: ShowNewTableWithSegment(cell, MainGridColumn(grid, cell.Col)); break;
        case lfReferencedBy:
        case lfLinkedBy: ShowNewTableWithSources(cell.Col, cell.Row, grid); break;
        case lfStrategyMissing:
            ShowPopupMessage(VuskCore ? VuskCore->GetText(InvalidReferenceTextID) : QString(), WarningPopup, QString());
            break;
        default: break;
        }
    }
}

void TFrameViewTable2::GridMouseMove(rtl::TObject*, ui::TShiftState, int x, int y)
{
    // Cleared on every move and set again only at the end, so each early return leaves no hot row.
    FHotRow = -1;
    const ui::TGridCoord at = FGrid->MouseCoord(x, y);
    if (at.X != 0)
        return;
    const auto* row = static_cast<const TGridRowInfo*>(FGrid->GetRowObject(at.Y));
    if (!row || row->ExpandKind != 1)
        return;
    FGrid->InvalidateRow(at.Y);
    if (!row->HasChildren)
        return;
    const rtl::TRect cell = FGrid->CellRect(0, at.Y);
    // For a cell whose top left corner is at 0, 40 the square runs from 2 to 11 across and from 44
    // to 53 down.
    const rtl::TRect square{cell.Left + GlyphLeft, cell.Top + GlyphTop, cell.Left + GlyphLeft + GlyphSize,
                            cell.Top + GlyphTop + GlyphSize};
    if (!rtl::PtInRect(square, x, y))
        return;
    // GridBtnClick ignores clicks with any other hit action, so this is what makes the glyph
    // respond.
    FGrid->HitAction = ExpandButtonHit;
    FGrid->SetHotButtonRect(square);
    FHotRow = at.Y;
}

void TFrameViewTable2::GridMouseWheel(rtl::TObject*, ui::TShiftState, int delta, QPoint&, bool& handled)
{
    const int notches = std::abs(delta) / WheelNotch;
    // The result is a list index, hence the extra - 1 in both directions: with one fixed row, one
    // notch from grid row 8 (index 7) gives 6 upwards and 8 downwards. Both ends are clamped to
    // the list.
    const int index = delta > 0 ? std::max(0, FGrid->Row - notches - 1)
                                : std::min(FGrid->Row + notches - 1, FRowList->Count() - 1);
    FGrid->SetRow(FGrid->FixedRows + index);
    handled = true;
    const int groupIndex = FGrid->Col - FGrid->FixedCols();
    if (groupIndex < 0)
        return;
    // The focus follows the new row: to the sub-grid in the current column if there is one,
    // otherwise back to the main grid.
    if (TTableSubGrid* s = SubGridAt(index, groupIndex)) {
        if (OwnerIndex(s) >= s->FixedRows)
            s->SetRow(index - OwnerIndex(s));
        if (!s->Focused())
            s->SetFocus();
    } else if (!FGrid->Focused()) {
        FGrid->SetFocus();
    }
}
