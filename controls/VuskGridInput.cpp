// The data grid's keys, mouse, focus, timers and hover highlight.
#include "controls/VuskDrawGrid.h"
#include "controls/VuskDrawGridList.h"
#include "controls/VuskGridInplaceEdit.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PopupComponent.h"
#include "platform/ui/ScreenSources.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEvent>

using bkv::controls::grids::csmAscending;
using bkv::controls::grids::csmDescending;

namespace {

// The key code of the letter V, compared with the key in KeyDown() for Ctrl+V.
constexpr std::uint16_t KeyV = 0x56;

// All four edges belong to the rectangle, so a single cell is stored as {col, row, col, row}: {2,
// 3, 2, 3} holds column 2 of row 3 and no other cell.
bool InRect(const ui::TGridRect& r, int col, int row)
{
    return col >= r.Left && col <= r.Right && row >= r.Top && row <= r.Bottom;
}

} // namespace

// ---- window procedure ----

bool TVuskDrawGrid::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    // The region is noted before the base class handles the paint event, so drawing code run from
    // there can already read which part is being repainted.
    case QEvent::Paint: updateRegion = static_cast<QPaintEvent*>(event)->region(); break;
    case QEvent::ToolTip:
        if (!hint.isEmpty())
            ui::HintManager::ActivateHint(this, ui::CursorPos(), hint);
        // Tooltip events end here even when the hint is empty, so the base class does not see
        // them.
        return true;
    default: break;
    }
    return ui::TCustomDrawGrid::viewportEvent(event);
}

// Drops every running mouse and hover activity when input goes elsewhere. A null sender counts as
// elsewhere and cancels too.
void TVuskDrawGrid::CancelMode(QWidget* sender)
{
    // Presses on the grid itself are its own input.
    if (sender == this || (sender && isAncestorOf(sender)))
        return;
    for (const int id : {ScrollTimer, FadeTimer, LeaveTimer, ButtonTimer})
        StopTimer(id);
    // The flag has to follow the stopped FadeTimer; left at true, it would keep HotTrack() from
    // starting the timer again.
    fadeTimerRunning = false;
    SetGridState(ui::gsNormal);
}

void TVuskDrawGrid::focusOutEvent(QFocusEvent* event)
{
    // Losing the focus to a popup or to the grid's own in-place editor is not leaving the grid, so
    // CheckBrowseMode() is skipped in both cases. A null focus widget does count as leaving.
    if (event->reason() != Qt::PopupFocusReason) {
        QWidget* next = QApplication::focusWidget();
        if (!next || next != InplaceEditor())
            CheckBrowseMode();
    }
    ui::TCustomDrawGrid::focusOutEvent(event);
}

void TVuskDrawGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted before the position test, so a request outside the viewport is used up as well,
    // without a menu.
    event->accept();
    const QPoint p = event->pos();
    if (!viewport()->rect().contains(p))
        return;
    bool handled = false;
    DoContextPopup(p, handled);
    if (!handled && PopupMenu && AutoPopup) {
        SetPopupComponent(*PopupMenu, this);
        PopupMenu->popup(event->globalPos());
    }
}

// The menu is allowed only on the cell that took the last mouse press. If the request falls on
// another cell, handled becomes true and contextMenuEvent() opens nothing.
void TVuskDrawGrid::DoContextPopup(QPoint mousePos, bool& handled)
{
    popupCell = MouseCoord(mousePos.x(), mousePos.y());
    if (popupCell == mouseDownCell)
        ui::TCustomDrawGrid::DoContextPopup(mousePos, handled);
    else
        handled = true;
}

// ---- timers and hover ----

void TVuskDrawGrid::TimerFired(int id)
{
    bool handled = false;
    try {
        // An exception from the grid's own handling counts as not handled, so it does not escape
        // the timer callback and the base class still gets the tick.
        handled = WMTimer(id);
    } catch (...) {
        handled = false;
    }
    if (!handled)
        ui::TCustomDrawGrid::TimerFired(id);
}

