// The current cell, the selection, the hover highlight and the context request of the grid.
#include "controls/BrakvelCustomGrid.h"

#include "controls/GridInplaceEdit.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/ScreenSources.h"

#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace bkv::controls::grids {

namespace {

// Accepts the two corners in any order and returns inclusive edges: (5,2) and (3,7) give
// {3,2,5,7}.
ui::TGridRect Spanned(ui::TGridCoord a, ui::TGridCoord b)
{
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// A range of {-1, -1} is empty, so a negative first value matches no index.
bool InRange(std::pair<int, int> range, int index)
{
    return range.first >= 0 && index >= range.first && index <= range.second;
}

} // namespace

// Moves the current cell and rebuilds the selection around it. An index outside the grid throws; a
// refusal or redirect by SelectCell ends the call with nothing further changed here.
void TBrakvelCustomGrid::FocusCell(int col, int row, bool moveAnchor, bool show)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        throw EGridError("Grid index out of range");
    if (!SelectCell(col, row))
        return;
    // Old selection and cell are copied before anything moves, so that the repaint at the end also
    // reaches the cells that lose their marks.
    const std::vector<ui::TGridRect> old = Selections;
    const ui::TGridCoord oldCell{Col, Row};
    Col = col;
    Row = row;
    if (!GridOptions.Contains(ui::goAlwaysShowEditor))
        HideEditor(true);
    // Without goRangeSelect the selection shrinks to one cell even when the caller asked to keep
    // the anchor.
    if (moveAnchor || !GridOptions.Contains(ui::goRangeSelect)) {
        Anchor = {col, row};
        Selections.assign(1, {col, row, col, row});
        if (GridOptions.Contains(ui::goRowSelect))
            Anchor.X = ColCount() - 1;
    } else {
        // Only the first rectangle is spanned anew; the rest of the list stays. With the anchor at
        // (4,6), moving to (2,3) gives {2,3,4,6}.
        Selections.at(0) = Spanned(Anchor, {col, row});
    }
    // In row select mode the current column is parked on the first column that is not fixed, while
    // the anchor sits in the last one. The event below compares with the parked column, so another
    // click in the same row does not fire it.
    if (GridOptions.Contains(ui::goRowSelect))
        Col = fixedCols;
    if (show)
        ClampInView(Col, Row);
    if (oldCell != ui::TGridCoord{Col, Row} && !OnSelectCell.IsEmpty())
        OnSelectCell(this, col, row);
    RepaintSelectionChange(old);
    InvalidateCell(oldCell.X, oldCell.Y);
    InvalidateCell(Col, Row);
}

// Decides whether FocusCell may go on. For a hidden target it makes the move itself through SetCol
// or SetRow, which enter FocusCell again, and returns false so that the outer call stops.
bool TBrakvelCustomGrid::SelectCell(int col, int row)
{
    if (col == Col && row == Row)
        return true;
    if (col != Col && GetColWidth(col) == -1) {
        const int step = col - Col;
        int target = col;
        // Width -1 marks a hidden column. Going from column 3 to a hidden 4 tries 5, then 6; if no
        // visible column turns up before the edge, the current cell stays where it is.
        while (GetColWidth(target) == -1 && target + step >= fixedCols && target + step < ColCount())
            target += step;
        if (target != col && GetColWidth(target) != -1)
            SetCol(target);
        return false;
    }
    if (row != Row && GetRowHeight(row) == -1) {
        const int step = row - Row;
        int target = row;
        while (GetRowHeight(target) == -1 && target + step >= FixedRows && target + step < RowCount())
            target += step;
        if (target != row && GetRowHeight(target) != -1)
            SetRow(target);
        return false;
    }
    // A modified editor is dealt with before PostEdit below, so the row is not posted while the
    // editor still holds changed text.
    if (EditorMode && InplaceEditor && InplaceEditor->Modified())
        HideEditor(true);
    // Moving within the row never posts, nor does going to the row under edit in state 2.
    // Otherwise a failed PostEdit keeps the current cell in place.
    const bool leavesRow = row != Row && !(EditState == 2 && row == EditRow);
    if (EditState != 0 && leavesRow && !PostEdit())
        return false;
    if (showEditState) {
        // Row still holds the old row here, because FocusCell assigns the new one only after this
        // method returns true.
        InvalidateCell(0, Row);
        InvalidateCell(0, row);
    }
    return true;
}

