// The grid's editing: the in-place editor's life, edited text flowing back to the cells and the
// row edit states with their events.
#include "controls/BrakvelCustomGrid.h"

#include "controls/GridInplaceEdit.h"
#include "gfx/BrakvelUIHost.h"

#include <algorithm>

using BrakvelControls::TBrakvelUIHost;

namespace bkv::controls::grids {

namespace {

// Shared by every grid: a cancel handler that cancels again is not heard twice.
bool cancelling = false;

// Sets a flag for a scope and clears it also when a handler fails.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
};

} // namespace

void TBrakvelCustomGrid::SetShowEditState(bool value)
{
    const bool stored = fixedCols != 0 && value;
    if (stored == showEditState)
        return;
    showEditState = stored;
    InvalidateCell(0, Row);
}

bool TBrakvelCustomGrid::CanEditModify()
{
    bool allow = EditModifyAllowed;
    if (allow && !OnCanEditModify.IsEmpty())
        OnCanEditModify(this, GetColumn(Col), GetRowObject(Row), allow);
    return allow;
}

bool TBrakvelCustomGrid::CanShowEditor()
{
    bool result = showClickNewLine && Row == RowCount() ? false : CanEditModify();
    if (!GridOptions.Contains(ui::goEditing) || GridOptions.Contains(ui::goRowSelect))
        result = false;
    if (ComponentState.Contains(csDesigning) || !HasHost())
        result = false;
    if (!GridOptions.Contains(ui::goAlwaysShowEditor)) {
        const TBrakvelUIHost* host = GetUIHost();
        if (!host || host->FocusedControl != this)
            result = false;
    }
    if (result && Col >= 0 && Row >= 0)
        result = CanEditCell(Col, Row);
    if (!result)
        HideEditor(true);
    return result;
}

void TBrakvelCustomGrid::CreateInplaceEditor()
{
    TBrakvelUIHost* host = GetUIHost();
    if (!host)
        return;
    QWidget* parent = host->parentWidget() ? host->parentWidget() : host;
    auto* editor = new TGridInplaceEdit(parent);
    editor->Grid = this;
    editor->SetOwnerControl(this);
    editor->setGeometry(0, 0, 0, 0);
    InplaceEditor = editor;
}

void TBrakvelCustomGrid::PlaceEditor()
{
    InplaceCol = Col;
    InplaceRow = Row;
    // A change left from another cell must not travel to this one while it loads.
    InplaceEditor->SetModified(false);
    InplaceEditor->UpdateContents();
    if (!InplaceEditor)
        return;
    EditModifyAllowed = InplaceEditor->MaxLength != -1;
    InplaceEditor->selectAll();
}

void TBrakvelCustomGrid::MoveEditorToCurrentCell()
{
    rtl::TRect r = CellRect(Col, Row);
    if (ShowsButton(GetEditStyle(Col, Row)))
        r.Right -= r.Height();
    InplaceEditor->SetEditRect(r);
}

void TBrakvelCustomGrid::ShowEditor()
{
    if (!CanShowEditor())
        return;
    const TEditStyle style = GetEditStyle(Col, Row);
    if (!InplaceEditor) {
        CreateInplaceEditor();
        if (!InplaceEditor)
            return;
        PlaceEditor();
    } else if (InplaceCol == -1 || InplaceRow == -1 || InplaceCol != Col || InplaceRow != Row) {
        HideEditorCore(true);
        PlaceEditor();
    }
    if (!InplaceEditor)
        return;
    if (!EditorMode) {
        InplaceEditor->CloseUp(false);
        InplaceEditor->HideEditor();
        return;
    }
    MoveEditorToCurrentCell();
    PlaceEditor();
    if (InplaceEditor && EditorMode && style == esPickList)
        InplaceEditor->DropDown();
}

void TBrakvelCustomGrid::ShowEditorMode()
{
    EditorMode = true;
    ShowEditor();
}

void TBrakvelCustomGrid::HideEditor(bool writeBack)
{
    EditorMode = false;
    HideEditorCore(writeBack);
}

void TBrakvelCustomGrid::SetEditorMode(bool value)
{
    if (value) {
        ShowEditorMode();
        if (InplaceEditor)
            InplaceEditor->SetFocus();
    } else {
        HideEditor(true);
    }
}

void TBrakvelCustomGrid::EditKeyPress(QChar key)
{
    ShowEditorMode();
    EditorFromTyping = true;
    if (InplaceEditor && InplaceEditor->Visible())
        InplaceEditor->TypeCharacter(key);
}

void TBrakvelCustomGrid::DropDownEditor()
{
    if (InplaceEditor && InplaceEditor->ListVisible) {
        InplaceEditor->CloseUp(false);
        return;
    }
    ShowEditorMode();
    if (InplaceEditor && EditorMode)
        InplaceEditor->DropDown();
}

