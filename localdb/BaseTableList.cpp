/*
 * Keeps a table's records in memory in step with its rows: rows are written or deleted first, and
 * the list follows only on success. Derived lists supply SaveRecord and DeleteRecord, which can
 * use the row helpers below for opening the table, savepoints and cleanup. After a notification
 * the dependent views are rebuilt as far as the change requires.
 */
#include "localdb/BaseTableList.h"

#include "localdb/BaseDataSetList.h"
#include "localdb/BaseRecordItem.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"

TBaseTableList::TBaseTableList(db::TDatabase* database)
    : Database(database), Table(std::make_unique<db::TTable>(database))
{
}

TBaseTableList::~TBaseTableList()
{
    // A view that outlives the list would otherwise try to unregister from freed memory in its own
    // destructor.
    for (TBaseDataSetList* view : Views)
        view->Source = nullptr;
    // The records go with the list; their own links may still reach lists freed later.
    Clear();
}

void TBaseTableList::AfterNotify()
{
    RefreshViews();
}

void TBaseTableList::RefreshViews()
{
    if (Changed) {
        // Records came or went: every view is rebuilt.
        for (TBaseDataSetList* view : Views)
            view->Valid = false;
        // The index loop stays valid even if a Refresh registers another view and Views grows.
        for (std::size_t i = 0; i < Views.size(); ++i)
            Views[i]->Refresh();
        return;
    }
    for (std::size_t i = 0; i < Views.size(); ++i) {
        TBaseDataSetList* view = Views[i];
        for (int k = 0; k < view->Count(); ++k) {
            if (static_cast<TBaseListItem*>(view->Get(k))->Modified) {
                view->Refresh();
                break;
            }
        }
    }
}

bool TBaseTableList::DeleteRecord(TBaseListItem*)
{
    return false;
}

void TBaseTableList::Load() {}

bool TBaseTableList::SaveRecord(TBaseListItem*)
{
    return false;
}

void TBaseTableList::StampRecord(TBaseListItem* record, bool adding)
{
    auto* item = dynamic_cast<TBaseRecordItem*>(record);
    if (!item)
        return;
    const rtl::TDateTime now = rtl::Now();
    if (adding)
        item->Created = now;
    item->Modified = now;
}

bool TBaseTableList::RefuseWrites()
{
    // Copied afresh before each write, so a change of the database's flag takes effect at once.
    Table->ReadOnly = Database && Database->ReadOnly;
    return Table->ReadOnly;
}

// When the write fails the record has not joined the list, so it remains the caller's.
bool TBaseTableList::AddItem(TBaseListItem* record)
{
    if (!WriteNewRecord(record))
        return false;
    InsertSorted(record);
    return true;
}

bool TBaseTableList::WriteNewRecord(TBaseListItem* record)
{
    // With KeepStamps set, the record is written with the stamps it already carries.
    if (!SysDB || !SysDB->KeepStamps)
        StampRecord(record, true);
    return !RefuseWrites() && SaveRecord(record);
}

bool TBaseTableList::SaveItem(TBaseListItem* record)
{
    if (!SysDB || !SysDB->KeepStamps)
        StampRecord(record, false);
    if (RefuseWrites() || !SaveRecord(record))
        return false;
    record->Changed();
    return true;
}

// Returns false for a record not in this list, a read-only database or a refusal by DeleteRecord.
// DeletePending is cleared again on each path that keeps the record: a refusal, an exception or a
// later rollback.
bool TBaseTableList::DeleteItem(TBaseListItem* record)
{
    if (IndexOf(record) < 0)
        return false;
    if (RefuseWrites())
        return false;
    // The row and everything deleted with it go in one savepoint; the record leaves the list only
    // once that is committed, so a failure leaves file and lists as they were.
    db::TSavepoint savepoint(*Database);
    auto* item = dynamic_cast<TBaseRecordItem*>(record);
    if (item)
        item->DeletePending = true;
    bool deleted = false;
    try {
        deleted = DeleteRecord(record);
    } catch (...) {
        if (item)
            item->DeletePending = false;
        throw;
    }
    if (!deleted) {
        if (item)
            item->DeletePending = false;
        return false;
    }
    // Both callbacks are registered before Commit, which may be the commit that sets them off.
    // They may also run much later, under an outer savepoint, so each first checks that the record
    // is still listed.
    Database->WhenCommitted([this, record] {
        if (IndexOf(record) >= 0)
            Remove(record);
    });
    // An outer savepoint that rolls back brings the rows back: the record is no longer leaving.
    Database->WhenRolledBack([this, record] {
        if (IndexOf(record) >= 0)
            if (auto* kept = dynamic_cast<TBaseRecordItem*>(record))
                kept->DeletePending = false;
    });
    savepoint.Commit();
    return true;
}