void TBrakvelCustomGrid::SetCol(int col)
{
    // Moves with the anchor, so the selection collapses to the new cell; the same column changes
    // nothing.
    if (col != Col)
        FocusCell(col, Row, true, true);
}

void TBrakvelCustomGrid::SetRow(int row)
{
    if (row != Row)
        FocusCell(Col, row, true, true);
}

// Drags the loose corner of the last rectangle to a new cell and leaves Col and Row alone. Without
// goRangeSelect it is a plain move of the current cell.
void TBrakvelCustomGrid::MoveAnchorTo(ui::TGridCoord newAnchor)
{
    if (!GridOptions.Contains(ui::goRangeSelect)) {
        FocusCell(newAnchor.X, newAnchor.Y, true, true);
        return;
    }
    // ExtendSelection changes the rectangle in place, so the old list must be copied first.
    const std::vector<ui::TGridRect> old = Selections;
    ExtendSelection(Anchor, newAnchor);
    Anchor = newAnchor;
    if (GridOptions.Contains(ui::goRowSelect))
        Anchor.X = ColCount() - 1;
    ClampInView(newAnchor.X, newAnchor.Y);
    RepaintSelectionChange(old);
}

// The old corner tells which edges move: Left or Top if they match it, otherwise Right or Bottom.
// {2,2,4,5} dragged from (4,5) to (1,7) sets Right to 1, swaps it with Left and ends as {1,2,2,7}.
// Selections must not be empty.
void TBrakvelCustomGrid::ExtendSelection(ui::TGridCoord oldCorner, ui::TGridCoord newCorner)
{
    ui::TGridRect& last = Selections.back();
    const ui::TGridRect before = last;
    (last.Left == oldCorner.X ? last.Left : last.Right) = newCorner.X;
    if (last.Right < last.Left)
        std::swap(last.Left, last.Right);
    (last.Top == oldCorner.Y ? last.Top : last.Bottom) = newCorner.Y;
    if (last.Bottom < last.Top)
        std::swap(last.Top, last.Bottom);
    // Covers the rectangle before and after the change, so cells that drop out are redrawn too.
    InvalidateGridRect(Spanned({std::min(before.Left, last.Left), std::min(before.Top, last.Top)},
                               {std::max(before.Right, last.Right), std::max(before.Bottom, last.Bottom)}));
}

// Adds a free cell as a rectangle of its own, or cuts a selected one out of the first rectangle
// that holds it, splitting that rectangle where needed.
void TBrakvelCustomGrid::ToggleCellSelection(int col, int row)
{
    const auto found = std::find_if(Selections.begin(), Selections.end(),
                                     [&](const ui::TGridRect& r) { return PointInGridRect(col, row, r); });
    if (found == Selections.end()) {
        // The new rectangle goes to the back, where ExtendSelection picks it up for a following
        // drag.
        Selections.push_back({col, row, col, row});
        InvalidateCell(col, row);
        return;
    }
    // A copy is needed: the edges are changed before they are read again, and push_back or erase
    // can invalidate the iterator.
    const ui::TGridRect r = *found;
    if (r.Left == r.Right && r.Top == r.Bottom) {
        if (Selections.size() > 1)
            Selections.erase(found); // the last rectangle always stays
    } else if (r.Left == r.Right) {
        if (row == r.Top)
            ++found->Top;
        else if (row == r.Bottom)
            --found->Bottom;
        else {
            // Cutting row 5 out of rows 2 to 8 leaves 2 to 4 here and appends 6 to 8.
            found->Bottom = row - 1;
            Selections.push_back({col, row + 1, col, r.Bottom});
        }
    } else if (r.Top == r.Bottom) {
        if (col == r.Left)
            ++found->Left;
        else if (col == r.Right)
            --found->Right;
        else {
            found->Right = col - 1;
            Selections.push_back({col + 1, row, r.Right, row});
        }
    } else {
        Selections.erase(found);
        // Full-height pieces left and right of the cell, then the rest of its column above and
        // below. Cutting (2,2) from {1,1,3,3} gives {1,1,1,3}, {3,1,3,3}, {2,1,2,1} and {2,3,2,3}.
        const ui::TGridRect pieces[] = {
            {r.Left, r.Top, col - 1, r.Bottom}, {col + 1, r.Top, r.Right, r.Bottom},
            {col, r.Top, col, row - 1},         {col, row + 1, col, r.Bottom}};
        // A cell on an edge yields inverted pieces, such as Right 0 with Left 1, and those are
        // dropped.
        for (const ui::TGridRect& piece : pieces)
            if (piece.Left <= piece.Right && piece.Top <= piece.Bottom)
                Selections.push_back(piece);
    }
    InvalidateCell(col, row);
}

