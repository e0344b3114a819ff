// The edit menu's commands on a whole list row: exporting the application or device of the row
// the menu was opened on, and removing a unit's translations.
#include "defeditor/form/FormAppSetup2.h"

#include "app/explorer/ExplorerNode.h"
#include "app/explorer/ExplorerSearches.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/DefApplication.h"
#include "localdb/DeviceRecords.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr std::int32_t ApplicationsView = 2;
constexpr std::int32_t DevicesView = 4;

// The record row the grid's context menu was opened on; null below the last row.
TRecordRow* PopupRecordRow(const TVuskDrawGrid* grid)
{
    return static_cast<TRecordRow*>(grid->GetRowObject(grid->PopupCell().Y));
}

} // namespace

void TfrmAppSetup::ConnectExportCommands()
{
    const std::pair<const char*, void (TfrmAppSetup::*)()> commands[] = {
        {"mnuExportApp", &TfrmAppSetup::mnuExportAppClick},
        {"mnuDeleteTranslations", &TfrmAppSetup::mnuDeleteTranslationsClick},
    };
    for (const auto& [name, handler] : commands)
        if (QAction* item = mnuEdit->findChild<QAction*>(QString::fromLatin1(name)))
            QObject::connect(item, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
}

void TfrmAppSetup::mnuExportAppClick()
{
    // The node does the export, so the menu and the tree's own Export command ask and write alike.
    if (FViewMode == ApplicationsView) {
        const TRecordRow* row = PopupRecordRow(grdApplications);
        if (!row || !FRootApplications)
            return;
        auto* node = dynamic_cast<TNodeDBApplication*>(FindNodeByKey(
            FRootApplications, TAppInfoList::ApplicationOf(*row).ID, EditorNodeKind::Application));
        if (!node)
            return;
        node->ExportClick(nullptr);
        grdApplications->InvalidateGrid();
    } else if (FViewMode == DevicesView) {
        const TRecordRow* row = PopupRecordRow(grdDevices);
        if (!row || !FRootDevices)
            return;
        auto* node = dynamic_cast<TNodeDBDevice*>(
            FindNodeByKey(FRootDevices, TDevicesInfoList::DeviceOf(*row).ID, EditorNodeKind::Device));
        if (!node)
            return;
        node->ExportClick(nullptr);
        grdDevices->InvalidateGrid();
    }
}

void TfrmAppSetup::mnuDeleteTranslationsClick()
{
    if (auto* row = static_cast<TUnitRow*>(grdUnits->GetRowObject(grdUnits->PopupCell().Y)))
        FUnitsInfoList->DeleteTranslations(row);
}