void TBrakvelCustomGrid::SetCellControl(BrakvelControls::TBrakvelControl* control)
{
    CellControl = control;
    if (!control)
        return;
    if (InplaceEditor) {
        // The editor's cell, in the coordinates of the control's parent.
        rtl::TRect r = CellRect(Col, Row);
        if (ShowsButton(GetEditStyle(Col, Row)))
            r.Right -= r.Height();
        const rtl::TRect grid = GetAbsoluteRect();
        const rtl::TRect parent = control->Parent ? control->Parent->GetAbsoluteRect() : rtl::TRect();
        const int dx = grid.Left - parent.Left, dy = grid.Top - parent.Top;
        control->SetBounds({r.Left + dx, r.Top + dy - 1, r.Right + dx, r.Bottom + dy + 1});
        // The control is the cell's editor: the text editor, a window above the controls, would
        // cover it.
        InplaceEditor->HideEditor();
    }
    control->SetVisible(true);
    control->ShownInCell = true;
    control->SetFocus();
}

void TBrakvelCustomGrid::HideEditorCore(bool writeBack)
{
    if (!InplaceEditor && !CellControl)
        return;
    bool controlHidden = false;
    if (CellControl && CellControl->ShownInCell) {
        CellControl->SetVisible(false);
        CellControl->ShownInCell = false;
        controlHidden = true;
    }
    if (writeBack)
        UpdateText(controlHidden);
    InplaceCol = InplaceRow = -1;
    // A cell that refused modification must not keep the next cells from editing.
    EditModifyAllowed = true;
    if (InplaceEditor) {
        InplaceEditor->CloseUp(false);
        InplaceEditor->HideEditor();
    }
    InvalidateCell(Col, Row);
}

void TBrakvelCustomGrid::UpdateText(bool cellControlHidden)
{
    if (InplaceEditor && InplaceCol != -1 && InplaceRow != -1 && !cellControlHidden)
        SetEditText(InplaceCol, InplaceRow, InplaceEditor->Text(), InplaceEditor->Modified());
}

void TBrakvelCustomGrid::GetEditText(int col, int row, QString& value)
{
    value.clear();
    if (HitAction != -1 && HitAction != 1000) {
        SetEditorMode(false); // a press on a check box does not edit text
        return;
    }
    void* rowObject = GetRowObject(row);
    TBrakvelColumn* column = GetColumn(col);
    rtl::TColor gradient = 0;
    if (GetEditStyle(col, row) == esEllipsis) {
        DoEditButtonClick(column, rowObject);
        SetEditorMode(false);
        SetFocus();
    } else if (rowObject && !OnGetBoundEditText.IsEmpty()) {
        GetBoundText(column, rowObject, value, gradient);
        OnGetBoundEditText(this, column, rowObject, value, gradient);
    } else {
        if (!OnGetEditText.IsEmpty()) {
            QColor brush(Qt::black);
            OnGetEditText(this, col, row, brush, value, gradient);
        }
        if (rowObject)
            GetBoundText(column, rowObject, value, gradient);
    }
}

void TBrakvelCustomGrid::GetEditMask(int col, int row, QString& value)
{
    value.clear();
    if (!OnGetEditMask.IsEmpty())
        OnGetEditMask(this, col, row, value);
}

void TBrakvelCustomGrid::DoEditButtonClick(TBrakvelColumn* column, void* rowObject)
{
    if (!OnEditButtonClick.IsEmpty())
        OnEditButtonClick(this, column, rowObject);
}

// ---- edit states ----

void TBrakvelCustomGrid::SetEditState(int state)
{
    if (state == EditState)
        return;
    if (state == 1 || state == 2) {
        if (EditState != 0)
            return;
        if (state == 1) {
            EditRow = Row;
            DoEditStart(EditRow);
        }
    }
    EditState = state == 3 ? 0 : state;
    EditBound = false;
    InvalidateCell(0, Row);
}

void TBrakvelCustomGrid::DoEditStart(int row)
{
    if (!OnEdit.IsEmpty())
        OnEdit(this, GetRowObject(row));
    else if (!OnEditStart.IsEmpty())
        OnEditStart(this, GetRowObject(row));
}

bool TBrakvelCustomGrid::DoEditPost(int row)
{
    bool handled = true;
    if (!OnEditPost.IsEmpty())
        OnEditPost(this, handled, GetRowObject(row));
    return handled;
}

void TBrakvelCustomGrid::DoEditCancel(int row)
{
    if (!OnEditCancel.IsEmpty())
        OnEditCancel(this, GetRowObject(row));
}

void TBrakvelCustomGrid::DoAfterEditPost(void* rowObject)
{
    if (!OnAfterEditPost.IsEmpty())
        OnAfterEditPost(this, rowObject);
}

void TBrakvelCustomGrid::DoBeforeMultiSetEditText()
{
    if (!OnBeforeMultiSetEditText.IsEmpty())
        OnBeforeMultiSetEditText(this);
}

void TBrakvelCustomGrid::DoAfterMultiSetEditText()
{
    if (!OnAfterMultiSetEditText.IsEmpty())
        OnAfterMultiSetEditText(this);
}

bool TBrakvelCustomGrid::PostEdit()
{
    if (Posting)
        return true;
    FlagScope posting(Posting);
    bool result = true;
    if (EditBound) {
        result = DoEditPost(EditRow);
        if (result)
            DoAfterEditPost(GetRowObject(EditRow));
    } else {
        CancelEdit();
    }
    if (result)
        SetEditState(0);
    return result;
}

