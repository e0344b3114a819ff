// The data grid's edit-state machine and the text its editor starts with and gives back.
#include "controls/VuskDrawGrid.h"
#include "controls/VuskDrawGridList.h"
#include "controls/VuskGridInplaceEdit.h"

namespace {

// One guard for every grid: a cancel that leads to another cancel returns at once.
bool cancellingEdit = false;

} // namespace

// The base class answers first and can only be narrowed here: a yes may turn into a no, but a no
// is never overturned. A refusal also hides an editor that is still showing, hence the const_cast.
bool TVuskDrawGrid::CanEditShow() const
{
    bool result = ui::TCustomDrawGrid::CanEditShow();
    if (result) {
        if (showClickNewLineValue && Row() == BaseRowCount() - 1) {
            result = false;
        } else if (!OnCanEdit.IsEmpty() && Col() >= 0 && Row() >= 0) {
            bool allow = true;
            OnCanEdit(const_cast<TVuskDrawGrid*>(this), GetGridColumn(Col()), GetRowObject(Row()), allow);
            result = allow;
        }
    }
    if (!result && InplaceEditor() && InplaceEditor()->isVisible())
        const_cast<TVuskDrawGrid*>(this)->HideEditor();
    return result;
}

bool TVuskDrawGrid::DoCanEdit(TVuskColumn* column, void* ptr)
{
    bool allow = true;
    if (!OnCanEdit.IsEmpty() && ptr)
        OnCanEdit(this, column, ptr, allow);
    return allow;
}

QString TVuskDrawGrid::GetCellEditText(int col, int row)
{
    QString result;
    if (hitAction != -1 && hitAction != EditorButtonAction) {
        SetEditorMode(false);
        return result;
    }
    void* ptr = GetRowObject(row);
    TVuskColumn* column = GetGridColumn(col);
    if (column && column->EditControl == cecEllipsis) {
        EditButtonClick(column, ptr);
        SetEditorMode(false);
        setFocus(Qt::OtherFocusReason);
        return result;
    }
    if (auto* list = dynamic_cast<TVuskDrawGridList*>(dataList); list && ptr && editState == 0)
        list->EditorOpened(ptr);
    // The handler gets the bound text already filled in and may change it; GetEditText is not
    // asked then. Without a handler the bound text only stands in for an empty GetEditText.
    if (ptr && !OnGetBoundEditText.IsEmpty()) {
        DoGetBoundText(column, ptr, result);
        OnGetBoundEditText(this, column, ptr, result);
        return result;
    }
    result = GetEditText(col, row);
    if (result.isEmpty() && ptr)
        DoGetBoundText(column, ptr, result);
    return result;
}

void TVuskDrawGrid::EditButtonClick(TVuskColumn* column, void* ptr)
{
    if (!OnEditButtonClick.IsEmpty())
        OnEditButtonClick(this, column, ptr);
}

// Writes one value into the whole saved selection. For rows 2 to 4 with row 3 being edited, rows 2
// and 4 are each begun, written and posted at once, or cancelled if the post is refused, while row
// 3 stays open until Post. Nothing is written while the editor is open or when its text was not
// modified.
void TVuskDrawGrid::SetEditText(int, int row, const QString& value)
{
    if (EditorMode() || !InplaceEditor() || !InplaceEditor()->Modified())
        return;
    for (int r = savedSelection.Top; r <= savedSelection.Bottom; ++r) {
        if (r == row) {
            if (editState == 0)
                SetEditState(1);
            // Comes after SetEditState, which clears the flag; Post would otherwise take the row
            // as untouched and cancel it.
            rowModified = true;
        } else {
            DoEdit(r);
        }
        for (int c = savedSelection.Left; c <= savedSelection.Right; ++c) {
            if (!OnSetBoundEditText.IsEmpty())
                OnSetBoundEditText(this, GetGridColumn(c), GetRowObject(r), value);
            else
                ui::TCustomDrawGrid::SetEditText(c, r, value);
        }
        if (r != row && !PostRow(r))
            DoEditCancel(r);
    }
}

// editState is 0 when browsing, 1 in a changed row, 2 in a new row and 4 while DeleteCurrentRow
// runs. 1 and 2 are entered from 0 only; 3 is a request that is stored as 0.
void TVuskDrawGrid::SetEditState(int newState)
{
    if (newState == editState)
        return;
    switch (newState) {
    case 1:
        if (editState != 0)
            return;
        editRow = Row();
        DoEdit(editRow);
        // DoEdit runs a handler or the list, which may have moved the state on; only an untouched
        // 0 becomes 1.
        if (editState == 0)
            editState = 1;
        break;
    case 2:
        if (editState != 0)
            return;
        editState = 2;
        break;
    case 3: editState = 0; break;
    default: editState = newState; break;
    }
    rowModified = false;
    InvalidateCell(0, Row());
}

