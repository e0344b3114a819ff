// Which cells of the application, application-group and unit grids may be edited, and the
// highlight of the rows of one sub-application in the application-group grid.
#include "defeditor/form/FormAppSetup2.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"

namespace {

bool SysDBReadOnly()
{
    return !SysDB || SysDB->ReadOnly;
}

} // namespace

// Null while the group list has no source, so callers must test the result before they read its
// ID.
const TDefApplication* TfrmAppSetup::ShownGroupsApplication() const
{
    return FAppGroupsInfoList->Source ? FAppGroupsInfoList->Source->Application : nullptr;
}

// Returns the group's application only when that is a different one from the application shown.
// Null covers both a group of the shown application and one without a usable application. SysDB is
// read without a test, so it must exist by then.
const TDefApplication* TfrmAppSetup::OwnerApplicationOf(const TDefAppGroup& group) const
{
    const TDefApplication* owner = group.Application();
    return owner && owner != ShownGroupsApplication() && owner != SysDB->InvalidApplication ? owner : nullptr;
}

// Gives a sub-application row and the groups owned by that application the same 16-bit key, so
// that they can be highlighted together. An FK_GroupID of 0x10005 is cut to 5 and meets an owner
// whose AT is 5. The key 0 means no sub-application.
std::uint16_t TfrmAppSetup::SubApplicationKey(const TAppGroupRow& row) const
{
    const TDefAppGroup& group = TAppGroupsInfoList::GroupOf(row);
    if (group.Type == SubApplicationType)
        return static_cast<std::uint16_t>(group.FK_GroupID & 0xFFFF);
    const TDefApplication* owner = OwnerApplicationOf(group);
    return owner ? static_cast<std::uint16_t>(owner->AT) : 0;
}

void TfrmAppSetup::grdApplicationsCanEdit(QWidget*, TVuskColumn* column, void*, bool& allow)
{
    if (SysDBReadOnly() || !column) {
        allow = false;
        return;
    }
    const int id = column->ColumnID;
    // Columns 2 to 5 and 2000 to 2999 keep the answer allow came in with; this handler only ever
    // withdraws permission.
    if (!(id >= 2 && id <= 5) && !(id >= 2000 && id <= 2999))
        allow = false;
}

void TfrmAppSetup::grdAppGroupsCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    auto* row = static_cast<TAppGroupRow*>(ptr);
    if (SysDBReadOnly() || !column || !row) {
        allow = false;
        return;
    }
    const TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*row);
    const int id = column->ColumnID;
    if (id == 3 || (id >= 2000 && id <= 2199)) {
        // These cells are open only on the row with GroupVersion 0. Column 2150 is closed on a row
        // of version 3, whereas column 2250 is open on both.
        allow = group.GroupVersion == 0;
    } else if (id >= 2200 && id <= 2999) {
        allow = true;
    } else if (id == 4) {
        // The reverse of the rule above: version 0 is closed here, and so is a group that belongs
        // to another application, unless the row is itself a sub-application.
        allow = group.GroupVersion != 0 && (group.Type == SubApplicationType || !OwnerApplicationOf(group));
    } else if (id == 6 || id == 12) {
        allow = true;
    } else if (id == 7 || id == 8) {
        allow = group.Type == GroupType;
    } else if (id == 113 || id == 114) {
        const TDefApplication* shown = ShownGroupsApplication();
        allow = editorsession::VersionMode &&
                (group.Type == SubApplicationType || (shown && group.FK_AppID == shown->ID));
    } else {
        allow = false;
    }
}

void TfrmAppSetup::grdUnitsCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    auto* row = static_cast<TUnitRow*>(ptr);
    // The order matters: CanEditCell() is reached only with a row and a column, and the column id
    // is read only once the column is known to exist.
    allow = row && column && !SysDBReadOnly() && FUnitsInfoList->CanEditCell(row, column->ColumnID);
}

void TfrmAppSetup::grdAppGroupsSelectCell(QWidget*, int, int row, bool& canSelect)
{
    const auto* selected = static_cast<TAppGroupRow*>(grdAppGroups->GetRowObject(row));
    // An empty row gives key 0, which removes the highlight.
    const std::uint16_t key = selected ? SubApplicationKey(*selected) : 0;
    const std::uint16_t old = FAppGroupsInfoList->HighlightedSubApp;
    if (key != old) {
        FAppGroupsInfoList->HighlightedSubApp = key;
        // Rows of the old key lose their highlight and rows of the new key gain it, so both are
        // repainted. Key 0 is left out, or moving from or to an ordinary group would repaint every
        // ordinary row. List index i is grid row i plus the fixed rows.
        for (int i = 0; i < FAppGroupsInfoList->Count(); ++i)
            if (const std::uint16_t own = SubApplicationKey(*FAppGroupsInfoList->GroupRow(i));
                own != 0 && (own == old || own == key))
                grdAppGroups->InvalidateRow(grdAppGroups->FixedRows() + i);
    }
    // The row is remembered on the node only if the selection is still allowed and the current
    // node is an application node.
    if (auto* node = dynamic_cast<TNodeDBApplication*>(FCurrentNode); canSelect && node)
        node->LastAppGroupRow = row;
}
