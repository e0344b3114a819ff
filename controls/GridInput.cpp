// The grid's keyboard and mouse: the key map, presses, moves and releases with their hit areas,
// sizing and moving by drag, dragging out of the grid and dropping onto it.
#include "controls/BrakvelCustomGrid.h"

#include "controls/GridInplaceEdit.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/InputRouting.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/KeyCodes.h"

#include <algorithm>
#include <cstdlib>

using BrakvelControls::TBrakvelUIHost;

namespace bkv::controls::grids {

namespace {

// Values of HitAction for the two hit areas HitAreaOf can return; -1 stands for no area under the
// mouse.
constexpr int HitCellButton = 1000, HitCheckBox = 1001;
constexpr std::uint16_t VK_F2 = ui::VK_F1 + 1;
constexpr std::uint16_t VK_F10 = ui::VK_F1 + 9;
constexpr std::uint16_t VK_V = 'V';

bool IsEditKey(std::uint16_t key)
{
    // Tested after KeyDownStep has remapped the numeric pad, so digits arrive as 48 to 57 and a
    // decimal key as its separator character: '.' is 46 and ',' is 44, both inside 43 to 46.
    return (key >= 48 && key <= 90) || (key >= 96 && key <= 111) || (key >= 43 && key <= 46) ||
           (key >= 187 && key <= 190);
}

// Gives area to the move marks, which are stored as lines without thickness: {0, 40, 300, 40}
// grown by 2 becomes {-2, 38, 302, 42}.
rtl::TRect Grown(const rtl::TRect& r, int by)
{
    return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by};
}

// The host runs the input steps inside the toolkit's event handlers: a failure of the grid or of
// an application handler is reported here instead of leaving through them.
template <typename Step>
void Reported(Step&& step) noexcept
{
    try {
        step();
    } catch (...) {
        sys::ShowEscapedException();
    }
}

} // namespace

// The working values of one key stroke.
struct TBrakvelCustomGrid::KeyMove {
    // Proposed positions, started from the grid's own. HandleGridKey may push them out of range;
    // ApplyKeyMove clamps them before they are used.
    ui::TGridCoord topLeft, current, anchor;
    // 1, or -1 in a right-to-left grid, where the left and right keys swap their effect on column
    // numbers.
    int sign = 1;
    int pageWidth = 1, pageHeight = 1;
    int lastFullCol = 0, lastFullRow = 0;
    // Cleared by keys that have done their work already, or that must leave the current cell
    // alone; ApplyKeyMove is then skipped.
    bool move = true;
    bool repaint = false;
};

// ---- keys ----

bool TBrakvelCustomGrid::AcceptsGridKey(std::uint16_t, ui::TShiftState)
{
    return true;
}

// Key goes through by reference, so the caller sees the remapped code, or 0 when the stroke was
// used up or refused.
void TBrakvelCustomGrid::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    Reported([&] { KeyDownStep(Key, Shift, passedUp); });
}

void TBrakvelCustomGrid::KeyDownStep(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    using namespace ui;
    TBrakvelUIHost* host = GetUIHost();
    // Keys count only while the focus is on the grid itself or on the control it hosts in a cell.
    if (!host || (host->FocusedControl != this && (!CellControl || host->FocusedControl != CellControl)))
        return;
    // A swallowed key press belongs to the stroke that asked for it; an Escape the editor passed
    // on brings no key press of its own.
    SuppressKeyPress = false;
    // Folds the numeric pad into the main keys, so VK_NUMPAD0 + 7 becomes '7' and the later tests
    // need one set of codes.
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9)
        Key = static_cast<std::uint16_t>('0' + (Key - VK_NUMPAD0));
    else if (Key == VK_ADD)
        Key = VK_OEM_PLUS;
    else if (Key == VK_SUBTRACT)
        Key = VK_OEM_MINUS;
    else if (Key == VK_DECIMAL)
        Key = rtl::ThreadFormatSettings().DecimalSeparator.unicode();
    // While a control shown in the cell has the focus, the base class's key handling is left out
    // and just the grid's own key map runs.
    const bool cellControlCurrent = CellControl && CellControl->ShownInCell && host->FocusedControl == CellControl;
    if (!cellControlCurrent)
        TBrakvelControl::DoKeyDown(Key, Shift, passedUp);
    // A refused key becomes 0, which matches no case in HandleGridKey, so the rest of the step
    // runs without moving the cell.
    if (!AcceptsGridKey(Key, Shift))
        Key = 0;

    KeyMove m;
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    m.topLeft = TopLeft;
    m.current = {Col, Row};
    m.anchor = Anchor;
    m.sign = UseRightToLeftAlignment() ? -1 : 1;
    m.lastFullCol = info.Horz.LastFullCell;
    m.lastFullRow = info.Vert.LastFullCell;
    // A page is one less than the fully shown cells, so one stays in view as a landmark: rows 3 to
    // 12 shown give 12 - 3 = 9. The floor of 1 keeps paging alive when a single row or column
    // fits.
    m.pageWidth = std::max(info.Horz.LastFullCell - LeftCol(), 1);
    m.pageHeight = std::max(info.Vert.LastFullCell - TopRow(), 1);
    HandleGridKey(Key, Shift, m);
    if (m.move)
        ApplyKeyMove(Key, Shift, m);
    if (m.repaint)
        Invalidate();
}