void TBrakvelCustomGrid::PostOrCancel()
{
    if (EditState != 0 && !PostEdit())
        CancelEdit();
}

void TBrakvelCustomGrid::CancelEdit()
{
    if (cancelling)
        return;
    FlagScope guard(cancelling);
    const int count = RowCount();
    DoEditCancel(EditRow);
    if (EditState == 1) {
        InvalidateRow(EditRow);
    } else if (EditState == 2) {
        if (RowCount() == count)
            RemoveLastRow();
        Invalidate();
    }
    SetEditState(3);
}

void TBrakvelCustomGrid::RemoveLastRow()
{
    SetRowCount(RowCount() - 1);
}

void TBrakvelCustomGrid::SetEditText(int col, int row, const QString& value, bool commit)
{
    (void)col;
    if (!commit)
        return;
    const bool several = SelectionCellCount() > 1;
    if (several)
        DoBeforeMultiSetEditText();
    for (const ui::TGridRect rect : std::vector<ui::TGridRect>(Selections)) {
        for (int r = rect.Top; r <= rect.Bottom; ++r) {
            if (r == row) {
                if (EditState == 0)
                    SetEditState(1);
                EditBound = true;
            } else {
                DoEditStart(r);
            }
            for (int c = rect.Left; c <= rect.Right; ++c) {
                if (!OnSetBoundEditText.IsEmpty())
                    OnSetBoundEditText(this, GetColumn(c), GetRowObject(r), value);
                else if (!OnSetEditText.IsEmpty())
                    OnSetEditText(this, c, r, value);
            }
            if (r != row && !DoEditPost(r))
                DoEditCancel(r);
        }
    }
    if (several)
        DoAfterMultiSetEditText();
}

bool TBrakvelCustomGrid::InsertRow(bool append)
{
    if (!GridOptions.Contains(ui::goEditing) || EditorMode || EditState != 0)
        return false;
    bool allow = true;
    const int count = RowCount();
    if (!OnEditInsert.IsEmpty()) {
        OnEditInsert(this, append, allow);
        if (allow)
            SetRowCount(RowCount() + 1);
    }
    if (allow) {
        if (RowCount() == count)
            InsertRowAt(Row);
        Invalidate();
        SetRow(append ? RowCount() - 1 : Row + 1);
        MakeCellVisible(fixedCols, Row);
        EditRow = Row;
        SetEditState(2);
    }
    return allow;
}

void TBrakvelCustomGrid::InsertRowAt(int row)
{
    if (RowHeights.empty())
        RowHeights.assign(static_cast<std::size_t>(RowCount()), DefaultRowHeight);
    SetRowCount(RowCount() + 1);
    for (int r = RowCount() - 1; r > row; --r)
        RowHeights[static_cast<std::size_t>(r)] = RowHeights[static_cast<std::size_t>(r - 1)];
    if (row >= 0 && row < RowCount())
        RowHeights[static_cast<std::size_t>(row)] = DefaultRowHeight;
}

bool TBrakvelCustomGrid::DeletesRows() const
{
    return GridOptions.Contains(ui::goEditing) && !OnEditDelete.IsEmpty();
}

void TBrakvelCustomGrid::DeleteRow()
{
    // Without an owner that deletes, nothing is deleted: dropping the last row would only take
    // a row from view that its owner still holds.
    if (!DeletesRows())
        return;
    bool allow = true;
    const int count = RowCount();
    void* rowObject = GetRowObject(Row);
    EditState = 4;
    struct BackToBrowse {
        int& state;
        ~BackToBrowse() { state = 0; }
    } back{EditState};
    OnEditDelete(this, rowObject, allow);
    if (allow) {
        if (!OnAfterEditDelete.IsEmpty())
            OnAfterEditDelete(this, rowObject);
        if (RowCount() == count)
            RemoveLastRow();
        Invalidate();
    }
}

// ---- sizes and view ----

void TBrakvelCustomGrid::MakeCellVisible(int col, int row)
{
    const int cols = GetVisibleColCount();
    if (col - LeftCol() >= cols)
        SetLeftCol(col - cols + 1);
    else if (col < LeftCol())
        SetLeftCol(col);
    const int rows = GetVisibleRowCount();
    if (row - TopRow() >= rows)
        SetTopRow(row - rows + 1);
    else if (row < TopRow())
        SetTopRow(row);
}

void TBrakvelCustomGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= RowCount())
        throw EGridError("Grid index out of range");
    if (RowHeights.empty())
        RowHeights.assign(static_cast<std::size_t>(RowCount()), DefaultRowHeight);
    if (RowHeights[static_cast<std::size_t>(row)] == height)
        return;
    Invalidate();
    RowHeights[static_cast<std::size_t>(row)] = height;
    ShowEditor();
}

void TBrakvelCustomGrid::Notify(int kind)
{
    if (kind == bsDismiss)
        HideEditor(false);
    TBrakvelControl::Notify(kind);
}

} // namespace bkv::controls::grids
