/*
 * Fills and reads the lists of the editor window and shows or hides the grids' debug columns. The
 * enum list serves as a source for others: FillEnumList puts the records into it, and
 * AddEnumListsOfType picks from what it holds, so it must have been filled first. The versions
 * menu is likewise the source in which AddDeviceVersion looks for an existing or preceding
 * version. The lists carry pointers to records they do not own.
 */
#include "defeditor/form/EditorSession.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/FormAppSetup2.h"

#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskListBox.h"
#include "controls/VuskSimpleMenu.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "localdb/DefAlarm.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "defeditor/model/AppGroupDeletion.h"
#include "platform/rtl/StringList.h"

#include <QAction>

namespace {

// These two ids stand for a whole group of options. Ids up to 255 belong to the first group,
// higher ones to the second.
constexpr std::uint16_t FirstGroupAll = 255;
constexpr std::uint16_t SecondGroupAll = 1255;
constexpr std::int32_t VersionExistsText = 2912;
constexpr std::int32_t VersionRefusedText = 99771;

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
        // The marked grids keep two columns fixed in debug mode and one otherwise.
        if (entry.SetsFixedCols)
            entry.Grid->SetFixedCols(debug ? 2 : 1);
        for (int id : entry.ColumnIDs)
            if (TVuskColumn* column = entry.Grid->FindColumnById(id))
                column->SetVisible(debug);
    }
    // The level column depends on the database and not on the debug setting.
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
            // A record named Mode with the items Off,On is shown as "Mode = Off,On"; without a
            // name only the items appear.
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

// Once a group's "all" entry is taken, later options of that group are left out. Checked in the
// order 255, 3, 1007, 1255, the result is 255, 1007, 1255: option 1007 came before its "all" entry
// and is kept.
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

TDeviceVersionRecord* TfrmAppSetup::AddDeviceVersion(TDeviceRecord* device, std::int32_t versionX100)
{
    // The version takes the upper 16 bits and the lower ones are zero: 150 becomes 9830400.
    const std::uint32_t word = static_cast<std::uint32_t>(versionX100) << 16;
    const rtl::TStringList& entries = mnuVersions->MenuItems();
    TDeviceVersionRecord* base = nullptr;
    // Entry 0 is the new-version entry; the versions follow from the newest down.
    for (int i = 1; i < entries.Count() && entries.Count() >= 2; ++i) {
        auto* listed = dynamic_cast<TDeviceVersionRecord*>(entries.Objects(i));
        if (!listed)
            continue;
        if (listed->Version == word) {
            ShowMessageText(CoreText(VersionExistsText));
            return listed;
        }
        // As the list runs downwards, the first smaller version is the nearest older one: with
        // 300, 200 and 100 listed, a new 250 is based on 200. A version older than all of them
        // starts from an empty record.
        if (listed->Version < word) {
            base = listed;
            break;
        }
    }
    auto version = std::make_unique<TDeviceVersionRecord>();
    if (base) {
        base->AssignTo(version.get());
        // The copy must not share its base's memo, or editing one version's memo would change the
        // other's.
        version->FK_MemoID = 0;
    }
    // Set after the copy, which would otherwise overwrite the device type and version.
    version->DeviceType = static_cast<std::uint16_t>(device->ID);
    version->Version = word;
    if (!SysDB->DeviceVersions->AddItem(version.get())) {
        ShowMessageText(CoreText(VersionRefusedText));
        return nullptr;
    }
    // A refused record is freed by the unique_ptr above; an accepted one is released here, so that
    // it outlives this call.
    return version.release();
}

bool TfrmAppSetup::IsGroupInUse(std::int32_t groupID)
{
    return GroupHasVersionedEntries(groupID);
}