// Translates a key into changes of the KeyMove and carries out the side effects, such as opening
// the editor, deleting or inserting. Ctrl combinations are settled in the first switch and return,
// so the second one sees strokes without Ctrl. Moves are left unclamped for ApplyKeyMove.
void TBrakvelCustomGrid::HandleGridKey(std::uint16_t& key, ui::TShiftState shift, KeyMove& m)
{
    using namespace ui;
    const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt), shifted = shift.Contains(ssShift);
    const bool rowSelect = GridOptions.Contains(goRowSelect);
    const bool editing = GridOptions.Contains(goEditing);
    // A column of width -1 counts as hidden, and no editor is opened in it by Alt+Down or by
    // typing.
    const bool columnShown = GetColumn(Col) && GetColWidth(Col) != -1;
    if (!alt && !ctrl)
        PopupCell = {Col, Row};
    if (alt && key == VK_DOWN) {
        if (columnShown && ShowsButton(GetEditStyle(Col, Row)) && CanShowEditor())
            ShowEditorMode();
        m.move = false;
        return;
    }
    if (ctrl) {
        switch (key) {
        // Ctrl with Page Up or Page Down stays within the rows on screen: to the top row or the
        // last fully shown one, without scrolling.
        case VK_PRIOR: m.current.Y = TopRow(); break;
        case VK_NEXT: m.current.Y = m.lastFullRow; break;
        case VK_HOME:
            m.current = {FixedCols(), FixedRows};
            m.repaint = UseRightToLeftAlignment();
            break;
        case VK_END:
            m.current = {ColCount() - 1, RowCount() - 1};
            m.repaint = UseRightToLeftAlignment();
            break;
        case VK_LEFT:
        case VK_RIGHT:
            if (!rowSelect) {
                // The view and the cell shift together by a page. With a page of 5 columns,
                // Ctrl+Left gives -5, or +5 when the sign is -1.
                const int step = (key == VK_LEFT ? -1 : 1) * m.pageWidth * m.sign;
                m.current.X += step;
                m.topLeft.X += step;
            }
            break;
        // Ctrl with Up or Down scrolls the view by one row and keeps the current cell, even if
        // that cell leaves the screen.
        case VK_UP: --m.topLeft.Y; break;
        case VK_DOWN: ++m.topLeft.Y; break;
        case VK_DELETE:
            // Edit state 2 blocks deletion; any other nonzero state is cancelled first, so the row
            // is not deleted with an edit still open on it.
            if (DeletesRows() && EditState != 2) {
                if (EditState != 0)
                    CancelEdit();
                DeleteRow();
            }
            break;
        case VK_V:
            if (editing && !shifted && !alt && CanShowEditor()) {
                ShowEditorMode();
                // ShowEditorMode may leave the cell without a visible text editor, so the paste is
                // tried only after checking.
                if (InplaceEditor && InplaceEditor->Visible())
                    InplaceEditor->paste();
            }
            m.move = false;
            break;
        default: break;
        }
        return;
    }
    // EditorMode alone is not enough: an editor must really be on screen before the arrow keys and
    // Tab carry it to the next cell.
    const auto editorShown = [this] {
        return EditorMode && ((InplaceEditor && InplaceEditor->Visible()) || (CellControl && CellControl->ShownInCell));
    };
    switch (key) {
    case VK_TAB:
    case VK_RIGHT: {
        // Shift+Tab reverses and so does a right-to-left grid, so both together go +1 again.
        const int dir = (key == VK_TAB && shifted ? -1 : 1) * m.sign;
        if (editorShown()) {
            MoveEditorBy(dir, 0);
            m.move = false;
        } else if (rowSelect) {
            m.current.Y += dir;
        } else {
            m.current.X += dir;
            // The anchor travels with the cell, so a range extended with Shift grows from where
            // the anchor was, not from the cell.
            m.anchor.X += dir;
            // Leaving the last fully shown column scrolls by one, which is enough because the cell
            // also moved by one.
            if (m.current.X > m.lastFullCol) {
                ++m.topLeft.X;
                m.repaint = true;
            }
        }
        break;
    }
    case VK_SHIFT: m.move = false; break;
    // One Escape does one layer of undoing: it drops a row or column drag, and then either closes
    // the open editor or, with none open, cancels the row's edit.
    case VK_ESCAPE:
        m.move = false;
        if (GridState == gsRowMoving || GridState == gsColMoving) {
            EraseMoveMark();
            GridState = gsNormal;
        }
        if (EditorMode) {
            // The text is marked unmodified before the editor closes, in line with
            // HideEditor(false), which is asked not to write back.
            if (InplaceEditor)
                InplaceEditor->SetModified(false);
            HideEditor(false);
            BrakvelControls::SuppressKeyPress(this);
        } else if (EditState != 0) {
            CancelEdit();
        }
        break;
    case VK_SPACE:
        // The space bar works through OnCheckboxToggle alone; without a handler it leaves the
        // check box as it is, unlike a mouse release, which goes on to ToggleCheckBox.
        if (GetEditStyle(Col, Row) == esCheckBox && !OnCheckboxToggle.IsEmpty() && CanEditCell(Col, Row))
            OnCheckboxToggle(this, Col, Row);
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        // Cell, view and anchor move by the same step, so the cell keeps its place on screen until
        // clamping at either end.
        const int step = key == VK_PRIOR ? -m.pageHeight : m.pageHeight;
        m.current.Y += step;
        m.topLeft.Y += step;
        m.anchor.Y += step;
        break;
    }
    case VK_END:
        // With row selection Shift+End moves just the anchor to the last row, so the range reaches
        // there while the current row stays.
        if (rowSelect) {
            m.anchor.Y = RowCount() - 1;
            if (!shifted)
                m.current.Y = RowCount() - 1;
        } else if (shifted) {
            m.anchor.X = ColCount() - 1;
        } else {
            m.current.X = ColCount() - 1;
        }
        break;
    case VK_HOME:
        if (rowSelect) {
            m.current.Y = m.anchor.Y = FixedRows;
        } else if (shifted) {
            m.anchor.X = FixedCols();
        } else {
            m.current.X = FixedCols();
        }
        break;
    case VK_LEFT:
        if (editorShown()) {
            MoveEditorBy(-m.sign, 0);
            m.move = false;
        } else if (rowSelect) {
            m.current.Y -= m.sign;
        } else {
            m.current.X -= m.sign;
            m.anchor.X -= m.sign;
            // Scrolls back by one when the cell passes the first shown column, but not when it
            // would land on a fixed column; ApplyKeyMove clamps that case.
            if (m.current.X < LeftCol() && m.current.X >= FixedCols()) {
                --m.topLeft.X;
                m.repaint = true;
            }
        }
        break;
    case VK_UP:
        if (editorShown()) {
            MoveEditorBy(0, -1);
            m.move = false;
        } else {
            --m.current.Y;
            --m.anchor.Y;
            if (m.current.Y < TopRow() && m.current.Y >= FixedRows) {
                --m.topLeft.Y;
                m.repaint = true;
            }
        }
        break;
    case VK_DOWN:
        if (editorShown()) {
            MoveEditorBy(0, 1);
            m.move = false;
        } else if (editing && Row == RowCount() - 1 && CanInsertRow(Row + 1)) {
            key = 0;
            m.move = false;
            // A selection of several cells stops the insertion, so Down there neither adds a row
            // nor moves.
            if (SelectionCellCount() != 1)
                break;
            // The order matters: the editor writes its text back first, then the row is posted
            // with that text. A refused post ends the key, leaving the user on the row.
            if (EditorMode)
                HideEditor(true);
            if (EditState != 0 && !PostEdit())
                break;
            if (InsertRow(true)) {
                m.move = true;
                // Row is read again because InsertRow may have changed it; the value copied at the
                // start of the stroke could be stale.
                m.current.Y = Row;
            }
        } else {
            ++m.current.Y;
            ++m.anchor.Y;
            if (m.current.Y > m.lastFullRow) {
                ++m.topLeft.Y;
                m.repaint = true;
            }
        }
        break;
    case VK_INSERT:
        if (InsertRow(false))
            m.current.Y = Row;
        break;
    case VK_F2: SetEditorMode(true); break;
    case VK_F10: SetEditorMode(false); break;
    default:
        // Records that the editor is about to be opened by typing. The character itself comes
        // later as WM_CHAR, which WndProc hands to EditKeyPress.
        if (IsEditKey(key) && columnShown && !ShowsButton(GetEditStyle(Col, Row)) && CanShowEditor())
            EditorFromTyping = true;
        break;
    }
}