// The result tells TimerFired() whether the base class may skip the tick. ButtonTimer reports
// false although its check has run, so the base class sees that tick as well.
bool TVuskDrawGrid::WMTimer(int id)
{
    switch (id) {
    case FadeTimer:
        // While the grid is in another state, such as moving a column, the levels stand still. The
        // timer keeps running and the fade resumes once the state is normal again.
        if (GridState() != ui::gsNormal)
            return false;
        HoverFade();
        return true;
    case LeaveTimer: LeaveCheck(); return true;
    case ButtonTimer: ButtonHoverCheck(); return false;
    default: return false;
    }
}

// Runs while no level is changing and waits for the cursor to leave the cells. It then hands over
// to FadeTimer, whose ticks let the remaining highlight sink.
void TVuskDrawGrid::LeaveCheck()
{
    const QPoint p = CursorInClient();
    // The box reaches from cell (0, 0) to one column and one row past the fully counted visible
    // ones, so partly visible cells at the edge still count as inside.
    const rtl::TRect box = BoxRect(0, 0, LeftCol() + VisibleColCount(), TopRow() + VisibleRowCount());
    if (rtl::PtInRect(box, p.x(), p.y()))
        return;
    fadeTimerRunning = true;
    StartTimer(FadeTimer, 50);
    StopTimer(LeaveTimer);
}

// Polls whether the cursor is still over hotRect; once it is not, the hint goes and the polling
// ends.
void TVuskDrawGrid::ButtonHoverCheck()
{
    const QPoint p = CursorInClient();
    if (rtl::PtInRect(hotRect, p.x(), p.y()))
        return;
    HideCellHint();
    StopTimer(ButtonTimer);
}

// Gives write access to a cell's level, creating the entry if there is none. LevelOf() must build
// the same key, or reads and writes would miss each other.
int& TVuskDrawGrid::LevelEntry(int col, int row)
{
    // With row selection a row has one level, keyed by its number. Otherwise cells are numbered
    // row by row: with 5 columns, column 2 of row 3 gets 3 * 5 + 2 = 17. The cast makes the
    // product 64 bits wide, so large grids do not overflow int.
    const long long key = Options().Contains(ui::goRowSelect)
                              ? row
                              : static_cast<long long>(row) * ui::TCustomDrawGrid::ColCount() + col;
    return hoverLevels[key];
}

int TVuskDrawGrid::LevelOf(int col, int row) const
{
    const long long key = Options().Contains(ui::goRowSelect)
                              ? row
                              : static_cast<long long>(row) * ui::TCustomDrawGrid::ColCount() + col;
    // Looks the key up instead of indexing, so asking about a cell adds no entry; a cell without
    // one has level 0.
    const auto found = hoverLevels.find(key);
    return found == hoverLevels.end() ? 0 : found->second;
}

int TVuskDrawGrid::HoverLevel(int col, int row) const
{
    return LevelOf(col, row);
}

// Starts the highlight of a cell at level 1 and returns true only if it was at 0. Callers use the
// result to repaint and to start the timer just once per highlight.
bool TVuskDrawGrid::RaiseLevel(int col, int row)
{
    if (LevelOf(col, row) != 0)
        return false;
    LevelEntry(col, row) = 1;
    return true;
}

// Moves a level one step towards 4 while hovered and towards 0 otherwise. A level of 0 stays
// there, as only RaiseLevel() lights a cell. A hovered cell goes 1, 2, 3, 4 in three ticks; the
// fourth tick leaves changed untouched, which lets HoverFade() stop.
void TVuskDrawGrid::StepLevel(int& level, bool hovered, bool& changed)
{
    if (level == 0)
        return;
    if (hovered && level < 4) {
        ++level;
        changed = true;
    } else if (!hovered) {
        --level;
        changed = true;
    }
}

bool TVuskDrawGrid::InClientArea(const QPoint& p) const
{
    return viewport()->rect().contains(p);
}