bool TBrakvelCustomGrid::PointInGridRect(int col, int row, const ui::TGridRect& rect)
{
    return col >= rect.Left && col <= rect.Right && row >= rect.Top && row <= rect.Bottom;
}

bool TBrakvelCustomGrid::IsCellSelected(int col, int row) const
{
    return std::any_of(Selections.begin(), Selections.end(),
                       [&](const ui::TGridRect& r) { return PointInGridRect(col, row, r); });
}

// Sums the areas with inclusive edges, so {2,3,4,4} counts 3 * 2 = 6. A cell covered by two
// rectangles counts twice, in step with the numbering of GetSelectionCell.
int TBrakvelCustomGrid::SelectionCellCount() const
{
    int count = 0;
    for (const ui::TGridRect& r : Selections)
        count += (r.Right - r.Left + 1) * (r.Bottom - r.Top + 1);
    return count;
}

// Numbers the cells from 0, rectangle by rectangle and row by row. In {2,3,4,4}, n = 4 has column
// offset 4 % 3 = 1 and row offset 4 / 3 = 1, which is cell (3,4). An n outside the selection gives
// (-1,-1).
ui::TGridCoord TBrakvelCustomGrid::GetSelectionCell(int n) const
{
    int before = 0;
    for (const ui::TGridRect& r : Selections) {
        const int width = r.Right - r.Left + 1;
        const int cells = width * (r.Bottom - r.Top + 1);
        if (n >= before && n < before + cells)
            return {r.Left + (n - before) % width, r.Top + (n - before) / width};
        before += cells;
    }
    return {-1, -1};
}

void TBrakvelCustomGrid::InvalidateSelections()
{
    for (auto r = Selections.rbegin(); r != Selections.rend(); ++r)
        InvalidateGridRect(*r);
}

void TBrakvelCustomGrid::RepaintSelectionChange(const std::vector<ui::TGridRect>& old)
{
    for (const ui::TGridRect& r : old)
        InvalidateGridRect(r);
    for (const ui::TGridRect& r : Selections)
        InvalidateGridRect(r);
}

// ---- hover highlight ----

TTimerCallback TBrakvelCustomGrid::FadeCallback()
{
    // Timers started with this callback arrive in TimerFired, which tells them apart by their
    // value.
    return TTimerCallback(this, &TBrakvelCustomGrid::TimerFired);
}

// Keeps one level per row in row select mode, otherwise one per cell: 4 rows of 3 columns need 4
// or 12 entries.
void TBrakvelCustomGrid::UpdateHighlightArray()
{
    const int rows = RawRowCount;
    const int count = GridOptions.Contains(ui::goRowSelect) ? rows : rows * ColCount();
    HighlightLevels.resize(static_cast<std::size_t>(std::max(count, 0)), 0);
    // Indexes past the new end must leave the lit set, because TimerFired uses its members as
    // subscripts without a check.
    lit.erase(lit.lower_bound(count), lit.end());
}