// Clamps and carries out the proposal left by HandleGridKey. The view is moved first, so the cell
// is focused against the new scroll position; nothing is focused when the cell did not change.
void TBrakvelCustomGrid::ApplyKeyMove(std::uint16_t key, ui::TShiftState shift, KeyMove& m)
{
    ui::TGridCoord max = CalcMaxTopLeft(ColCount() - 1, RowCount() - 1);
    if (GridOptions.Contains(ui::goFixedColClick))
        max.Y = FixedRows;
    RestrictCoord(m.topLeft, fixedCols, FixedRows, max.X, max.Y);
    if (m.topLeft != TopLeft)
        MoveTopLeft(m.topLeft.X, m.topLeft.Y);
    RestrictCoord(m.current, fixedCols, FixedRows, ColCount() - 1, RowCount() - 1);
    if (m.current.Y >= RowCount())
        return; // only fixed rows: no cell to move to
    // Shift with Tab means the backward direction, not a range, so it does not extend the
    // selection.
    const bool extending = shift.Contains(ui::ssShift) && key != ui::VK_TAB;
    // Extending moves the anchor and leaves Col and Row alone. Without goRangeSelect a Shift
    // stroke still moves the cell, but FocusCell is told so through its last argument.
    if (GridOptions.Contains(ui::goRangeSelect) && extending) {
        RestrictCoord(m.anchor, fixedCols, FixedRows, ColCount() - 1, RowCount() - 1);
        MoveAnchorTo(m.anchor);
    } else if (m.current != ui::TGridCoord{Col, Row}) {
        FocusCell(m.current.X, m.current.Y, true, !extending);
        ShowEditor();
    }
}

// Moves the current cell by one and opens the editor there again. True means that the focus did
// arrive; false means the grid's edge was reached or the change was refused.
bool TBrakvelCustomGrid::MoveEditorBy(int dx, int dy)
{
    if (CellControl && CellControl->ShownInCell)
        HideEditorCore(true);
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    ui::TGridCoord current{Col, Row};
    ui::TGridCoord topLeft = TopLeft;
    // With row selection a sideways step becomes a row step, so Tab (dx 1) goes to the next row.
    if (dx != 0 && !GridOptions.Contains(ui::goRowSelect))
        current.X += dx;
    else
        current.Y += dx != 0 ? dx : dy;
    if (current.X > info.Horz.LastFullCell) {
        ++topLeft.X;
        UpdateScrollBars();
    }
    ui::TGridCoord max = CalcMaxTopLeft(ColCount() - 1, RowCount() - 1);
    if (GridOptions.Contains(ui::goFixedColClick))
        max.Y = FixedRows;
    RestrictCoord(topLeft, fixedCols, FixedRows, max.X, max.Y);
    if (topLeft != TopLeft)
        MoveTopLeft(topLeft.X, topLeft.Y);
    RestrictCoord(current, fixedCols, FixedRows, ColCount() - 1, RowCount() - 1);
    // After clamping, an unchanged cell means the step ran off the edge, for example Right in the
    // last column; the editor is then left as it stands.
    if (current == ui::TGridCoord{Col, Row} || current.Y >= RowCount())
        return false;
    FocusCell(current.X, current.Y, true, true);
    // FocusCell can decline the move, so its outcome is read from Col and Row before an editor is
    // opened in what may be the old cell.
    if (current != ui::TGridCoord{Col, Row})
        return false;
    if (CanShowEditor()) {
        ShowEditorMode();
        if (InplaceEditor)
            InplaceEditor->SetFocus();
    }
    return true;
}

void TBrakvelCustomGrid::DoKeyPress(QChar& Key)
{
    Reported([&] {
        TBrakvelControl::DoKeyPress(Key);
        // Enter toggles the editor, writing back when it closes. Under goAlwaysShowEditor there is
        // nothing to toggle and the key passes on. Once used, the character is nulled so the
        // caller does not treat it as input.
        if (GridOptions.Contains(ui::goAlwaysShowEditor) || Key != QChar(13))
            return;
        if (EditorMode)
            HideEditor(true);
        else
            ShowEditorMode();
        Key = QChar();
    });
}

void TBrakvelCustomGrid::WndProc(ui::TMessage& message)
{
    if (message.Msg == ui::WM_GETDLGCODE) {
        // Claims Tab for the grid under goTabs; otherwise the dialog keeps it for moving between
        // controls.
        if (GridOptions.Contains(ui::goTabs))
            message.Result |= ui::DLGC_WANTTAB;
    } else if (message.Msg == ui::WM_CHAR && GridOptions.Contains(ui::goEditing)) {
        const QChar ch(static_cast<char16_t>(message.WParam));
        // Control characters such as Enter (13) or Escape (27) are no text for a cell, so they do
        // not reach EditKeyPress.
        if (ch.unicode() < 32 && !ch.isLetterOrNumber())
            return;
        message.Result = 1;
        Reported([&] { EditKeyPress(ch); });
    }
}

// ---- mouse ----