void TVuskDrawGrid::HotTrack(int x, int y)
{
    // Outside the viewport the cell becomes {-1, -1}, so nothing is raised, but the comparison
    // with hotCell below still notices that the cursor has left.
    const ui::TGridCoord cell = InClientArea(QPoint(x, y)) ? MouseCoord(x, y) : ui::TGridCoord{-1, -1};
    if (cell.Y != -1) {
        bool raised = false;
        if (Options().Contains(ui::goRowSelect)) {
            // Column 0 is only a placeholder here, because the key ignores the column when rows
            // are selected whole.
            if (RaiseLevel(0, cell.Y)) {
                raised = true;
                InvalidateRow(cell.Y);
            }
        } else if (cell.X != -1) {
            if (cell.Y == ClickNewLineRow()) {
                // The row for adding a line lights up as a unit, so its level is kept in column 0
                // and the whole row is repainted.
                if (RaiseLevel(0, cell.Y)) {
                    raised = true;
                    InvalidateRow(cell.Y);
                }
            } else {
                if (RaiseLevel(cell.X, cell.Y)) {
                    raised = true;
                    InvalidateCell(cell.X, cell.Y);
                }
                // Column 0 holds one level for all fixed columns of the row, which is why each of
                // them is repainted when it rises.
                if (trackFixedRowsValue && FixedRows() > 0 && RaiseLevel(0, cell.Y)) {
                    raised = true;
                    for (int c = 0; c < ui::TCustomDrawGrid::FixedCols(); ++c)
                        InvalidateCell(c, cell.Y);
                }
            }
        }
        // One timer serves all cells. Cells raised while it runs join at its next tick.
        if (raised && !fadeTimerRunning) {
            fadeTimerRunning = true;
            StartTimer(FadeTimer, 50);
        }
    }
    if (!(hotCell == cell)) {
        InvalidateCell(hotCell.X, hotCell.Y);
        hotCell = cell;
    }
}

// One tick of the fade: the level under the cursor climbs and the others sink. As long as a level
// changes, FadeTimer goes on. After that it stops, and LeaveTimer takes over if the cursor is
// still inside.
void TVuskDrawGrid::HoverFade()
{
    const QPoint p = CursorInClient();
    const bool inClient = InClientArea(p);
    const ui::TGridCoord cell = MouseCoord(p.x(), p.y());
    bool changed = false;
    if (Options().Contains(ui::goRowSelect)) {
        // Walks all stored rows rather than the visible ones, so a lit row that has been scrolled
        // away fades too.
        for (auto& [row, level] : hoverLevels) {
            if (level <= 0)
                continue;
            StepLevel(level, inClient && cell.Y == row, changed);
            InvalidateRow(static_cast<int>(row));
        }
    } else {
        const int fixedCols = ui::TCustomDrawGrid::FixedCols();
        // One column and one row beyond the visible counts are included to reach partly visible
        // cells. The column is capped at the last one that exists.
        const int lastCol = std::min(LeftCol() + VisibleColCount(), ui::TCustomDrawGrid::ColCount() - 1);
        const int lastRow = TopRow() + VisibleRowCount();
        for (int r = TopRow(); r <= lastRow; ++r) {
            // Tested before the BaseRowCount() limit, so this row is stepped even if it lies at or
            // past that count.
            if (r == ClickNewLineRow()) {
                if (LevelOf(0, r) > 0)
                    StepLevel(LevelEntry(0, r), inClient && cell.Y == r, changed);
                InvalidateRow(r);
                continue;
            }
            if (r >= BaseRowCount())
                continue;
            // With fixed columns the loop visits column 0 first and then jumps to the scrolled
            // area: with LeftCol() at 6 it takes 0, 6, 7 and so on. Without fixed columns it
            // simply counts up from 0.
            for (int c = 0; c <= lastCol; c = (c == 0 && fixedCols > 0) ? std::max(LeftCol(), 1) : c + 1) {
                if (LevelOf(c, r) <= 0)
                    continue;
                // A fixed cell also counts as hovered when the cursor is anywhere in its row,
                // provided fixed cells are tracked. This keeps the row's marker lit while the
                // mouse moves along the row.
                const bool hovered =
                    inClient && (cell == ui::TGridCoord{c, r} || (trackFixedRowsValue && c < fixedCols && cell.Y == r));
                StepLevel(LevelEntry(c, r), hovered, changed);
                InvalidateCell(c, r);
                if (c == 0 && fixedCols > 0 && trackFixedRowsValue)
                    for (int f = 1; f < fixedCols; ++f)
                        InvalidateCell(f, r);
            }
        }
    }
    if (changed) {
        StopTimer(LeaveTimer);
        return;
    }
    StopTimer(FadeTimer);
    fadeTimerRunning = false;
    // With the cursor outside, no timer is left running; the next HotTrack() that raises a cell
    // starts the cycle again.
    if (inClient)
        StartTimer(LeaveTimer, 500);
}

