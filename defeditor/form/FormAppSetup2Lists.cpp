#include "defeditor/form/EditorSession.h"
#include "defeditor/form/FormAppSetup2.h"

#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskListBox.h"
#include "localdb/DefAlarm.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "platform/db/Query.h"
#include "platform/rtl/StringList.h"

#include <QAction>

namespace {

constexpr std::uint16_t FirstGroupAll = 255;
constexpr std::uint16_t SecondGroupAll = 1255;
constexpr std::int32_t GroupRowType = 0;
constexpr std::int32_t SegmentFunctionType = 5;

struct TDebugColumns {
    TVuskDrawGrid* Grid;
    bool SetsFixedCols;
    std::vector<int> ColumnIDs;
};

} // namespace

void TfrmAppSetup::ApplyDebugColumns()
{
    const bool debug = editorsession::DebugColumns;
    mnuDebugColumns->setChecked(debug);
    const TDebugColumns grids[] = {
        {grdAlarms, true, {1, 111, 112, 115, 116, 4, 5}},
        {grdAppGroups, true, {1, 5, 11, 12, 13, 14, 15, 16, 111, 112, 115}},
        {grdApplications, true, {1, 111, 112}},
        {grdDevices, false, {111, 112}},
        {grdEnumItems, false, {111, 112, 115}},
        {grdParameters, false, {110, 111, 112, 19, 25, 115}},
        {grdParCodes, false, {111, 112, 115}},
        {grdQuantities, false, {111, 112, 7, 10, 115, 116}},
        {grdUnits, true, {111, 112, 1, 3, 6, 115, 7}},
    };
    for (const TDebugColumns& entry : grids) {
        if (entry.SetsFixedCols)
            entry.Grid->SetFixedCols(debug ? 2 : 1);
        for (int id : entry.ColumnIDs)
            if (TVuskColumn* column = entry.Grid->FindColumnById(id))
                column->SetVisible(debug);
    }
    if (TVuskColumn* level = grdAlarms->FindColumnById(3))
        level->SetVisible(SysDB && SysDB->Alarms && SysDB->Alarms->HasLevel);
}

void TfrmAppSetup::mnuDebugColumnsClick()
{
    editorsession::DebugColumns = !editorsession::DebugColumns;
    ApplyDebugColumns();
}

void TfrmAppSetup::FillEnumList()
{
    rtl::TStringList& items = lstEnums->Items();
    items.BeginUpdate();
    items.Clear();
    if (SysDB && SysDB->Enums)
        for (int i = 0; i < SysDB->Enums->Count(); ++i) {
            auto* record = static_cast<TEnumRecord*>(SysDB->Enums->Get(i));
            items.AddObject(record->Name.isEmpty() ? record->ItemsText : record->Name + QStringLiteral(" = ") +
                                                                              record->ItemsText,
                            record);
        }
    items.EndUpdate();
}

void TfrmAppSetup::AddEnumListsOfType(rtl::TStringList& strings, std::int32_t kind) const
{
    const rtl::TStringList& items = lstEnums->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (auto* record = static_cast<TEnumRecord*>(items.Objects(i)); record && record->Kind == kind)
            strings.AddObject(items.Strings(i), record);
}

std::vector<std::uint16_t> TfrmAppSetup::CollectCheckedOptions() const
{
    std::vector<std::uint16_t> result;
    bool firstAllTaken = false;
    bool secondAllTaken = false;
    for (int i = 0; i < lstOptions->ShownCount(); ++i) {
        if (!lstOptions->Checked(i))
            continue;
        const auto id = static_cast<std::uint16_t>(lstOptions->ItemData(i));
        bool& allTaken = id <= FirstGroupAll ? firstAllTaken : secondAllTaken;
        if (!allTaken)
            result.push_back(id);
        if (id == FirstGroupAll || id == SecondGroupAll)
            allTaken = true;
    }
    return result;
}

bool TfrmAppSetup::IsGroupInUse(std::int32_t groupID)
{
    db::TQuery query(SysDB->Database.get());
    query.SQL = QStringLiteral("SELECT GroupVersion, Type FROM AppGroups WHERE FK_GroupID = %1").arg(groupID);
    query.Open();
    for (; !query.Eof(); query.Next()) {
        if (query.Fields(0).AsInteger() == 0)
            continue;
        const std::int32_t type = query.Fields(1).AsInteger();
        if (type == GroupRowType || type == SegmentFunctionType)
            return true;
    }
    return false;
}