rtl::TRect TBrakvelCustomGrid::HitAreaOf(int col, int row, int& action)
{
    action = -1;
    const TEditStyle style = GetEditStyle(col, row);
    const rtl::TRect cell = CellRect(col, row);
    const int h = cell.Height();
    if (ShowsButton(style) && CanEditCell(col, row)) {
        action = HitCellButton;
        return {cell.Right - h, cell.Top, cell.Right, cell.Bottom};
    }
    if (style == esCheckBox) {
        action = HitCheckBox;
        // A cell narrower than it is high starts the box at its left edge, since centring would
        // put it outside the cell.
        const int left = cell.Width() < h ? cell.Left : cell.Left + (cell.Width() - h) / 2;
        return {left, cell.Top, left + h, cell.Bottom};
    }
    return {};
}

void TBrakvelCustomGrid::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    Reported([&] { MouseDownStep(Button, Shift, X, Y); });
}

// Decides what a press begins and leaves it in GridState, which MouseMoveStep and MouseUpStep then
// follow. Many branches return early, so the order of the tests is the order of priority: open
// editor, focus, double click, sizing, selection, then moving.
void TBrakvelCustomGrid::MouseDownStep(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    EndHint();
    TBrakvelUIHost* host = GetUIHost();
    const QPoint originBefore = ClientOriginOnScreen(this);
    if (host && InplaceEditor)
        InplaceEditor->ClickTime = static_cast<std::uint32_t>(host->MessageTime);
    // With an editor open, a press on a control shown in its cell is left to that control, and a
    // press outside the grid closes the editor without writing back.
    if (EditorMode) {
        if (host && host->MouseControl && host->MouseControl->ShownInCell)
            return;
        if (!rtl::PtInRect(rtl::TRect(0, 0, GetWidth(), GetHeight()), X, Y)) {
            HideEditor(false);
            return;
        }
    }
    if (!OnMouseDown.IsEmpty())
        OnMouseDown(this, Button, Shift, X, Y);
    TBrakvelControl::DoMouseDown(Button, Shift, X, Y);
    // The base class and the OnMouseDown handler have run by now; if the pending focus is no
    // longer this grid, the press is not the grid's to act on.
    if (!host || host->PendingFocus != this)
        return;

    // Kept because PopupCell is overwritten next; Ctrl+Shift extends the selection from this
    // earlier cell.
    const ui::TGridCoord previous = PopupCell;
    const ui::TGridCoord cell = MouseCoord(X, Y);
    PopupCell = cell;
    PressedRect = CellRect(cell.X, cell.Y);
    if (rtl::PtInRect(HotButtonRect, X, Y) && !(showClickNewLine && cell.Y == RowCount())) {
        PressedRect = HotButtonRect;
        InvalidateCell(cell.X, cell.Y);
    }
    const bool dataCell = cell.X >= fixedCols && cell.Y >= FixedRows && cell.X < ColCount() && cell.Y < RowCount();
    // A press on another data cell writes the editor's text back before the focus moves, while the
    // in-place cell still names the old place.
    if (dataCell && (cell.X != InplaceCol || cell.Y != InplaceRow))
        HideEditor(true);
    if (CanFocus()) {
        SetFocus();
        // The focus may not have been obtained despite the request, and then neither selection nor
        // drag starts.
        if (!Focused())
            return;
    }
    const bool shifted = Shift.Contains(ui::ssShift), ctrl = Shift.Contains(ui::ssCtrl);
    if (Button == ui::mbLeft && Shift.Contains(ui::ssDouble)) {
        if (GridOptions.Contains(ui::goEditing) && dataCell && CanShowEditor() &&
            GetEditStyle(cell.X, cell.Y) != esCheckBox) {
            FocusCell(cell.X, cell.Y, true, !shifted);
            ShowEditorMode();
        }
    } else if (Button == ui::mbLeft) {
        // The cursor was chosen by MouseMoveNormal, which also set SizingIndex, so a split cursor
        // means the line to size is already known.
        const ui::TCursor cursor = host->RequestedCursor;
        if (cursor == ui::crVSplit) {
            if (GridOptions.Contains(ui::goRowSizing))
                GridState = ui::gsRowSizing;
        } else if (cursor == ui::crHSplit) {
            if (GridOptions.Contains(ui::goColSizing))
                GridState = ui::gsColSizing;
        } else {
            const ui::TGridSizing sizing = CalcSizingState(X, Y);
            if (sizing.State != ui::gsNormal) {
                GridState = sizing.State;
                SizingIndex = sizing.Index;
                SizingPos = sizing.SizingPos;
                SizingOfs = sizing.SizingOfs;
                if (UseRightToLeftAlignment())
                    SizingPos = GetClientWidth() - SizingPos;
                // Needs GridState and SizingPos set first, as InvalidateSizingLine works from
                // both.
                InvalidateSizingLine();
                return;
            }
            PickRowOfFixedCell(cell);
            if (dataCell) {
                const bool ranges = GridOptions.Contains(ui::goRangeSelect);
                // Ctrl and Shift are tested together before either alone. A plain press on a cell
                // that is already selected changes nothing, so a selection of several cells is
                // still there if a drag follows.
                if (ranges && ctrl && shifted)
                    ExtendSelection(previous, cell);
                else if (ranges && ctrl)
                    ToggleCellSelection(cell.X, cell.Y);
                else if (shifted)
                    MoveAnchorTo(cell);
                else if (!IsCellSelected(cell.X, cell.Y))
                    FocusCell(cell.X, cell.Y, true, true);
                const TEditStyle style = GetEditStyle(cell.X, cell.Y);
                // In an editable grid a press does not enter gsSelecting, except on a check box;
                // its release is handled as gsNormal.
                if (GridOptions.Contains(ui::goEditing) && style != esCheckBox) {
                    const bool onBar = (HorzBar.Shown && rtl::PtInRect(HorzBar.TrackRect, X, Y)) ||
                                       (VertBar.Shown && rtl::PtInRect(VertBar.TrackRect, X, Y));
                    if (onBar)
                        return;
                    if (rtl::PtInRect(HotButtonRect, X, Y)) {
                        // The cell must be current before its drop-down opens, since the editor
                        // loads from Col and Row.
                        if (cell != ui::TGridCoord{Col, Row})
                            FocusCell(cell.X, cell.Y, true, !shifted);
                        if (HitAction == HitCellButton)
                            DropDownEditor();
                    }
                } else {
                    GridState = ui::gsSelecting;
                }
            } else if (GridOptions.Contains(ui::goRowMoving) && cell.X >= 0 && cell.X < fixedCols &&
                       cell.Y >= FixedRows) {
                // Equal source and target mean no move yet; MouseUpStep moves the row only if
                // MoveUpdate has changed MovePos.
                MoveIndex = MovePos = cell.Y;
                if (CanRowMove(cell.Y)) {
                    GridState = ui::gsRowMoving;
                    SetMoveMark();
                    host->Update();
                }
            } else if (GridState == ui::gsNormal && GridOptions.Contains(ui::goColMoving) && cell.Y >= 0 &&
                       cell.Y < FixedRows && cell.X >= fixedCols) {
                MoveIndex = MovePos = cell.X;
                if (CanColumnMove(cell.X)) {
                    GridState = ui::gsColMoving;
                    SetMoveMark();
                    host->Update();
                }
            }
        }
    }
    // Focusing a cell or opening an editor runs other code that may shift the grid on screen; the
    // flag records it until the release clears it.
    OriginMoved = ClientOriginOnScreen(this) != originBefore;
}

