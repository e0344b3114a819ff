#include "users/EditedRowsList.h"

#include "controls/VuskDrawGrid.h"
#include "users/UserFormCodes.h"

void TEditedRowsList::TableChanged()
{
    if (!FRefreshEnabled) {
        missedRefresh = true;
        return;
    }
    // The working copy is never shown by a row that the rebuild frees.
    EndOpenEdit();
    Refresh();
}

void TEditedRowsList::EndOpenEdit()
{
    if (Grid && Grid->EditState() != 0 && Grid->EditState() != DeleteState)
        Grid->CancelEdit();
}

void TEditedRowsList::PlaceNewRow(void* row, bool append, int index)
{
    BeginUpdate();
    if (append || index < 0 || index > Count())
        rtl::TList::Add(row);
    else
        Insert(index, row);
    EndUpdate();
}

bool TEditedRowsList::DeleteRow(void* row, const std::function<bool()>& erase)
{
    FRefreshEnabled = false;
    const bool deleted = erase();
    if (deleted)
        Remove(row);
    FRefreshEnabled = true;
    Refresh();
    if (Grid)
        Grid->setFocus();
    return deleted;
}