bool TBaseTableList::DeleteByID(std::int32_t id)
{
    TBaseListItem* record = FindByID(id);
    return record && DeleteItem(record);
}

void TBaseTableList::DeleteIfPresent(std::int32_t id)
{
    if (id != 0)
        DeleteByID(id);
}

void TBaseTableList::DeleteOwnedText(std::int32_t textID, const TBaseListItem* owner)
{
    // Records can share a text, so it goes only when no record besides the owner uses it; an id of
    // 0 means there is none.
    if (textID != 0 && SysDB && !SysDB->TextInUse(textID, owner))
        SysDB->Texts->DeleteByID(textID);
}

void TBaseTableList::DeleteOwnedMemo(std::int32_t memoID, const TBaseListItem* owner)
{
    if (memoID != 0 && SysDB && !SysDB->MemoInUse(memoID, owner))
        SysDB->Memos->DeleteIfPresent(memoID);
}

bool TBaseTableList::WriteRow(const std::function<void()>& write)
{
    // The savepoint lives inside the inner function, so an exception unwinds it before
    // WriteSingleRow catches the error and closes the table.
    return WriteSingleRow([&] {
        db::TSavepoint savepoint(*Database);
        write();
        Table->PostAndRelease();
        savepoint.Commit();
    });
}

// Turns a failure into false instead of letting it out, and leaves the table open after success.
bool TBaseTableList::WriteSingleRow(const std::function<void()>& write)
{
    try {
        Table->Open();
        write();
        Table->PostAndRelease();
    } catch (const std::exception&) {
        // Closing drops the pending row; the savepoint has undone whatever was written.
        Table->Close();
        return false;
    }
    return true;
}

// Unlike the write helpers, it passes exceptions on. The savepoint is declared inside the try
// block, so it is undone before the table closes.
bool TBaseTableList::DeleteRows(const std::function<bool()>& erase)
{
    bool deleted = false;
    try {
        Table->Open();
        db::TSavepoint savepoint(*Database);
        deleted = erase();
        savepoint.Commit();
        Table->ReleaseRow();
    } catch (...) {
        Table->Close();
        throw;
    }
    return deleted;
}

bool TBaseTableList::DeleteEveryRow(const QString& keyFields, const std::vector<db::TDbValue>& values)
{
    return DeleteRows([&] {
        bool deleted = false;
        // Each pass deletes the row it found, so the loop ends when no match is left; the result
        // is false if there never was one.
        while (Table->Locate(keyFields, values)) {
            Table->Delete();
            deleted = true;
        }
        return deleted;
    });
}

void TBaseTableList::BindLanguage(std::int32_t& bound, std::int32_t language, TBaseTableList* shared,
                                  const std::function<void()>& load)
{
    // An empty list is filled again even for the language it is already bound to.
    if (bound == language && Count() > 0)
        return;
    bound = language;
    // For the database's own language the records are copied from the shared list, without reading
    // the table; the shared list itself has to load.
    if (SysDB && language == SysDB->LanguageID && shared && shared != this)
        AssignFromList(shared);
    else
        load();
}

void TBaseTableList::ReadRows(const std::function<void()>& read)
{
    try {
        Table->Open();
        // A table kept open since the last write stands at its end.
        Table->First();
        WithinUpdate(read);
    } catch (...) {
        Table->Close();
        throw;
    }
    // Reading closes the table on success as well as on failure.
    Table->Close();
}
