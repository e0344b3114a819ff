#include "localdb/DefAlarm.h"

#include "localdb/RowFields.h"
#include "localdb/SysDB.h"
#include "platform/db/Table.h"

using namespace rowfields;

void LoadAlarmFromDataSet(TDefAlarm& alarm, db::TDataSet& row)
{
    alarm.ID = Int(row, "ID");
    alarm.Created = Date(row, "Created");
    alarm.Modified = Date(row, "Modified");
    ModifiedFallback(alarm);
    const std::int32_t appID = Int(row, "FK_AppID");
    if (appID != alarm.FK_AppID)
        alarm.SetAppID(appID);
    ReadOptional(row, "FK_GroupID", alarm.FK_GroupID);
    alarm.AlarmCode = Word(row, "AlarmCode");
    ReadOptional(row, "Level", alarm.Level);
    alarm.FK_TextID = Int(row, "FK_TextID");
    alarm.FK_MemoID = Int(row, "FK_MemoID");
    alarm.VersionBegin = static_cast<std::uint32_t>(Int(row, "AppVersionStart"));
    alarm.VersionEnd = static_cast<std::uint32_t>(Int(row, "AppVersionEnd"));
}

void TTableAlarms::Load()
{
    Table->TableName = QStringLiteral("Alarms");
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    ReadRows([&] {
        Clear();
        HasLevel = Table->FindField(QStringLiteral("Level")) != nullptr;
        SetCapacity(Table->RecordCount());
        for (; !Table->Eof(); Table->Next()) {
            auto alarm = std::make_unique<TDefAlarm>();
            LoadAlarmFromDataSet(*alarm, *Table);
            if (SysDB && alarm->FK_TextID != 0)
                alarm->Text = SysDB->GetText(alarm->FK_TextID);
            if (SysDB && alarm->FK_MemoID != 0)
                alarm->MemoText = SysDB->GetMemoText(alarm->FK_MemoID);
            InsertSorted(alarm.release());
        }
    });
}

bool TTableAlarms::SaveRecord(TBaseListItem* record)
{
    auto* alarm = static_cast<TDefAlarm*>(record);
    const bool isNew = alarm->ID == 0;
    const bool written = WriteRow([&] {
        const bool found = !isNew && Table->Locate(QStringLiteral("ID"), {alarm->ID});
        if (found)
            Table->Edit();
        else
            Table->Insert();
        if (!SysDB || !SysDB->KeepStamps)
            (found ? alarm->Modified : alarm->Created) = rtl::Now();
        SetDate(*Table, "Created", alarm->Created);
        SetDate(*Table, "Modified", alarm->Modified);
        SetInt(*Table, "FK_AppID", alarm->FK_AppID);
        WriteOptional(*Table, "FK_GroupID", alarm->FK_GroupID);
        SetInt(*Table, "AlarmCode", alarm->AlarmCode);
        WriteOptional(*Table, "Level", alarm->Level);
        SetInt(*Table, "FK_TextID", alarm->FK_TextID);
        SetInt(*Table, "FK_MemoID", alarm->FK_MemoID);
        SetInt(*Table, "AppVersionStart", static_cast<std::int32_t>(alarm->VersionBegin));
        SetInt(*Table, "AppVersionEnd", static_cast<std::int32_t>(alarm->VersionEnd));
        WriteOptional(*Table, "Changed", true);
        const std::int64_t id = Table->PostAndReleaseKey(QStringLiteral("ID"));
        if (isNew)
            alarm->ID = static_cast<std::int32_t>(id);
    });
    if (!written && isNew)
        alarm->ID = 0;
    return written;
}

bool TTableAlarms::DeleteRecord(TBaseListItem* record)
{
    auto* alarm = static_cast<TDefAlarm*>(record);
    return DeleteRows([&] {
        if (!Table->Locate(QStringLiteral("ID"), {alarm->ID}))
            return false;
        Table->Delete();
        DeleteOwnedText(alarm->FK_TextID, alarm);
        DeleteOwnedMemo(alarm->FK_MemoID, alarm);
        return true;
    });
}