// Gives the highlight indexes that light up together for a cell, or {-1, -1} for none. A fixed
// cell stands for all fixed cells of its row; with 5 columns and none fixed, cell (3,2) is index
// 13.
std::pair<int, int> TBrakvelCustomGrid::HotRange(ui::TGridCoord cell) const
{
    if (cell.Y < 0)
        return {-1, -1};
    if (GridOptions.Contains(ui::goRowSelect))
        return {cell.Y, cell.Y};
    if (cell.X < 0)
        return {-1, -1};
    if (cell.X < fixedCols)
        return FixedRange(cell.Y);
    const int index = cell.Y * ColCount() + cell.X;
    return {index, index};
}

std::pair<int, int> TBrakvelCustomGrid::FixedRange(int row) const
{
    if (row < 0 || fixedCols <= 0 || GridOptions.Contains(ui::goRowSelect))
        return {-1, -1};
    // With 5 columns, 2 of them fixed, row 2 gives 10 to 11.
    return {row * ColCount(), row * ColCount() + fixedCols - 1};
}

// Only starts the fade: dark entries go to level 1, and TimerFired raises or lowers them from
// there.
void TBrakvelCustomGrid::LightRange(std::pair<int, int> range)
{
    if (range.first < 0)
        return;
    for (int i = range.first; i <= range.second && i < static_cast<int>(HighlightLevels.size()); ++i)
        if (HighlightLevels[static_cast<std::size_t>(i)] == 0)
            SetHighlightLevel(i, 1);
    // A nonzero HighlightTimer means a fade is already running, so no second one is started.
    if (HighlightTimer == 0)
        HighlightTimer = TBrakvelTimers::StartTimer(50, FadeStartTimer, 0, FadeCallback());
}

void TBrakvelCustomGrid::SetHotCell(int X, int Y)
{
    HotCell = MouseCoord(X, Y);
    LightRange(HotRange(HotCell));
    if (TrackFixedRows && HotCell.Y >= FixedRows && HotCell.X >= fixedCols)
        LightRange(FixedRange(HotCell.Y));
}

// Changes a level together with its membership in the lit set, which is what the fade walks
// through. Bad indexes and unchanged levels are ignored.
void TBrakvelCustomGrid::SetHighlightLevel(int index, int level)
{
    if (index < 0 || index >= static_cast<int>(HighlightLevels.size()) ||
        HighlightLevels[static_cast<std::size_t>(index)] == level)
        return;
    HighlightLevels[static_cast<std::size_t>(index)] = level;
    if (level > 0)
        lit.insert(index);
    else
        lit.erase(index);
    if (GridOptions.Contains(ui::goRowSelect))
        InvalidateGridRect({0, index, ColCount() - 1, index});
    else
        InvalidateCell(index % ColCount(), index / ColCount());
}

// Shows the hint once, or takes one fade step: each lit entry moves one level towards 4 under the
// mouse and towards 0 elsewhere.
void TBrakvelCustomGrid::TimerFired(std::int32_t, std::int32_t value, std::int32_t)
{
    if (value == HintTimer) {
        TBrakvelTimers::StopTimer(HintTimer, FadeCallback());
        QString text;
        GetHintText(HotCell.X, HotCell.Y, text);
        if (BrakvelControls::TBrakvelUIHost* host = GetUIHost())
            ui::HintManager::ActivateHint(host, ui::CursorPos(), text);
        return;
    }
    if (value != FadeStartTimer && value != FadeTimer)
        return;
    // The mouse position is read afresh, so the fade follows it even when no mouse move has
    // updated HotCell.
    const QPoint origin = ClientOriginOnScreen(this);
    const QPoint mouse = ui::CursorPos() - origin;
    const ui::TGridCoord cell = MouseCoord(mouse.x(), mouse.y());
    const std::pair<int, int> hot = HotRange(cell);
    const std::pair<int, int> track = TrackFixedRows ? FixedRange(cell.Y) : std::pair<int, int>{-1, -1};
    bool changed = false;
    // Walks over a copy, since SetHighlightLevel erases an entry from the set when it reaches 0.
    for (int index : std::vector<int>(lit.begin(), lit.end())) {
        const int level = HighlightLevels[static_cast<std::size_t>(index)];
        if (MouseOutside || (!InRange(hot, index) && !InRange(track, index))) {
            SetHighlightLevel(index, level - 1);
            changed = true;
        } else if (level < 4) {
            SetHighlightLevel(index, level + 1);
            changed = true;
        }
    }
    // The first step that changes something hands over from the start timer to the fade timer. An
    // entry left at level 3 needs three steps to go dark; the fourth changes nothing and ends the
    // fade.
    if (changed) {
        TBrakvelTimers::StopTimer(FadeStartTimer, FadeCallback());
        if (value == FadeStartTimer)
            HighlightTimer = TBrakvelTimers::StartTimer(50, FadeTimer, 0, FadeCallback());
    } else {
        TBrakvelTimers::StopTimer(value, FadeCallback());
        // Zero lets LightRange start a timer again.
        HighlightTimer = 0;
    }
}

