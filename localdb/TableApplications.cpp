/*
 * Keeps the list of application records in step with the Applications table. Load fills one record
 * per row through LoadApplicationFromDataSet, which also unpacks a blob into Versions and
 * GroupOrder; SaveRecord packs those two again only when VersionsChanged is set. An ID of 0 marks
 * a record that has no row yet, and the key obtained on posting becomes its ID. DeleteRecord first
 * checks whether another application depends on this one, then removes the row together with its
 * text, memo rows and child records.
 */
#include "localdb/DefApplication.h"

#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefGroup.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DefinitionReferences.h"
#include "localdb/DefinitionUsers.h"
#include "localdb/KPTBlob.h"
#include "localdb/RowFields.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"
#include "platform/db/Table.h"

using namespace rowfields;

void LoadApplicationFromDataSet(TDefApplication& application, db::TDataSet& row)
{
    application.ID = Int(row, "AppID");
    application.Created = Date(row, "Created");
    application.Modified = Date(row, "Modified");
    ModifiedFallback(application);
    application.Class = Int(row, "Class");
    application.AT = Word(row, "AT");
    application.FK_TextID = Int(row, "FK_TextID");
    if (application.FK_TextID != 0 && SysDB)
        application.Caption = SysDB->GetText(application.FK_TextID);
    ReadOptional(row, "FK_MemoID", application.FK_MemoID);
    application.InternalName = Text(row, "InternalName");
    application.Manager = Text(row, "Manager");
    ReadOptional(row, "AlarmIdent", application.AlarmIdent);
    ReadOptional(row, "ExportedDate", application.ExportedDate);
    // The blob comes from Versions, or from VersionsT when the row has no such column. Versions is
    // cleared before the blob is examined, so a null or empty blob leaves no versions from an
    // earlier load behind.
    db::TField* versions = OptionalColumn(row, "Versions");
    if (!versions)
        versions = &Column(row, "VersionsT");
    application.Versions.Clear();
    if (const std::optional<QByteArray> blob = versions->AsBlob(); blob && !blob->isEmpty()) {
        TKPTObject tree;
        tree.LoadFromBytes(*blob);
        application.Versions.LoadFromKPT(tree, &application.GroupOrder);
    }
}

// Returns the first match in list order. An `at` of 0 matches nothing, not even a record whose AT
// is 0. A failed search gives SysDB->InvalidApplication, so callers compare with that object
// instead of null, and SysDB must be set.
TDefApplication* TTableApplications::FindByAT(std::uint16_t at)
{
    if (at != 0)
        for (int i = 0; i < Count(); ++i)
            if (auto* application = static_cast<TDefApplication*>(Get(i)); application->AT == at)
                return application;
    return SysDB->InvalidApplication;
}

void TTableApplications::Load()
{
    Table->TableName = QStringLiteral("Applications");
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    ReadRows([&] {
        Clear();
        for (; !Table->Eof(); Table->Next()) {
            auto application = std::make_unique<TDefApplication>();
            LoadApplicationFromDataSet(*application, *Table);
            // SecondText is filled here and not in LoadApplicationFromDataSet, so calling that
            // function directly yields FK_MemoID without the memo's text.
            if (application->FK_MemoID != 0 && SysDB)
                application->SecondText = SysDB->GetMemoText(application->FK_MemoID);
            InsertSorted(application.release());
        }
    });
}

bool TTableApplications::SaveRecord(TBaseListItem* record)
{
    auto* application = static_cast<TDefApplication*>(record);
    const bool isNew = application->ID == 0;
    const bool written = WriteRow([&] {
        if (!isNew && Table->Locate(QStringLiteral("AppID"), {application->ID})) {
            Table->Edit();
        } else {
            Table->Insert();
            // With KeepStamps set, the record's own Created value is written instead of the
            // current time. Modified is not stamped here in either case.
            if (!SysDB || !SysDB->KeepStamps)
                application->Created = rtl::Now();
            SetDate(*Table, "Created", application->Created);
        }
        SetDate(*Table, "Modified", application->Modified);
        SetInt(*Table, "Class", application->Class);
        SetInt(*Table, "AT", static_cast<std::uint16_t>(application->AT));
        SetInt(*Table, "FK_TextID", application->FK_TextID);
        WriteOptional(*Table, "FK_MemoID", application->FK_MemoID);
        SetText(*Table, "InternalName", application->InternalName);
        SetText(*Table, "Manager", application->Manager);
        SetText(*Table, "AlarmIdent", application->AlarmIdent);
        WriteOptional(*Table, "ExportedDate", application->ExportedDate);
        // Packing the tree is skipped while the versions are unchanged. The flag is cleared only
        // after a successful write, so a failed save packs them again next time.
        if (application->VersionsChanged) {
            TKPTObject tree;
            application->Versions.SaveToKPT(tree, application->GroupOrder);
            SaveKPTToBlob(tree, *Table, Column(*Table, "Versions"));
        }
        const std::int64_t id = Table->PostAndReleaseKey(QStringLiteral("AppID"));
        if (isNew)
            application->ID = static_cast<std::int32_t>(id);
    });
    // The key may already have been stored in ID when the write fails. Going back to 0 keeps the
    // record new; with, say, 42 left in place, the next save would search for a row that was not
    // kept.
    if (!written) {
        if (isNew)
            application->ID = 0;
        return false;
    }
    application->VersionsChanged = false;
    return true;
}

namespace {

constexpr std::int32_t ApplicationInUse = 10;

// Deletes, last first, every record of `list` that belongs to the application.
template <typename Record>
void DeleteChildren(TBaseTableList& list, std::int32_t appID)
{
    // Counting down keeps the indices still to be visited valid when DeleteItem shortens the list.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (auto* record = static_cast<Record*>(list.Get(i)); record->FK_AppID == appID)
            list.DeleteItem(record);
}

} // namespace

bool TTableApplications::DeleteRecord(TBaseListItem* record)
{
    auto* application = static_cast<TDefApplication*>(record);
    // Held by another application as its sub-application, or its groups named by another
    // application, it stays: that one is not changed here.
    if (SysDB && (!UsesOf(*Database, QStringLiteral("Applications"), QStringLiteral("AT"), application->AT,
                          TOnDelete::Refuse).empty() ||
                  !ApplicationsNamingDefinitionsOf(*SysDB, *application).empty())) {
        SysDB->LastError = ApplicationInUse;
        return false;
    }
    return DeleteRows([&] {
        // Without a row the work ends here, before any text, memo row or child record is touched.
        if (!Table->Locate(QStringLiteral("AppID"), {application->ID}))
            return false;
        Table->Delete();
        DeleteOwnedText(application->FK_TextID, application);
        application->Versions.DeleteMemoRows();
        if (SysDB) {
            DeleteChildren<TDefAlarm>(*SysDB->Alarms, application->ID);
            DeleteChildren<TDefAppGroup>(*SysDB->AppGroups, application->ID);
            DeleteChildren<TDefGroup>(*SysDB->Groups, application->ID);
            if (SysDB->NamedRefs)
                DeleteChildren<TDefNamedRef>(*SysDB->NamedRefs, application->ID);
        }
        return true;
    });
}
