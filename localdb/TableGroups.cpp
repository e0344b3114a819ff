#include "localdb/DefGroup.h"

#include "localdb/DefApplication.h"
#include "localdb/DefParameter.h"
#include "localdb/ListParameters.h"
#include "localdb/RowFields.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "model/KPTObject.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"

using namespace rowfields;

void LoadGroupFromDataSet(TDefGroup& group, db::TDataSet& row)
{
    group.SetGroupID(Int(row, "GroupID"));
    group.Created = Date(row, "Created");
    group.Modified = Date(row, "Modified");
    ReadOptional(row, "InternalName", group.InternalName);
    group.SetAppID(Int(row, "FK_AppID"));
    group.FK_TextID = Int(row, "FK_TextID");
    ReadOptional(row, "FK_MemoID", group.FK_MemoID);
    ReadOptional(row, "LastParID", group.LastParID);
    if (db::TField* versions = OptionalColumn(row, "Versions")) {
        if (const std::optional<QByteArray> blob = versions->AsBlob(); blob && !blob->isEmpty()) {
            TKPTObject tree;
            tree.LoadFromBytes(*blob);
            group.Versions.LoadFromKPT(tree);
        }
    }
    ModifiedFallback(group);
}

void TTableGroups::Load()
{
    Table->TableName = QStringLiteral("Groups");
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    ReadRows([&] {
        // The groups read before let go of their parameters while this table still holds them:
        // each parameter holds its group too, and the last one let go as a dropped group's own
        // list empties later (on the parameters' reload) would free that list in the middle of it.
        for (int i = 0; i < Count(); ++i)
            if (auto* group = static_cast<TDefGroup*>(Get(i)); group->Parameters)
                group->Parameters->Clear();
        Clear();
        for (; !Table->Eof(); Table->Next()) {
            auto group = std::make_unique<TDefGroup>();
            LoadGroupFromDataSet(*group, *Table);
            if (group->FK_TextID != 0)
                group->Caption = SysDB->GetText(group->FK_TextID);
            if (group->FK_MemoID != 0)
                group->MemoText = SysDB->GetMemoText(group->FK_MemoID);
            if (group->Application)
                group->Application->UpdateLastUpdate(group->Modified);
            InsertSorted(group.release());
        }
    });
}

bool TTableGroups::SaveRecord(TBaseListItem* record)
{
    auto* group = static_cast<TDefGroup*>(record);
    const bool isNew = group->ID == 0;
    const bool written = WriteRow([&] {
        if (!isNew && Table->Locate(QStringLiteral("GroupID"), {group->ID})) {
            Table->Edit();
        } else {
            Table->Insert();
            if (!SysDB || !SysDB->KeepStamps)
                group->Created = rtl::Now();
            if (!isNew)
                SetInt(*Table, "GroupID", group->ID);
            SetDate(*Table, "Created", group->Created);
        }
        SetDate(*Table, "Modified", group->Modified);
        WriteOptional(*Table, "InternalName", group->InternalName);
        SetInt(*Table, "FK_AppID", group->FK_AppID);
        SetInt(*Table, "FK_TextID", group->FK_TextID);
        WriteOptional(*Table, "FK_MemoID", group->FK_MemoID);
        SetInt(*Table, "LastParID", group->LastParID);
        if (db::TField* versions = OptionalColumn(*Table, "Versions"))
            versions->SetAsBlob(group->StoredVersions());
        const std::int64_t id = Table->PostAndReleaseKey(QStringLiteral("GroupID"));
        if (isNew)
            group->ID = static_cast<std::int32_t>(id);
    });
    if (!written) {
        if (isNew)
            group->ID = 0;
        return false;
    }
    group->UnsavedVersionsStamp.reset();
    if (group->Application)
        group->Application->UpdateLastUpdate(group->Modified);
    if (isNew)
        group->SetGroupID(group->ID);
    return true;
}

void TTableGroups::AsSavedRow(const QStringList& columns, std::vector<db::TDbValue>& values)
{
    const auto at = [&](const char* name) -> db::TDbValue* {
        for (qsizetype i = 0; i < columns.size() && static_cast<std::size_t>(i) < values.size(); ++i)
            if (columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return &values[static_cast<std::size_t>(i)];
        return nullptr;
    };
    const db::TDbValue* id = at("GroupID");
    const auto* group = id ? static_cast<TDefGroup*>(FindByID(static_cast<std::int32_t>(id->ToInt64()))) : nullptr;
    if (!group || !group->UnsavedVersionsStamp)
        return;
    if (db::TDbValue* versions = at("Versions"))
        *versions = db::TDbValue::Blob(group->StoredVersions());
    if (db::TDbValue* modified = at("Modified"))
        *modified = db::TDbValue(*group->UnsavedVersionsStamp);
}

bool TTableGroups::DeleteRecord(TBaseListItem* record)
{
    auto* group = static_cast<TDefGroup*>(record);
    group->WatchParameters(false);
    bool deleted = false;
    try {
        deleted = DeleteRows([&] {
            if (!Table->Locate(QStringLiteral("GroupID"), {group->ID}))
                return false;
            Table->Delete();
            DeleteOwnedText(group->FK_TextID, group);
            group->Versions.DeleteMemoRows();
            // The group's own memo stays: other definitions may describe themselves with it.
            TTableParameters& parameters = *SysDB->Parameters;
            parameters.BeginUpdate();
            try {
                for (int i = parameters.Count() - 1; i >= 0; --i)
                    if (auto* parameter = static_cast<TDefParameter*>(parameters.Get(i)); parameter->FK == group->ID)
                        parameters.DeleteItem(parameter);
            } catch (...) {
                parameters.EndUpdate();
                throw;
            }
            parameters.EndUpdate();
            return true;
        });
    } catch (...) {
        group->WatchParameters(true);
        throw;
    }
    if (!deleted)
        group->WatchParameters(true);
    return deleted;
}

std::uint32_t TTableGroups::GetNewParID(const TDefParameter& parameter)
{
    auto* group = static_cast<TDefGroup*>(FindByID(parameter.FK));
    if (!group)
        return 0;
    const std::uint32_t next = static_cast<std::uint32_t>(group->LastParID) + 1;
    if (!group->Parameters || group->Parameters->Count() == 0)
        return next;
    for (int i = group->Parameters->Count() - 1; i >= 0; --i) {
        const auto* other = static_cast<const TDefParameter*>(group->Parameters->Get(i));
        if (other->FK == parameter.FK && other->ParID == parameter.PN)
            return next;
    }
    return parameter.PN != 0 ? parameter.PN : next;
}