// ---- keys ----

void TVuskDrawGrid::BaseKeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    ui::TCustomDrawGrid::KeyDown(key, shift);
    // Must follow the base call, which may have moved the selection.
    SaveSelection();
}

void TVuskDrawGrid::KeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    const bool editing = Options().Contains(ui::goEditing);
    // Tries row after row in one direction until the current row really is the one asked for,
    // since a move can be refused. From row 5, Up tries 4, then 3, and so on down to the first row
    // below the fixed ones. Without Shift the selection's anchor moves along; with Shift it stays
    // and the range grows.
    const auto tryRows = [&](int from, int to, int step) {
        for (int r = from; step < 0 ? r >= to : r <= to; r += step) {
            MoveColRow(Col(), r, !shift.Contains(ui::ssShift), true);
            if (Row() == r)
                break;
        }
        SaveSelection();
    };
    switch (key) {
    case ui::VK_ESCAPE:
        // Escape undoes one layer per press: first the open cell editor, then the edit of the row,
        // and only then does it return to the anchor cell.
        if (EditorMode()) {
            // Cleared before the editor closes, so that closing finds no change left to take over.
            InplaceEditor()->SetModified(false);
            SetEditorMode(false);
            return;
        }
        if (editState != 0) {
            CancelEdit();
            return;
        }
        // The anchor is a cell of the data area once a click set it.
        if (anchorCell.X >= ui::TCustomDrawGrid::FixedCols() && anchorCell.Y >= FixedRows() &&
            anchorCell.X < ui::TCustomDrawGrid::ColCount() && anchorCell.Y < BaseRowCount())
            MoveColRow(anchorCell.X, anchorCell.Y, true, false);
        BaseKeyDown(key, shift);
        return;
    case ui::VK_UP:
        // During an edit the base class makes a single move instead of trying row after row, which
        // could attempt to post the row again at each step.
        if (editState != 0) {
            BaseKeyDown(key, shift);
            return;
        }
        tryRows(Row() - 1, FixedRows(), -1);
        return;
    case ui::VK_DOWN:
        // Down on the last row of an editable grid appends a row, but only if a single cell is
        // selected. The key is set to 0 first, so the base class does not act on it as well.
        if (editing && Row() + 1 == RowCount()) {
            key = 0;
            const ui::TGridRect sel = Selection();
            if (sel.Left == sel.Right && sel.Top == sel.Bottom) {
                if (EditorMode())
                    HideEditor();
                // The open row must be posted before another is added. If Post() refuses, the key
                // ends here and the user stays in the row.
                if (editState != 0 && !Post())
                    return;
                NewRow(true);
            }
            BaseKeyDown(key, shift);
            return;
        }
        if (editState == 0) {
            tryRows(Row() + 1, RowCount() - 1, 1);
            return;
        }
        BaseKeyDown(key, shift);
        return;
    case ui::VK_INSERT: NewRow(false); return;
    case ui::VK_DELETE:
        // The modifier set must be exactly Ctrl, so Ctrl+Shift+Delete deletes nothing. An edit in
        // progress is cancelled before the row goes.
        if (editing && shift == ui::TShiftState{ui::ssCtrl} && editState != 2) {
            if (editState != 0)
                CancelEdit();
            DeleteCurrentRow();
        }
        BaseKeyDown(key, shift);
        return;
    case KeyV:
        if (editing && shift == ui::TShiftState{ui::ssCtrl}) {
            ShowEditor();
            // ShowEditor() may not bring up an editor for the cell, so mode, pointer and
            // visibility are all checked before pasting.
            if (EditorMode() && GetInplaceEditor() && GetInplaceEditor()->isVisible())
                GetInplaceEditor()->Paste();
        }
        return;
    case ui::VK_F10:
        if (editState != 0) {
            // During an edit F10 posts the row, and clearing the key marks it as used.
            key = 0;
            Post();
            return;
        }
        BaseKeyDown(key, shift);
        return;
    default: BaseKeyDown(key, shift); return;
    }
}