// An assigned OnEdit takes the place of the list's EditItem; the two are not both called. Cancel,
// post, insert and delete choose the same way.
void TVuskDrawGrid::DoEdit(int row)
{
    void* ptr = GetRowObject(row);
    if (!OnEdit.IsEmpty())
        OnEdit(this, ptr);
    else if (auto* list = dynamic_cast<TVuskDrawGridList*>(dataList))
        list->EditItem(ptr);
}

void TVuskDrawGrid::DoEditCancel(int row)
{
    void* ptr = GetRowObject(row);
    if (!OnEditCancel.IsEmpty())
        OnEditCancel(this, ptr);
    else if (auto* list = dynamic_cast<TVuskDrawGridList*>(dataList))
        list->CancelItem(ptr);
}

bool TVuskDrawGrid::PostRow(int row)
{
    void* ptr = GetRowObject(row);
    if (!OnEditPost.IsEmpty()) {
        bool handled = true;
        OnEditPost(this, handled, ptr);
        return handled;
    }
    if (auto* list = dynamic_cast<TVuskDrawGridList*>(dataList)) {
        const bool stored = list->PostItem(ptr);
        if (stored)
            list->Modified = true;
        return stored;
    }
    return true;
}

// An unmodified row is cancelled rather than posted, so a new row left blank is removed again. If
// the post is refused, the state stays and the caller decides, as CheckBrowseMode does by
// cancelling. A nested call from a handler returns true without doing anything.
bool TVuskDrawGrid::Post()
{
    if (posting)
        return true;
    posting = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{posting};
    bool ok = true;
    if (rowModified) {
        ok = PostRow(editRow);
        postStored = ok;
        if (!OnAfterEditPost.IsEmpty())
            OnAfterEditPost(this, GetRowObject(editRow));
    } else {
        CancelEdit();
    }
    if (ok)
        SetEditState(0);
    return ok;
}

void TVuskDrawGrid::CancelEdit()
{
    if (cancellingEdit)
        return;
    cancellingEdit = true;
    struct Reset {
        ~Reset() { cancellingEdit = false; }
    } reset;
    // Taken before the cancel: if the handler or list has removed the new row itself, the count
    // differs and DeleteRow must not take a second one.
    const int count = RowCount();
    DoEditCancel(editRow);
    if (editState == 1) {
        InvalidateRow(editRow);
    } else if (editState == 2 && RowCount() == count) {
        DeleteRow(editRow);
        viewport()->repaint();
    }
    SetEditState(3);
}

void TVuskDrawGrid::CheckBrowseMode()
{
    if (editState != 0 && !Post())
        CancelEdit();
}

void TVuskDrawGrid::NewRow(bool append)
{
    if (!Options().Contains(ui::goEditing) || EditorMode() || editState != 0)
        return;
    const int count = RowCount();
    bool canInsert = true;
    if (!OnEditInsert.IsEmpty())
        OnEditInsert(this, append, canInsert);
    else if (auto* list = dynamic_cast<TVuskDrawGridList*>(dataList))
        canInsert = list->NewItem(append, Row() - FixedRows());
    if (!canInsert)
        return;
    // A handler or list that added the row has changed the count; the grid inserts one only if it
    // has not.
    if (RowCount() == count)
        InsertRowAt(Row());
    viewport()->repaint();
    if (append) {
        SetRow(RowCount() - 1);
        ScrollIntoView(FixedCols(), Row());
    }
    // SetEditState fills editRow only for state 1, so a new row's number is stored here, after an
    // append has moved to the last row.
    editRow = Row();
    SetEditState(2);
}

void TVuskDrawGrid::DeleteCurrentRow()
{
    if (!Options().Contains(ui::goEditing))
        return;
    // An editor open on the row closes first, storing nothing: its text belongs to the row that may go,
    // and left open it would be carried on to the row after.
    if (EditorMode() && InplaceEditor()) {
        InplaceEditor()->SetModified(false);
        SetEditorMode(false);
    }
    const int count = RowCount();
    void* ptr = GetRowObject(Row());
    // While this is 4, SetEditState refuses 1 and 2 and NewRow returns at once, so neither starts
    // an edit or an insert during the delete.
    editState = 4;
    struct Reset {
        int& state;
        ~Reset() { state = 0; }
    } reset{editState};
    bool done = true;
    if (!OnEditDelete.IsEmpty()) {
        OnEditDelete(this, ptr);
    } else if (auto* list = dynamic_cast<TVuskDrawGridList*>(dataList)) {
        done = list->DeleteItem(ptr);
        if (done)
            list->Modified = true;
    }
    if (!done)
        return;
    if (!OnAfterEditDelete.IsEmpty())
        OnAfterEditDelete(this, ptr);
    if (RowCount() == count)
        DeleteRow(Row());
    InvalidateGrid();
}
