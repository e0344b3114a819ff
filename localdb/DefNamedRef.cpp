/*
 * Moves named references between an optional database table and a sorted list in memory. Load
 * points the shared Table at its name and index, which saving and deleting do not do themselves,
 * so it comes first. Texts and memos are stored elsewhere: a row holds their ids, and loading
 * looks up the strings through SysDB. Saving changes the record and the row together and puts the
 * record's stamps and id back when the write fails; deleting is refused while something still
 * refers to the record.
 */
#include "localdb/DefNamedRef.h"

#include "localdb/DefinitionReferences.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <cmath>

namespace {

const QString NamedRefsTable = QStringLiteral("DefNamedRefs");
constexpr std::int32_t NamedReferenceInUse = 10;

} // namespace

void TDefNamedRef::LoadFromDataSet(db::TDataSet& row)
{
    ID = row.FieldByName(QStringLiteral("NamedRefID")).AsInteger();
    Created = row.FieldByName(QStringLiteral("Created")).AsDateTime();
    Modified = row.FieldByName(QStringLiteral("Modified")).AsDateTime();
    FK_AppID = row.FieldByName(QStringLiteral("FK_AppID")).AsInteger();
    SystemName = row.FieldByName(QStringLiteral("SystemName")).AsString();
    FK_TextID = row.FieldByName(QStringLiteral("FK_TextID")).AsInteger();
    FK_MemoID = row.FieldByName(QStringLiteral("FK_MemoID")).AsInteger();
    // The whole part of a date-time is its day, so a value such as 0.75 has a time but no date and
    // counts as unset.
    if (std::trunc(Modified) == 0)
        Modified = Created;
}

void TDefNamedRef::AssignTo(rtl::TObject* destination) const
{
    TDefNamedRef* target = &AssignRecordBase(*this, destination);
    target->FK_AppID = FK_AppID;
    target->SystemName = SystemName;
    target->FK_TextID = FK_TextID;
    target->FK_MemoID = FK_MemoID;
    target->Text = Text;
    target->MemoText = MemoText;
}

TTableNamedRefs::TTableNamedRefs(db::TDatabase* database)
    : TBaseTableList(database), SearchKey(std::make_unique<TDefNamedRef>())
{
}

bool TTableNamedRefs::TableMissing() const
{
    // Asked anew on each call, so a null database and an absent table are handled alike.
    return !Database || !Database->TableExists(NamedRefsTable);
}

void TTableNamedRefs::Load()
{
    if (TableMissing())
        return;
    Table->TableName = NamedRefsTable;
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    ReadRows([&] {
        Clear();
        SetCapacity(Table->RecordCount());
        for (; !Table->Eof(); Table->Next()) {
            auto* reference = new TDefNamedRef;
            try {
                reference->LoadFromDataSet(*Table);
            } catch (...) {
                // The list takes the object over only at InsertSorted; until then a failed read
                // has to free it here before the error goes on.
                delete reference;
                throw;
            }
            if (SysDB) {
                if (reference->FK_TextID != 0)
                    reference->Text = SysDB->GetText(reference->FK_TextID);
                if (reference->FK_MemoID != 0)
                    reference->MemoText = SysDB->GetMemoText(reference->FK_MemoID);
            }
            InsertSorted(reference);
        }
    });
}

bool TTableNamedRefs::SaveRecord(TBaseListItem* record)
{
    auto* reference = static_cast<TDefNamedRef*>(record);
    if (TableMissing())
        return false;
    // Decided before the write, because the write itself fills in the ID of a new record.
    const bool isNew = reference->ID == 0;
    const rtl::TDateTime givenCreated = reference->Created;
    const rtl::TDateTime givenModified = reference->Modified;
    const bool keepStamps = SysDB && SysDB->KeepStamps;
    const bool written = WriteRow([&] {
        if (!isNew && Table->Locate(QStringLiteral("NamedRefID"), {reference->ID})) {
            Table->Edit();
            if (!keepStamps)
                reference->Modified = rtl::Now();
        } else {
            // Reached by new records and by those with an ID that has no row; the latter keep
            // their ID, so references to it still fit. Only Created is stamped: a new record with
            // Modified 0 is stored so, and the next Load reads Created in its place.
            Table->Insert();
            if (!isNew)
                Table->FieldByName(QStringLiteral("NamedRefID")).SetAsInteger(reference->ID);
            if (!keepStamps)
                reference->Created = rtl::Now();
        }
        Table->FieldByName(QStringLiteral("Created")).SetAsDateTime(reference->Created);
        Table->FieldByName(QStringLiteral("Modified")).SetAsDateTime(reference->Modified);
        Table->FieldByName(QStringLiteral("FK_AppID")).SetAsInteger(reference->FK_AppID);
        Table->FieldByName(QStringLiteral("SystemName")).SetAsString(reference->SystemName);
        Table->FieldByName(QStringLiteral("FK_TextID")).SetAsInteger(reference->FK_TextID);
        Table->FieldByName(QStringLiteral("FK_MemoID")).SetAsInteger(reference->FK_MemoID);
        Table->Post();
        // The table assigns the number of a new row, so it can be read back only after Post.
        if (isNew)
            reference->ID = Table->FieldByName(QStringLiteral("NamedRefID")).AsInteger();
    });
    if (!written) {
        reference->Created = givenCreated;
        reference->Modified = givenModified;
        // The ID may already have been filled in when the write fails; back at 0, the record
        // counts as new on the next try.
        if (isNew)
            reference->ID = 0;
    }
    return written;
}

bool TTableNamedRefs::DeleteRecord(TBaseListItem* record)
{
    auto* reference = static_cast<TDefNamedRef*>(record);
    if (TableMissing())
        return false;
    // A parameter naming it keeps it: the parameter would name nothing.
    if (SysDB && !UsesOf(*Database, QStringLiteral("DefNamedRefs"), QStringLiteral("NamedRefID"), reference->ID,
                         TOnDelete::Refuse).empty()) {
        SysDB->LastError = NamedReferenceInUse;
        return false;
    }
    return DeleteRows([&] {
        // A missing row ends the deletion before the text and memo are touched.
        if (!Table->Locate(QStringLiteral("NamedRefID"), {reference->ID}))
            return false;
        Table->Delete();
        DeleteOwnedText(reference->FK_TextID, reference);
        DeleteOwnedMemo(reference->FK_MemoID, reference);
        return true;
    });
}
