/*
 * Restores the last tree selection when the editor is shown and settles open edits when it closes.
 * Closing posts each grid with a pending edit inside one shared savepoint and collects the lists
 * that refused. The user then either gives up the refused rows or keeps the editor open. Only
 * after that are the range settings stored, the viewer told of changes and the main window asked
 * to close the view.
 */
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/EventChannels.h"
#include "app/core/MainWindowLink.h"
#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerNode.h"
#include "app/explorer/ExplorerSearches.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/ColorValuesInfoList.h"
#include "defeditor/model/DeviceManPagesInfoList.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumUsagesInfoList.h"
#include "defeditor/model/FlashBanksInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/rtl/Variant.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTreeWidgetItem>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>

namespace {

constexpr std::int32_t RowsNotStored = 98804;
constexpr int FramePadding = 16;

// The stored integer of a setting; false when it is missing or no number.
bool ReadIntegerSetting(std::int32_t formID, const QString& name, std::int32_t& number)
{
    rtl::Variant value;
    if (!ReadFormSetting(formID, name, value))
        return false;
    try {
        // If the conversion throws, the assignment does not happen and the caller's number keeps
        // its value.
        number = value.ToInt32();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Takes a changed range box into the range and keeps it; an untouched box or one that holds no
// number leaves the stored setting as it is.
void KeepRangeEnd(QLineEdit* box, const QString& name, std::int32_t& rangeEnd)
{
    if (!box->isModified())
        return;
    bool isNumber = false;
    // Blanks around the number are ignored. If the text is no number, rangeEnd still holds its
    // former value, and that is what gets written.
    const int typed = box->text().trimmed().toInt(&isNumber);
    if (isNumber)
        rangeEnd = typed;
    WriteFormSetting(TfrmAppSetup::ViewID, name, rtl::Variant(rangeEnd));
}

void MarkExpanded(TBaseNode& node)
{
    // The flag is set even when the node has no tree item, so the wish to be expanded is kept on
    // the node itself.
    node.Expanded = true;
    if (node.Item)
        node.Item->setExpanded(true);
}

} // namespace

void TfrmAppSetup::FormShow()
{
    TVuskTreeView* tree = FRootApplications ? FRootApplications->Tree : nullptr;
    // A selection already made wins over the stored one.
    if (tree && !GetSelectedNode(tree)) {
        std::int32_t lastNode = 0;
        rtl::Variant value;
        // The setting is read twice to tell two cases apart: a missing one selects the root, while
        // one that is no number selects nothing.
        if (!ReadFormSetting(ViewID, QStringLiteral("LastNode"), value)) {
            FRootApplications->Select();
        } else if (ReadIntegerSetting(ViewID, QStringLiteral("LastNode"), lastNode)) {
            std::int32_t key = 0;
            // LastNode holds only the kind of node; the key is kept in a setting of its own for
            // each kind. If the key or its node cannot be found, the selection stays empty.
            if (lastNode == EditorNodeKind::Device && FRootDevices &&
                ReadIntegerSetting(ViewID, QStringLiteral("CurrentDevice"), key)) {
                if (TBaseNode* node = FindNodeByKey(FRootDevices, key, EditorNodeKind::Device)) {
                    MarkExpanded(*node);
                    node->Select();
                }
            } else if (lastNode == EditorNodeKind::Application &&
                       ReadIntegerSetting(ViewID, QStringLiteral("CurrentApplication"), key)) {
                if (TBaseNode* node = FindNodeByKey(FRootApplications, key, EditorNodeKind::Application)) {
                    node->Select();
                    MarkExpanded(*node);
                }
            }
        }
    }
    Panel1->resize(width() - FramePadding, height() - FramePadding);
}

void TfrmAppSetup::FormClose(QCloseEvent* event)
{
    lstOptions->ClearItems();
    // Each grid is posted on its own, so that a row one list refuses does not keep the others from
    // being stored; the refused rows stay in edit until the user gives them up.
    const std::pair<TVuskDrawGrid*, std::int32_t> grids[] = {
        {grdAlarms, 98810},     {grdAppGroups, 98811}, {grdApplications, 98812}, {grdColorValues, 98813},
        {grdDevices, 98814},    {grdEnumItems, 98815}, {grdEnumUsages, 98816},   {grdFlashBanks, 98817},
        {grdNamedRefs, 98818},  {grdParameters, 98819}, {grdParCodes, 98820},    {grdQuantities, 98821},
        {grdUnits, 98822}};
    QStringList refusedLists;
    std::vector<TVuskDrawGrid*> refusedGrids;
    // The rows reach the disk together; a row refused inside is undone by its own savepoint.
    std::optional<db::TSavepoint> together;
    // Without an open database there is no savepoint, and the grids are still asked to post.
    if (SysDB && SysDB->Database)
        together.emplace(*SysDB->Database);
    for (auto [grid, listText] : grids) {
        // A grid with neither a row in edit nor an open cell editor has nothing to store.
        if (!grid || (grid->EditState() == 0 && !grid->EditorMode()))
            continue;
        bool stored = false;
        try {
            // The cell editor is closed before the edit state is read. State 0 after that means
            // nothing is left to post and counts as stored.
            if (grid->EditorMode())
                grid->SetEditorMode(false);
            stored = grid->EditState() == 0 || grid->Post();
        } catch (const std::exception&) {
            // An exception counts as a refusal, so the loop goes on to the remaining grids.
            stored = false;
        }
        if (!stored) {
            refusedLists << CoreText(listText);
            refusedGrids.push_back(grid);
        }
    }
    // The commit comes before the question, so the accepted rows are stored whatever the answer
    // is, and the savepoint is not held while the dialog waits.
    if (together)
        together->Commit();
    if (!refusedLists.isEmpty()) {
        if (AskYesNo(ConfirmCaption, CoreText(RowsNotStored).arg(refusedLists.join(QStringLiteral(", ")))) != mrYes) {
            // Any answer but yes keeps the window open with the refused rows still in edit, and
            // nothing further down is run.
            event->ignore();
            return;
        }
        for (TVuskDrawGrid* grid : refusedGrids)
            grid->CancelEdit();
    }
    if (FRootApplications)
        FRootApplications->Select();
    KeepRangeEnd(txtGroupRangeBegin, QStringLiteral("GroupRangeBegin"), GroupRangeBegin);
    KeepRangeEnd(txtGroupRangeEnd, QStringLiteral("GroupRangeEnd"), GroupRangeEnd);
    // This has to follow the posts above, so that changes stored during closing are reported too.
    NotifyViewerIfModified();
    if (QWidget* main = MainFormWidget())
        PostFormMessage(main, WM_CLOSE_VIEW, ViewID, 0);
    event->accept();
}

// Gathers the change flags of the lists and of the tree's nodes and sends at most one event for
// all of them. Taking a flag clears it, so a second call without new changes sends nothing.
void TfrmAppSetup::NotifyViewerIfModified()
{
    bool modified = false;
    // Every flag is taken, whatever the others hold, so that none is left for the next check.
    for (TVuskDrawGridList* list : std::initializer_list<TVuskDrawGridList*>{
             FAlarmsInfoList.get(), FAppGroupsInfoList.get(), FAppInfoList.get(), FDeviceManPagesInfoList.get(),
             FDevicesInfoList.get(), FEnumItemsInfoList.get(), FFlashBanksInfoList.get(), FParsInfoList.get(),
             FUnitsInfoList.get(), FEnumUsagesInfoList.get(), FColorValuesInfoList.get()})
        if (list && list->TakeModified())
            modified = true;
    // The tree's nodes mark their writes on the editor.
    if (DefinitionsChanged) {
        DefinitionsChanged = false;
        modified = true;
    }
    // A refresh still owed from before is sent even if nothing has changed since.
    if (!FViewerRefreshPending && !modified)
        return;
    // Cleared before the event goes out, so that a receiver calling back into this method does not
    // set off a second one.
    FViewerRefreshPending = false;
    NotifyEvent(0, ApplicationChannel, DefinitionsChangedCode, 0);
}
