/*
 * Keeps a grid's rows steady while the operator edits, although the table beneath can change at
 * any moment. TableChanged refreshes at once or only notes a missed refresh, which
 * RefreshWhenMissed makes up for from the event loop. Byte images of a record, taken when an edit
 * or its editor begins, are later compared with the table's record to detect changes from
 * elsewhere, both before a post and after an unconfirmed write.
 */
#include "users/EditedRowsList.h"

#include "app/core/PopupMessages.h"
#include "client/DBNotificationList.h"
#include "controls/VuskDrawGrid.h"
#include "model/KPTObject.h"
#include "platform/ui/GridInplaceEdit.h"
#include "users/UserFormCodes.h"

#include <QObject>
#include <QTimer>

TEditedRowsList::TEditedRowsList() : refreshContext(std::make_unique<QObject>()) {}

TEditedRowsList::~TEditedRowsList() = default;

void TEditedRowsList::TableChanged()
{
    // The table tells of a change before it ends its read: the watch looks once it has.
    if (unconfirmed)
        QTimer::singleShot(0, refreshContext.get(), [this] { CheckUnconfirmed(); });
    // Must come before the EditOpen check: it turns a bare open editor into an edit, which then
    // holds the rebuild back.
    BeginEditUnderEditor();
    // The working copy is never shown by a row that a rebuild frees: an open edit holds it back.
    if (!FRefreshEnabled || EditOpen()) {
        missedRefresh = true;
        return;
    }
    Refresh();
}

bool TEditedRowsList::EditOpen() const
{
    return Grid && Grid->EditState() != 0 && Grid->EditState() != DeleteState;
}

void TEditedRowsList::RefreshWhenMissed()
{
    if (!missedRefresh)
        return;
    // The conditions are tested again when the timer fires, since a new edit may have begun by
    // then. If the list is destroyed first, refreshContext goes too and the call is dropped.
    QTimer::singleShot(0, refreshContext.get(), [this] {
        if (missedRefresh && FRefreshEnabled && !EditOpen())
            Refresh();
    });
}

QByteArray TEditedRowsList::RecordImage(TDBNotificationList* table, TDBRecord* record)
{
    TKPTObject image;
    // A missing table or record, or a failed write, gives an empty image, so a deleted record
    // differs from any base that holds data.
    return table && record && table->WriteRecordToKPT(image, record) ? image.SaveToBytes() : QByteArray();
}

bool TEditedRowsList::EditorShown() const
{
    return Grid && Grid->InplaceEditor() && Grid->InplaceEditor()->isVisible();
}

void TEditedRowsList::BeginEditUnderEditor()
{
    if (Grid && Grid->EditState() == 0 && EditorShown() && Grid->GetRowObject(Grid->Row()))
        Grid->SetEditState(EditExisting);
}

void TEditedRowsList::KeepEditorBase(TDBNotificationList* table, TDBRecord* record)
{
    editorBaseTable = record ? table : nullptr;
    editorBaseID = record ? record->ID : 0;
    editorBase = RecordImage(table, record);
}

void TEditedRowsList::KeepEditBase(TDBNotificationList* table, TDBRecord* record)
{
    unconfirmed.reset();
    // The editor's image counts only for the same table and record while the editor is still
    // visible. It is used once and then dropped.
    const bool fromEditor = record && table == editorBaseTable && record->ID == editorBaseID && EditorShown();
    editBase = fromEditor ? editorBase : RecordImage(table, record);
    editorBaseTable = nullptr;
    editorBase.clear();
}

bool TEditedRowsList::StillAsEditBegan(TDBNotificationList* table, TDBRecord* current, const QString& changedText,
                                       const QString& goneText)
{
    if (current && RecordImage(table, current) == editBase)
        return true;
    ShowPopupMessage(current ? changedText : goneText, ErrorPopup);
    // Set by hand so that a refresh follows even if none was held back. The cancel comes before
    // it, as an open edit would stop that refresh.
    missedRefresh = true;
    if (Grid)
        Grid->CancelEdit();
    RefreshWhenMissed();
    return false;
}

void TEditedRowsList::EndOpenEdit()
{
    unconfirmed.reset();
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
    // A refused question skips the erase, but the refresh below still runs and shows changes held
    // back meanwhile.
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

void TEditedRowsList::WatchUnconfirmed(TDBNotificationList* table, std::int32_t id,
                                       std::function<QString(TDBRecord*)> describe)
{
    if (!table || id == 0)
        return;
    unconfirmed = std::make_unique<TUnconfirmedWrite>(TUnconfirmedWrite{table, id, editBase, std::move(describe)});
}

void TEditedRowsList::CheckUnconfirmed()
{
    if (!unconfirmed || unconfirmed->table->AwaitingContent)
        return;
    // Taken out before the popup, so a check that starts while it is shown finds nothing and the
    // user is told once.
    const std::unique_ptr<TUnconfirmedWrite> watched = std::move(unconfirmed);
    TDBRecord* current = watched->table->FindByID(watched->id);
    if (RecordImage(watched->table, current) != watched->base)
        ShowPopupMessage(watched->describe(current), WarningPopup);
}