void TVuskDrawGrid::KeyPress(QChar& key)
{
    // Character 13 is Enter. In a grid without editing it goes straight to the handler and skips
    // the base class.
    if (!Options().Contains(ui::goEditing) && key == QChar(13)) {
        if (!OnKeyPress.IsEmpty())
            OnKeyPress(this, key);
        return;
    }
    ui::TCustomDrawGrid::KeyPress(key);
}

// ---- mouse ----

void TVuskDrawGrid::WithoutEditing(bool alwaysShowEditor, const std::function<void()>& step)
{
    const ui::TGridOptions before = Options();
    ui::TGridOptions during = before;
    during.Exclude(ui::goEditing);
    if (alwaysShowEditor)
        during.Include(ui::goAlwaysShowEditor);
    SetOptions(during);
    struct Restore {
        TVuskDrawGrid* grid;
        ui::TGridOptions before;
        bool alwaysShowEditor;
        // A destructor restores the options, so they come back even if the step throws. It starts
        // from the current options and corrects just the two borrowed flags, which keeps other
        // changes made during the step.
        ~Restore()
        {
            ui::TGridOptions after = grid->Options();
            if (before.Contains(ui::goEditing))
                after.Include(ui::goEditing);
            if (alwaysShowEditor && !before.Contains(ui::goAlwaysShowEditor))
                after.Exclude(ui::goAlwaysShowEditor);
            grid->SetOptions(after);
        }
    } restore{this, before, alwaysShowEditor};
    step();
}

// Rebuilds a range by going to the anchor first, which moves the selection's anchor, and then to
// the cell, which leaves it behind. With the anchor at column 1, row 2 and the cell at column 3,
// row 5, the selection covers columns 1 to 3 of rows 2 to 5.
void TVuskDrawGrid::MoveToAnchorAndCell(ui::TGridCoord cell)
{
    // Rejects the -1 of a position outside the cells and rows past the data, either of which would
    // be an invalid target.
    const auto valid = [this](ui::TGridCoord c) {
        return c.X >= 0 && c.Y >= 0 && c.X < ui::TCustomDrawGrid::ColCount() && c.Y < BaseRowCount();
    };
    if (valid(anchorCell))
        MoveColRow(anchorCell.X, anchorCell.Y, true, false);
    if (valid(cell))
        MoveColRow(cell.X, cell.Y, false, true);
}

void TVuskDrawGrid::PickRowOfFixedCell(ui::TMouseButton button, ui::TShiftState shift, ui::TGridCoord cell)
{
    // Only a single left press on a fixed cell beside a data row passes; header rows and the row
    // for adding a line do not.
    if (button != ui::mbLeft || shift.Contains(ui::ssDouble) || cell.X < 0 || cell.X >= FixedCols() ||
        cell.Y < FixedRows() || cell.Y >= RowCount() || cell.Y == ClickNewLineRow())
        return;
    // Leaving a row being edited posts it first; a refused post keeps the row where it is.
    SetRow(cell.Y);
}

void TVuskDrawGrid::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    mouseDownCell = MouseCoord(x, y);
    // Must be read before the base class handles the press, because that may give the grid the
    // focus.
    focusClick = !IsActiveControl() && focusPolicy() != Qt::NoFocus;
    if (button == ui::mbLeft && rtl::PtInRect(hotRect, x, y) && mouseDownCell.Y != ClickNewLineRow()) {
        pressedRect = hotRect;
        InvalidateCell(mouseDownCell.X, mouseDownCell.Y);
    }
    HideEditor();
    PickRowOfFixedCell(button, shift, mouseDownCell);
    if (button == ui::mbLeft && shift.Contains(ui::ssShift) && Options().Contains(ui::goRangeSelect)) {
        WithoutEditing(false, [&] {
            ui::TCustomDrawGrid::MouseDown(button, shift, x, y);
            MoveToAnchorAndCell(mouseDownCell);
        });
        SaveSelection();
        return;
    }
    ui::TCustomDrawGrid::MouseDown(button, shift, x, y);
    // Taken from the current cell after the base call, not from the mouse position, so a refused
    // move leaves the anchor where the grid really is.
    anchorCell = {Col(), Row()};
    // A click that merely brings the focus into the grid must not begin a drag, so whatever the
    // base call prepared is withdrawn.
    if (focusClick) {
        SetGridState(ui::gsNormal);
        StopTimer(ScrollTimer);
        columnDragPending = false;
        rowDragPending = false;
    }
    // A press inside the saved selection leaves it as it is.
    if (!InRect(savedSelection, mouseDownCell.X, mouseDownCell.Y))
        SaveSelection();
}

