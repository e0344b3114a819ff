#include "users/EditedRowsList.h"

#include "app/core/PopupMessages.h"
#include "client/DBNotificationList.h"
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

bool TEditedRowsList::DeleteRow(void* row, char kind, std::uint32_t id, const std::function<bool()>& confirm,
                                const std::function<bool()>& erase)
{
    FRefreshEnabled = false;
    const bool deleted = confirm() && erase();
    if (deleted) {
        Remove(row);
        if (SubjectDeleted)
            SubjectDeleted(kind, id);
    }
    FRefreshEnabled = true;
    Refresh();
    if (Grid)
        Grid->setFocus();
    return deleted;
}

void TEditedRowsList::WriteNotConfirmed(TDBNotificationList* table, const QString& text)
{
    ShowPopupMessage(text, ErrorPopup);
    if (table)
        table->Open();
}