void TBrakvelCustomGrid::PickRowOfFixedCell(ui::TGridCoord cell)
{
    if (cell.X < 0 || cell.X >= fixedCols || cell.Y < FixedRows || cell.Y >= RowCount() || cell.Y == Row)
        return;
    // The current column stays; leaving a row being edited posts it first, and a refused post
    // keeps the row where it is.
    FocusCell(std::max(Col, fixedCols), cell.Y, true, true);
}

void TBrakvelCustomGrid::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    Reported([&] { MouseMoveStep(Shift, X, Y); });
}

// Continues what the press began: shifts the sizing line, starts a drag or moves the mark. With no
// such state it updates the hot cell through MouseMoveNormal, unless the mouse is over a scroll
// bar.
void TBrakvelCustomGrid::MouseMoveStep(ui::TShiftState Shift, int X, int Y)
{
    TBrakvelTimers::StopTimer(HintTimer, FadeCallback());
    TBrakvelUIHost* host = GetUIHost();
    switch (GridState) {
    case ui::gsRowSizing:
    case ui::gsColSizing: {
        // The old band must be invalidated before SizingPos changes, or its picture would stay
        // behind.
        InvalidateSizingLine();
        SizingPos = (GridState == ui::gsRowSizing ? Y : X) + SizingOfs;
        InvalidateSizingLine(); // the band at the new place
        break;
    }
    case ui::gsSelecting:
    case ui::gsRowMoving:
    case ui::gsColMoving: {
        if (host && host->ScrollCapture == this) {
            GridState = ui::gsNormal;
            break;
        }
        ui::TGridDrawInfo info;
        CalcDrawInfo(info);
        const ui::TGridCoord cell = MouseCoord(X, Y);
        // One cell past the last fully shown one is accepted, as it may be partly visible;
        // anything further is no target.
        if (cell.X < 0 || cell.Y < 0 || cell.X > info.Horz.LastFullCell + 1 || cell.Y > info.Vert.LastFullCell + 1)
            break;
        if (GridState == ui::gsSelecting) {
            // A drag needs more than 4 pixels on either axis, a held left button and a cell other
            // than the current one, so a slight shake of the hand does not start it.
            const bool away = std::abs(X - MouseDownPoint.x()) > 4 || std::abs(Y - MouseDownPoint.y()) > 4;
            if (Shift.Contains(ui::ssLeft) && !OnStartDrag.IsEmpty() && Col >= fixedCols && Row >= FixedRows &&
                cell != ui::TGridCoord{Col, Row} && away)
                StartDragging();
        } else if (GridState == ui::gsRowMoving) {
            bool allow = true;
            if (!OnCanRowDrop.IsEmpty())
                OnCanRowDrop(this, MoveIndex, cell.Y, allow);
            // A row the handler refuses leaves MovePos at the last allowed place, and the mark
            // stays there.
            if (allow)
                MoveUpdate(Y, cell.Y);
        } else {
            MoveUpdate(X, cell.X);
        }
        break;
    }
    default: {
        const bool onBar = (HorzBar.Shown && rtl::PtInRect(HorzBar.TrackRect, X, Y)) ||
                           (VertBar.Shown && rtl::PtInRect(VertBar.TrackRect, X, Y));
        if (!onBar)
            MouseMoveNormal(X, Y);
        break;
    }
    }
    TBrakvelControl::DoMouseMove(Shift, X, Y);
    if (!OnMouseMove.IsEmpty())
        OnMouseMove(this, Shift, X, Y);
}

// Works out what a press at this point would do: which column or row border could be sized, or
// which button or check box is hot. MouseDownStep and MouseUpStep rely on SizingIndex, HitAction,
// HotButtonRect and the requested cursor left here.
void TBrakvelCustomGrid::MouseMoveNormal(int X, int Y)
{
    TBrakvelUIHost* host = GetUIHost();
    SetHotCell(X, Y);
    const ui::TGridCoord cell = HotCell;
    if (cell.Y != HintRow)
        ui::HintManager::CancelHint();
    MouseOutside = cell.X < 0 || cell.Y < 0;
    ui::TCursor cursor = ui::crDefault;
    if (cell.Y == 0 && cell.X >= 0) {
        ui::HintManager::CancelHint();
        if (GridOptions.Contains(ui::goColSizing)) {
            const rtl::TRect r = CellRect(cell.X, 0);
            // Near its left edge a column stands for the border of the one before it. In a column
            // from 100 to 180, X 103 sizes the previous column and X 177 this one. Column 0 has no
            // left neighbour.
            const bool nearLeft = X < r.Left + 5 && cell.X != 0;
            if (nearLeft || X > r.Right - 5) {
                SizingIndex = nearLeft ? cell.X - 1 : cell.X;
                // The border of a fixed column gets no split cursor, so a press there does not
                // size it this way.
                if (SizingIndex >= fixedCols)
                    cursor = ui::crHSplit;
            }
        }
    } else if (cell.X == 0 && cell.Y > 0) {
        if (GridOptions.Contains(ui::goRowSizing)) {
            const rtl::TRect r = CellRect(0, cell.Y);
            const bool nearTop = Y < r.Top + 3;
            if (nearTop || Y > r.Bottom - 3) {
                SizingIndex = nearTop ? cell.Y - 1 : cell.Y;
                cursor = ui::crVSplit;
            }
        }
        RefreshHintText(cell.X, cell.Y);
    } else if (cell.X >= 0 && cell.Y >= 0) {
        SetHotButtonRect({});
        if (cell.Y < FixedRows) {
            ui::HintManager::CancelHint();
            // A running timer is not started a second time while the mouse crosses the header
            // cells.
            if (HighlightTimer == 0)
                HighlightTimer = TBrakvelTimers::StartTimer(50, FadeTimer, 0, FadeCallback());
        } else {
            int action = -1;
            const rtl::TRect area = HitAreaOf(cell.X, cell.Y, action);
            if (action != -1 && rtl::PtInRect(area, X, Y)) {
                // HitAction and HotButtonRect are set as a pair: a press or release tests the
                // rectangle and then trusts the action to belong to it.
                HitAction = action;
                SetHotButtonRect(area);
                RefreshHintText(cell.X, cell.Y);
            } else {
                HitAction = -1;
                RefreshHintText(cell.X, cell.Y);
                TBrakvelTimers::StartTimer(300, HintTimer, 0, FadeCallback());
            }
        }
    }
    if (host)
        host->RequestedCursor = cursor;
}