void TVuskDrawGrid::MouseMove(ui::TShiftState shift, int x, int y)
{
    const ui::TGridCoord cell = MouseCoord(x, y);
    // A prepared drag becomes real once the mouse reaches another row or column. Pressing column 3
    // and moving within it does nothing; reaching column 4 starts the move and the scroll timer.
    if (rowDragPending && cell.Y != dragOrigin) {
        allowRowDrag = true;
        rowDragPending = false;
        SetGridState(ui::gsRowMoving);
        viewport()->update();
        StartTimer(ScrollTimer, 60);
    } else if (columnDragPending && cell.X != dragOrigin) {
        allowColumnDrag = true;
        columnDragPending = false;
        SetGridState(ui::gsColMoving);
        viewport()->update();
        StartTimer(ScrollTimer, 60);
    } else if (GridState() == ui::gsNormal) {
        HotTrack(x, y);
        TVuskColumn* column = GetGridColumn(cell.X);
        if (column && column->EditControl != cecText && cell.Y >= FixedRows() &&
            DoCanEdit(column, GetRowObject(cell.Y))) {
            const rtl::TRect r = CellRect(cell.X, cell.Y);
            // The button area is a square at the cell's right end, as wide as the cell is high: in
            // a cell from 100 to 180 that is 20 high it runs from 160 to 180.
            if (ShowCellHint(x, y, {r.Right - r.Height(), r.Top, r.Right, r.Bottom}, EditorButtonAction, QString()))
                return;
        }
    }
    if (shift.Contains(ui::ssLeft) && shift.Contains(ui::ssShift) && Options().Contains(ui::goRangeSelect)) {
        WithoutEditing(false, [&] {
            ui::TCustomDrawGrid::MouseMove(shift, x, y);
            MoveToAnchorAndCell(cell);
        });
        return;
    }
    ui::TCustomDrawGrid::MouseMove(shift, x, y);
}

// Called by the base class to ask whether a drag may start. The first call records origin and
// destination and marks the drag as pending; the answer stays false until MouseMove() sees the
// mouse reach another column.
bool TVuskDrawGrid::BeginColumnDrag(int& origin, int& destination, const QPoint&)
{
    if (!columnDragPending) {
        dragOrigin = origin;
        dragTarget = destination;
    }
    columnDragPending = true;
    return allowColumnDrag;
}

// Works as BeginColumnDrag() does, and shares dragOrigin and dragTarget with it.
bool TVuskDrawGrid::BeginRowDrag(int& origin, int& destination, const QPoint&)
{
    if (!rowDragPending) {
        dragOrigin = origin;
        dragTarget = destination;
    }
    rowDragPending = true;
    return allowRowDrag;
}

