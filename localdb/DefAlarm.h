#pragma once
#include "localdb/BaseTableList.h"
#include "localdb/BaseVersionedItem.h"

#include <QString>

#include <cstdint>

// An alarm definition of an application (table "Alarms"); its version range is the range of
// application versions. ID = the row's ID.
class TDefAlarm : public TBaseAppChildItem {
public:
    std::uint16_t AlarmCode = 0;
    std::int32_t FK_GroupID = 0;
    std::int32_t FK_MemoID = 0;
    std::int32_t FK_TextID = 0;
    std::int32_t Level = 0;
    QString Text;
    QString MemoText;

    // The alarm text with "%a" (info), "%l" (its low byte) and "%h" (its high byte) filled in,
    // in any letter case; with info not 0 and none of them present, " (Info=<info>)" appended.
    QString FormatAlarmText(std::uint16_t info) const;

    // Copies all but FK_GroupID and Level into another alarm.
    void AssignTo(rtl::TObject* destination) const override;
    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }
    bool NamesMemo(std::int32_t id) const override { return id != 0 && FK_MemoID == id; }
};

// The alarm definitions; their rows are read and written by the loader of the alarms table.
class TTableAlarms : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;
};

// The first alarm of the application with the code (its low 14 bits) and the version in range;
// with `generic`, else the last alarm of application 0 with the code, whatever its versions;
// else the unknown-alarm fallback.
TDefAlarm* FindAlarmDefForApp(const rtl::TList& alarms, std::int32_t appID, std::uint32_t code, std::uint32_t version,
                              bool generic);
// The first alarm of the group with the code and the version in range; else the fallback.
TDefAlarm* FindAlarmDefForGroup(const rtl::TList& alarms, std::int32_t groupID, std::uint32_t code,
                                std::uint32_t version);