void TBrakvelCustomGrid::EndHint()
{
    TBrakvelTimers::StopTimer(HintTimer, FadeCallback());
    ui::HintManager::CancelHint();
}

// HintRow is compared before it is stored, so the host's text changes when the mouse enters
// another row and not while it moves along the same one. An empty text cancels the hint and its
// timer.
void TBrakvelCustomGrid::RefreshHintText(int col, int row)
{
    QString text;
    GetHintText(col, row, text);
    if (text.isEmpty()) {
        TBrakvelTimers::StopTimer(HintTimer, FadeCallback());
        ui::HintManager::CancelHint();
    } else if (row != HintRow) {
        if (TBrakvelUIHost* host = GetUIHost())
            host->HintText = text;
    }
    HintRow = row;
}

void TBrakvelCustomGrid::DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    Reported([&] { MouseUpStep(Button, Shift, X, Y); });
    GridState = ui::gsNormal; // also after a failed release
}

// Finishes what GridState says was begun. States that consumed the release set handled, which
// keeps the base class's DoMouseUp from acting on it too.
void TBrakvelCustomGrid::MouseUpStep(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    OriginMoved = false;
    bool handled = false;
    const ui::TGridCoord cell = MouseCoord(X, Y);
    const bool onButton = rtl::PtInRect(HotButtonRect, X, Y);
    switch (GridState) {
    case ui::gsNormal:
        if (onButton) {
            BtnClick(GetRowObject(cell.Y), cell.X, HitAction, Shift);
            InvalidateCell(cell.X, cell.Y);
            handled = true;
        } else if (Button == ui::mbLeft && FixedRows != 0 && cell.Y == 0) {
            TBrakvelColumn* column = GetColumn(cell.X);
            if (column && column->AllowSorting)
                SortBy(column);
        }
        break;
    case ui::gsSelecting:
        handled = true;
        // Replays the move at the release point, so state and selection are up to date before the
        // editor or a check box is touched.
        MouseMoveStep(Shift, X, Y);
        ShowEditor();
        if (onButton) {
            if (HitAction == HitCellButton) {
                if (CanShowEditor())
                    ShowEditorMode();
            } else if (HitAction == HitCheckBox) {
                if (CanEditCell(cell.X, cell.Y))
                    ToggleCheckBox(cell.X, cell.Y, Shift);
            } else {
                BtnClick(GetRowObject(cell.Y), cell.X, HitAction, Shift);
            }
            InvalidateCell(cell.X, cell.Y);
            CancelHitState();
        }
        break;
    case ui::gsRowMoving:
    case ui::gsColMoving: {
        handled = true;
        if (onButton)
            BtnClick(GetRowObject(cell.Y), cell.X, HitAction, Shift);
        // EraseMoveMark empties MoveMarkRect, so a copy is kept to repaint that strip once the
        // rows or columns have changed places.
        const rtl::TRect mark = MoveMarkRect;
        EraseMoveMark();
        const bool rows = GridState == ui::gsRowMoving;
        // EndRowMove or EndColumnMove is asked only for a real change of place; a release on the
        // starting row or column moves nothing.
        if (MovePos != MoveIndex && (rows ? EndRowMove(MoveIndex, MovePos, QPoint(X, Y))
                                          : EndColumnMove(MoveIndex, MovePos, QPoint(X, Y)))) {
            if (rows)
                MoveRowTo(MoveIndex, MovePos);
            else
                MoveColumnTo(MoveIndex, MovePos);
        }
        InvalidateRect(this, Grown(mark, 2));
        break;
    }
    case ui::gsRowSizing:
    case ui::gsColSizing: EndSizing(X, Y); break;
    default: break;
    }
    if (!OnMouseUp.IsEmpty())
        OnMouseUp(this, Button, Shift, X, Y);
    // Reset before the base class runs, so code reached from there finds no drag in progress.
    GridState = ui::gsNormal;
    if (!handled)
        TBrakvelControl::DoMouseUp(Button, Shift, X, Y);
}

// A handler takes over the toggle entirely. Otherwise the cell text is the state: empty or "0"
// counts as unchecked and becomes "1", any other text becomes "0".
void TBrakvelCustomGrid::ToggleCheckBox(int col, int row, ui::TShiftState shift)
{
    if (!OnCheckboxToggle.IsEmpty()) {
        OnCheckboxToggle(this, col, row);
        return;
    }
    QColor brush(Qt::black);
    rtl::TColor gradient = 0;
    const QString text = GetCellText(col, row, brush, gradient);
    const bool checked = !text.isEmpty() && text != QLatin1String("0");
    SetEditText(col, row, checked ? QStringLiteral("0") : QStringLiteral("1"), true);
    BtnClick(GetRowObject(row), col, HitCheckBox, shift);
}