void TVuskDrawGrid::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    // Cleared before anything else, so no return below can leave a drag allowed for the next
    // press.
    allowColumnDrag = columnDragPending = allowRowDrag = rowDragPending = false;
    if (rtl::PtInRect(pressedRect, x, y)) {
        const ui::TGridCoord cell = MouseCoord(x, y);
        if (hitAction == EditorButtonAction) {
            ShowEditor();
        } else {
            // The hover check pauses while the button's handler runs and starts again afterwards.
            StopTimer(ButtonTimer);
            DoBtnClick(GetRowObject(cell.Y), hitAction);
            StartTimer(ButtonTimer, 100);
        }
        InvalidateCell(cell.X, cell.Y);
        HideCellHint();
    } else if (GridState() == ui::gsNormal) {
        const ui::TGridCoord cell = MouseCoord(x, y);
        if (showClickNewLineValue && cell.Y != -1 && cell.Y == ClickNewLineRow()) {
            // A guard object resets the state even when the handler or NewRow() throws, because
            // this path returns without the base class.
            struct Normal {
                TVuskDrawGrid* grid;
                ~Normal() { grid->SetGridState(ui::gsNormal); }
            } normal{this};
            if (!OnClickNewLine.IsEmpty())
                OnClickNewLine(this);
            else
                NewRow(true);
            return;
        }
        TVuskColumn* column = GetGridColumn(cell.X);
        if (button == ui::mbLeft && cell.Y == 0 && FixedRows() > 0 && column && column->AllowSorting) {
            // A click on the sorted column's header flips the direction and sorts again; a click
            // on another header makes that column the sort column.
            if (column == sortColumn) {
                sortedValue = sortedValue == csmAscending ? csmDescending : csmAscending;
                column->InvalidateHeader();
                SortList();
                DoColumnSort();
            } else {
                SetSortColumn(column);
            }
        }
    }
    if (button == ui::mbLeft && shift.Contains(ui::ssShift) && Options().Contains(ui::goRangeSelect)) {
        const ui::TGridCoord cell = MouseCoord(x, y);
        WithoutEditing(true, [&] {
            ui::TCustomDrawGrid::MouseUp(button, shift, x, y);
            MoveToAnchorAndCell(cell);
        });
        return;
    }
    ui::TCustomDrawGrid::MouseUp(button, shift, x, y);
}

// Decides whether the current cell may move. Hidden targets are replaced by a visible one, a
// changed editor is closed and an edited row is posted, in that order, before the base check.
bool TVuskDrawGrid::SelectCell(int col, int row)
{
    const int colCount = ui::TCustomDrawGrid::ColCount();
    // A width of -1 marks a hidden column. Going from column 2 to 3 with 3 and 4 hidden, the step
    // is 1 and the walk ends at 5, which SetCol() selects. The result is false because the
    // original target was not taken.
    if (col != Col() && ColWidths(col) == -1) {
        int c = col;
        const int step = col - Col();
        while (c >= ui::TCustomDrawGrid::FixedCols() && c < colCount && ColWidths(c) == -1)
            c += step;
        if (c != col && c >= 0 && c < colCount)
            SetCol(c);
        return false;
    }
    if (row != Row() && RowHeights(row) == -1) {
        int r = row;
        const int step = row - Row();
        while (r >= FixedRows() && r < BaseRowCount() && RowHeights(r) == -1)
            r += step;
        // If the walk runs past the last data row, no move is made and the current row stays.
        if (r != row && r >= 0 && r < BaseRowCount())
            SetRow(r);
        return false;
    }
    // The editor closes before Post(), so the row is not posted while a changed editor is still
    // open.
    if (EditorMode() && InplaceEditor() && InplaceEditor()->Modified())
        HideEditor();
    if (editState != 0 && row != Row() && !Post())
        return false;
    if (!BaseSelectCell(col, row))
        return false;
    if (showEditStateValue) {
        // The move has not happened yet, so Row() is still the old row; both rows need their state
        // cell redrawn.
        InvalidateCell(0, Row());
        InvalidateCell(0, row);
    }
    if (!InRect(savedSelection, col, row))
        savedSelection = {col, row, col, row};
    return true;
}

// ---- focus and size ----

void TVuskDrawGrid::DoExit()
{
    TVuskGridInplaceEdit* editor = GetInplaceEditor();
    // Without an editor, or while its drop-down is open, the exit event is raised directly and the
    // base class's exit handling is left out.
    if (!editor || editor->DropDownHostOpen()) {
        if (!OnExit.IsEmpty())
            OnExit(this);
        return;
    }
    ui::TCustomDrawGrid::DoExit();
}

void TVuskDrawGrid::Resize()
{
    // The column is stretched first, so the base class already works with the new widths.
    AutoStretchColumn();
    ui::TCustomDrawGrid::Resize();
}

void TVuskDrawGrid::TopLeftChanged()
{
    ui::TCustomDrawGrid::TopLeftChanged();
    try {
        const QPoint p = CursorInClient();
        // Scrolling puts another cell under a resting mouse, so the highlight is updated without a
        // mouse move. An exception here is swallowed, so it cannot disturb scrolling.
        HotTrack(p.x(), p.y());
    } catch (...) {
    }
}