// ---- hit state, cell button and hint ----

void TBrakvelCustomGrid::GetHintText(int col, int row, QString& value)
{
    if (!OnGetHintText.IsEmpty())
        OnGetHintText(this, col, row, value);
}

void TBrakvelCustomGrid::CancelHitState()
{
    // An action of -1 means that no press is pending, so there is no hint or pressed area to
    // clear.
    if (HitAction != -1) {
        HitAction = -1;
        PressedRect = {};
        TBrakvelTimers::StopTimer(HintTimer, FadeCallback());
        ui::HintManager::CancelHint();
    }
    if (!rtl::PtInRect(HotButtonRect, MousePos.x(), MousePos.y()))
        SetHotButtonRect({});
}

void TBrakvelCustomGrid::SetHotButtonRect(const rtl::TRect& rect)
{
    if (rect == HotButtonRect)
        return;
    // The old area has to be invalidated before the field is overwritten.
    if (!rtl::IsRectEmpty(HotButtonRect))
        InvalidateRect(this, HotButtonRect);
    HotButtonRect = rect;
    InvalidateRect(this, rect);
}

// ---- context request ----

void TBrakvelCustomGrid::ContextPopup(int X, int Y)
{
    EndHint();
    // The grid answers the request itself, now or once the cell is lit.
    if (BrakvelControls::TBrakvelUIHost* host = GetUIHost(); host && (!OnContextPopup.IsEmpty() || PopupMenu))
        host->ContextPopupRouted = true;
    PopupCell = MouseCoord(X, Y);
    // A negative entry is a place without a highlight; it is answered at once, as is a cell
    // already lit.
    const int entry = HotRange(PopupCell).first;
    if (entry < 0 || entry >= static_cast<int>(HighlightLevels.size()) ||
        HighlightLevels[static_cast<std::size_t>(entry)] > 0) {
        DoContextPopup(QPoint(X, Y), PopupCell.X, PopupCell.Y);
        return;
    }
    // Raises the cell to level 1, so the repeated call below normally takes the direct path above.
    SetHotCell(X, Y);
    InvalidateCell(PopupCell.X, PopupCell.Y);
    // The request comes back once the cell is lit, as a press would.
    std::weak_ptr<bool> living = alive;
    // The grid may be destroyed before the timer runs, so the lambda checks the alive flag before
    // it touches the object.
    QTimer::singleShot(0, [this, living, X, Y] {
        if (auto flag = living.lock(); flag && *flag)
            ContextPopup(X, Y);
    });
}

// The event comes first and can suppress the menu by setting handled. The menu opens at the
// cursor, not at mousePos, and popup returns without waiting for a choice.
void TBrakvelCustomGrid::DoContextPopup(QPoint mousePos, int col, int row)
{
    bool handled = false;
    if (!OnContextPopup.IsEmpty())
        OnContextPopup(this, mousePos, col, row, handled);
    if (!handled && PopupMenu)
        PopupMenu->popup(ui::CursorPos());
}

} // namespace bkv::controls::grids