// Turns the release point into a new height or width for SizingIndex. The line is invalidated
// while GridState still names the sizing mode, since InvalidateSizingLine depends on it.
void TBrakvelCustomGrid::EndSizing(int X, int Y)
{
    InvalidateSizingLine();
    if (GridState == ui::gsRowSizing) {
        if (SizingIndex < 0 || SizingIndex >= RowCount())
            return;
        // Finds the row's present lower edge from the fixed rows and the scrolled-in ones, one
        // pixel of line after each. With one fixed row, TopRow 1 and heights of 20, row 2 ends at
        // 3 * 21 = 63; a release at Y 70 gives 20 + 70 - 63 = 27.
        int edge = 0;
        for (int r = 0; r < FixedRows; ++r)
            edge += GetRowHeight(r) + 1;
        for (int r = TopRow(); r <= SizingIndex; ++r)
            edge += GetRowHeight(r) + 1;
        const int height = GetRowHeight(SizingIndex) + Y - edge;
        if (height > 1)
            SetRowHeight(SizingIndex, height);
        return;
    }
    if (SizingIndex < 0 || SizingIndex >= ColCount())
        return;
    int edge = 0;
    for (int c = 0; c < fixedCols; ++c)
        edge += GetColWidth(c) + 1;
    for (int c = LeftCol(); c <= SizingIndex; ++c)
        edge += GetColWidth(c) + 1;
    const int width = GetColWidth(SizingIndex) + X - edge;
    // Dragging past the column's own left edge gives a width of 1 or less; the column then keeps
    // its size.
    if (width <= 1)
        return;
    SetColWidth(SizingIndex, width);
    // Automatic sizing is turned off before StretchColumns runs, so the column is already marked
    // as sized by hand when widths are shared out.
    if (TBrakvelColumn* column = GetColumn(SizingIndex))
        column->SetAutoSize(false);
    StretchColumns();
}

// ---- sizing and moving marks ----

void TBrakvelCustomGrid::InvalidateSizingLine()
{
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    if (GridState == ui::gsRowSizing)
        InvalidateRect(this, {0, SizingPos - 2, info.Horz.GridExtent + 2, SizingPos + 2});
    else if (GridState == ui::gsColSizing)
        InvalidateRect(this, {SizingPos - 2, 0, SizingPos + 2, info.Vert.GridExtent + 2});
}

void TBrakvelCustomGrid::SetMoveMark()
{
    if (GridState == ui::gsRowMoving) {
        const rtl::TRect r = CellRect(0, MovePos);
        // The mark shows where the row would land. Moving row 2 to 5 marks the bottom of row 5,
        // moving 5 to 2 the top of row 2.
        const int y = MoveIndex < MovePos ? r.Bottom : r.Top;
        MoveMarkRect = {0, y, GetClientWidth(), y};
    } else if (GridState == ui::gsColMoving) {
        const rtl::TRect r = CellRect(MovePos, 0);
        // A right-to-left grid runs its columns the other way, so the comparison with its
        // alignment flips the edge.
        const bool rightEdge = (MoveIndex < MovePos) != UseRightToLeftAlignment();
        const int x = rightEdge ? r.Right : r.Left;
        MoveMarkRect = {x, 0, x, GetClientHeight()};
    } else {
        return;
    }
    InvalidateRect(this, Grown(MoveMarkRect, 2));
}

void TBrakvelCustomGrid::EraseMoveMark()
{
    // An empty rectangle means no mark is shown, which lets callers erase without asking first.
    if (MoveMarkRect == rtl::TRect())
        return;
    InvalidateRect(this, Grown(MoveMarkRect, 2));
    MoveMarkRect = {};
}

// Moves the drop target to the cell under the mouse and scrolls by one when the mouse goes beyond
// the shown cells. pos is the coordinate along the axis of the move.
void TBrakvelCustomGrid::MoveUpdate(int pos, int cell)
{
    const bool columns = GridState == ui::gsColMoving;
    // Mirrored so that the comparisons below work in both directions: in a grid 400 wide, 30
    // becomes 370.
    if (columns && UseRightToLeftAlignment())
        pos = GetClientWidth() - pos;
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    // Points into info, so each CalcDrawInfo after a scroll refreshes the values read through it.
    const ui::TGridAxisDrawInfo* axis = columns ? &info.Horz : &info.Vert;
    const int last = (columns ? ColCount() : RowCount()) - 1;
    // Nothing to do when the target is unchanged or already stands at the end the mouse is pulling
    // towards; this also avoids repainting the mark.
    if (cell == MovePos || (MovePos == axis->FixedCount && pos < axis->FixedBoundary) ||
        (MovePos == last && pos > axis->GridBoundary))
        return;
    EraseMoveMark();
    if (pos < axis->FixedBoundary) {
        if (axis->FirstCell > axis->FixedCount) {
            // Scrolled cells are hidden: show one more before choosing.
            if (columns)
                MoveTopLeft(LeftCol() - 1, TopRow());
            else
                MoveTopLeft(LeftCol(), TopRow() - 1);
            Update();
            CalcDrawInfo(info);
        }
        cell = axis->FirstCell;
    } else if (pos >= axis->FullVisBoundary) {
        // Scrolls on only when the target has reached the last fully shown cell, so the mark goes
        // to that edge before the view moves.
        if (MovePos == axis->LastFullCell && MovePos < last) {
            if (columns)
                MoveTopLeft(LeftCol() + 1, TopRow());
            else
                MoveTopLeft(LeftCol(), TopRow() + 1);
            Update();
            CalcDrawInfo(info);
        }
        cell = axis->LastFullCell;
    } else if (cell < 0) {
        cell = MovePos;
    }
    // The old mark was erased earlier because SetMoveMark replaces MoveMarkRect and would lose the
    // area to repaint.
    MovePos = cell;
    SetMoveMark();
}

// Carries the current cell, anchor and in-place cell along with their column, so they keep
// pointing at the same data, then lets ColumnMoved and ColWidthsChanged follow up.
void TBrakvelCustomGrid::MoveColumnTo(int fromIndex, int toIndex)
{
    Col = ui::MovedIndex(Col, fromIndex, toIndex);
    Anchor.X = ui::MovedIndex(Anchor.X, fromIndex, toIndex);
    // -1 means no cell is being edited and must stay -1.
    if (InplaceCol != -1)
        InplaceCol = ui::MovedIndex(InplaceCol, fromIndex, toIndex);
    const int visibleRows = GetVisibleRowCount();
    InvalidateGridRect({std::min(fromIndex, toIndex), 0, std::max(fromIndex, toIndex), FixedRows});
    InvalidateGridRect(
        {std::min(fromIndex, toIndex), TopRow(), std::max(fromIndex, toIndex), TopRow() + visibleRows});
    ColumnMoved(fromIndex, toIndex);
    ColWidthsChanged();
    ShowEditor();
}

void TBrakvelCustomGrid::MoveRowTo(int fromIndex, int toIndex)
{
    // Heights are moved only when both rows have an entry, as the list may be empty or shorter
    // than the row count.
    if (!RowHeights.empty() && fromIndex < static_cast<int>(RowHeights.size()) &&
        toIndex < static_cast<int>(RowHeights.size())) {
        const auto from = RowHeights.begin() + fromIndex;
        const auto to = RowHeights.begin() + toIndex;
        // Rotating keeps the order of the rows between. {20, 30, 40, 50} with 1 moved to 3 becomes
        // {20, 40, 50, 30}; with 3 moved to 1 it becomes {20, 50, 30, 40}.
        if (fromIndex < toIndex)
            std::rotate(from, from + 1, to + 1);
        else
            std::rotate(to, from, from + 1);
    }
    Row = ui::MovedIndex(Row, fromIndex, toIndex);
    Anchor.Y = ui::MovedIndex(Anchor.Y, fromIndex, toIndex);
    if (InplaceRow != -1)
        InplaceRow = ui::MovedIndex(InplaceRow, fromIndex, toIndex);
    RowMoved(fromIndex, toIndex);
    ShowEditor();
}

void TBrakvelCustomGrid::RowMoved(int fromIndex, int toIndex)
{
    if (!OnRowMoved.IsEmpty())
        OnRowMoved(this, fromIndex, toIndex);
    InvalidateRow(fromIndex);
    InvalidateRow(toIndex);
}

bool TBrakvelCustomGrid::CanColumnMove(int index)
{
    bool allow = true;
    if (!OnCanColumnMove.IsEmpty())
        OnCanColumnMove(this, index, allow);
    return allow;
}

bool TBrakvelCustomGrid::CanRowMove(int index)
{
    bool allow = true;
    if (!OnCanRowMove.IsEmpty())
        OnCanRowMove(this, index, allow);
    return allow;
}

bool TBrakvelCustomGrid::CanInsertRow(int index)
{
    // Refused by default, unlike the move questions above, so without a handler Down on the last
    // row adds nothing.
    bool allow = false;
    if (!OnCanInsertRow.IsEmpty())
        OnCanInsertRow(this, index, allow);
    return allow;
}

bool TBrakvelCustomGrid::EndColumnMove(int, int, QPoint)
{
    // Accepts the drop; MouseUpStep performs the move only on true.
    return true;
}

bool TBrakvelCustomGrid::EndRowMove(int, int, QPoint)
{
    return true;
}

void TBrakvelCustomGrid::BtnClick(void* rowObject, int col, int hitAction, ui::TShiftState shift)
{
    if (!OnBtnClick.IsEmpty())
        OnBtnClick(this, rowObject, col, shift, hitAction);
}

// ---- options and selection ----

void TBrakvelCustomGrid::SetOptions(ui::TGridOptions options)
{
    if (options == GridOptions)
        return;
    // Row selection wins over an editor that is always open; asked for together, the latter is
    // dropped before the options are stored.
    if (options.Contains(ui::goRowSelect))
        options.Exclude(ui::goAlwaysShowEditor);
    GridOptions = options;
    if (!EditorMode) {
        if (options.Contains(ui::goAlwaysShowEditor))
            ShowEditorMode();
        else
            HideEditor(true);
    }
    if (options.Contains(ui::goRowSelect))
        FocusCell(Col, Row, false, true);
    UpdateHighlightArray();
    Invalidate();
}

void TBrakvelCustomGrid::MoveSelection(int dx, int dy)
{
    // The copy is needed because the selections change in place, and RepaintSelectionChange needs
    // the old rectangles to compare. Resizing to 1 drops further ranges and also supplies one if
    // there were none.
    const std::vector<ui::TGridRect> old = Selections;
    Selections.resize(1);
    ui::TGridRect& r = Selections[0];
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    Anchor = {Anchor.X + dx, Anchor.Y + dy};
    RepaintSelectionChange(old);
}

// ---- drag and drop ----

void TBrakvelCustomGrid::StartDragging()
{
    if (OnStartDrag.IsEmpty())
        return;
    if (TBrakvelUIHost* host = GetUIHost())
        host->BeginDragControl(this, true, 0);
}

void TBrakvelCustomGrid::DoStartDrag(ui::TDragObject*& dragObject)
{
    if (!OnStartDrag.IsEmpty())
        Reported([&] { OnStartDrag(this, dragObject); });
    // No drag object means no drag will run, so the selecting state ends here instead of waiting
    // for DoEndDrag.
    if (!dragObject && GridState == ui::gsSelecting)
        GridState = ui::gsNormal;
}

void TBrakvelCustomGrid::DoEndDrag(QObject* target, int X, int Y)
{
    if (GridState == ui::gsSelecting)
        GridState = ui::gsNormal;
    if (!OnEndDrag.IsEmpty())
        Reported([&] { OnEndDrag(this, target, X, Y); });
}

// Asks the application afresh on each call: accept and the marks are cleared first, so without a
// handler, or if it leaves them alone, the drop is refused and unmarked.
void TBrakvelCustomGrid::DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept)
{
    // Remembered before the marks are cleared, as the final repaint is also due when old marks
    // have just disappeared.
    const bool marked = !DropMarks.Empty();
    accept = false;
    DropMarks = {};
    const ui::TGridCoord cell = MouseCoord(X, Y);
    if (!OnDragOver.IsEmpty())
        Reported([&] { OnDragOver(this, source, X, Y, cell.X, cell.Y, state, accept, DropMarks); });
    if (accept) {
        if (TBrakvelUIHost* host = GetUIHost())
            host->SetSelectedControl(this);
        if (!DropMarks.Empty())
            DropCell = cell;
    }
    // Marks that went must not stay on the picture.
    if (!DropMarks.Empty() || marked)
        Invalidate();
}

void TBrakvelCustomGrid::DragDrop(QObject* source, int X, int Y)
{
    const ui::TGridCoord cell = MouseCoord(X, Y);
    if (!OnDragDrop.IsEmpty())
        Reported([&] { OnDragDrop(this, source, cell.X, cell.Y); });
    // Marks are cleared after the handler has run, so it is called while they are still set, and
    // they go even if it failed, since Reported catches the failure.
    if (!DropMarks.Empty()) {
        DropMarks = {};
        Invalidate();
    }
}

} // namespace bkv::controls::grids
