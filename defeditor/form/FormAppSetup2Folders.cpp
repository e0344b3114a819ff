// The editor's folders in the main window's explorer: applications by class, devices and the
// editable tables, kept in step with the definitions' applications and devices lists.
#include "defeditor/form/FormAppSetup2.h"

#include "app/explorer/ExplorerNode.h"
#include "app/explorer/VuskTreeView.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/nodes/CompareEditorNodes.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/NodeDBAlarms.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "defeditor/nodes/NodeDBTable.h"
#include "foundation/NotificationList.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Builds the editor's folders under the given explorer root and keeps the application and device
// nodes below them matched to the records in SysDB. BuildFolders makes the folders and registers
// two list callbacks, which then compare the whole list with the existing nodes: they add, refresh
// or delete nodes as needed. The folder pointers are the shared state, and FoldersGone tells
// whether they may still be used. FreeFolders ends the cycle: it unregisters the callbacks,
// deletes the folders if their tree still stands and clears the pointers, so that BuildFolders can
// run again.
constexpr std::int32_t ImportedFolderID = 3;
constexpr std::int32_t ImportedFolderText = 2816;

struct TTableNodeEntry {
    std::int32_t ID;
    std::int32_t TextID;
};
// The tables below "Tables" in their order; the id tells the detail view which list to show.
constexpr TTableNodeEntry TableNodes[] = {{1, 2805}, {2, 2866}, {6, 1243}, {4, 1232}, {5, 1237}, {3, 2981}};

// Walks depth first and adds to found without clearing it. The search goes on below a match too,
// so nodes at any depth under node are reached; node itself is not tested.
void CollectKind(TBaseNode* node, std::int32_t kind, std::vector<TBaseNode*>& found)
{
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        if (child->Kind == kind)
            found.push_back(child);
        CollectKind(child, kind, found);
    }
}

// Sorts the child list first and then brings the tree's items into that order. A null node is
// accepted because the imported folder exists only once it was needed; a node without a tree or an
// item has just its list sorted.
void SortEditorChildren(TBaseNode* node)
{
    if (!node)
        return;
    node->Children->SortNodes(CompareEditorNodes);
    if (node->Tree && node->Item)
        node->Tree->SyncItems(node->Children.get(), node->Item);
}

bool TreeRemovingNodes(const TVuskTreeView* tree)
{
    return tree && (tree->BusyFlags() & TVuskTreeView::BusyDeleting) != 0;
}

} // namespace

void TfrmAppSetup::BuildFolders(TBaseNode* explorerRoot)
{
    // The root may stand outside a tree. Then no update bracket is opened, and FFoldersInExplorer
    // stays false so that FoldersGone does not take the missing tree for a destroyed one.
    TVuskTreeView* tree = explorerRoot->Tree;
    FExplorerTree = tree;
    FFoldersInExplorer = tree != nullptr;
    std::unique_ptr<TVuskTreeView::TUpdateBracket> bracket;
    if (tree)
        bracket = std::make_unique<TVuskTreeView::TUpdateBracket>(tree);
    auto addFolder = [](TBaseNode* parent, std::int32_t id, std::int32_t applicationClass, std::int32_t textID,
                        std::int32_t acceptedKind) {
        auto* folder = new TNodeDBRootFolder(parent);
        folder->SetID(id);
        folder->ApplicationClass = applicationClass;
        folder->SetCaptionTextID(textID);
        // Zero means that no kind can be created in the folder, as for the tables folder.
        if (acceptedKind)
            folder->CreatableKinds.set(static_cast<std::size_t>(acceptedKind));
        parent->Children->InsertNode(folder, nullptr);
        return folder;
    };
    using namespace EditorNodeKind;
    // This folder comes first because the three class folders below take it as their parent. The
    // class passed to each folder must agree with the cases in FolderOfClass.
    FRootApplications = addFolder(explorerRoot, 1, 1, 2801, Application);
    FRootApplications->OnNodeChanged = [this](TBaseNode* folder) { ApplicationsFolderChanged(folder); };
    FRootApplications->Children->InsertNode(new TNodeDBAlarms(FRootApplications), nullptr);
    FRootSubmodules = addFolder(FRootApplications, 2, 2, 1236, Application);
    FRootSubApplications = addFolder(FRootApplications, 2, 4, 2813, Application);
    FRootDeviceApplications = addFolder(FRootApplications, 4, 3, 2974, Application);
    FRootDevices = addFolder(explorerRoot, 3, 0, 2802, Device);
    FRootTables = addFolder(explorerRoot, 4, 0, 2803, 0);
    BuildTableNodes();
    AddImportCommands();
}

void TfrmAppSetup::BuildTableNodes()
{
    // Both registrations made here are undone in FreeFolders with the same object and method
    // pairs; a callback added here needs its counterpart there.
    SysDB->Applications->RegisterNotify(TListNotifyMethod(this, &TfrmAppSetup::SyncApplicationNodes));
    for (const TTableNodeEntry& entry : TableNodes) {
        auto* table = new TNodeDBTable(FRootTables);
        table->SetCaptionTextID(entry.TextID);
        table->SetID(entry.ID);
        FRootTables->Children->InsertNode(table, nullptr);
    }
    SysDB->Devices->RegisterNotify(TListNotifyMethod(this, &TfrmAppSetup::SyncDeviceNodes));
}

// Class 0 makes its folder on first use, so the imported folder appears only when such an
// application exists. An unknown class gives null, and the caller then shows no node for that
// application.
TNodeDBRootFolder* TfrmAppSetup::FolderOfClass(std::int32_t applicationClass)
{
    switch (applicationClass) {
    case 0:
        if (!FRootImported) {
            FRootImported = new TNodeDBRootFolder(FRootApplications);
            FRootImported->SetID(ImportedFolderID);
            FRootImported->SetCaptionTextID(ImportedFolderText);
            FRootApplications->Children->InsertNode(FRootImported, nullptr);
        }
        return FRootImported;
    case 1: return FRootApplications;
    case 2: return FRootSubmodules;
    case 3: return FRootDeviceApplications;
    case 4: return FRootSubApplications;
    default: return nullptr;
    }
}

// Folders built without a tree are gone only when the pointer is null; folders built in one are
// also gone once FExplorerTree reads null, although their own pointers are still set.
bool TfrmAppSetup::FoldersGone() const
{
    return !FRootApplications || (FFoldersInExplorer && !FExplorerTree);
}

void TfrmAppSetup::SyncApplicationNodes(TNotificationList*)
{
    if (FoldersGone())
        return;
    TVuskTreeView* tree = FRootApplications->Tree;
    // While the tree is deleting nodes nothing is touched. The next notification catches up, since
    // each run compares the complete list and not just one change.
    if (TreeRemovingNodes(tree))
        return;
    TBaseNode* selected = tree ? GetSelectedNode(tree) : nullptr;
    std::unique_ptr<TVuskTreeView::TUpdateBracket> bracket;
    if (tree)
        bracket = std::make_unique<TVuskTreeView::TUpdateBracket>(tree);
    // Every new node reads its application's groups: through one index, not a scan each.
    const TTableAppGroups::TIndexScope groupsIndex(*SysDB->AppGroups);
    // Starts with the existing nodes and strikes out those whose record is still listed; what
    // remains has lost its record. With nodes for A and B and a list of B and C, B is kept, C gets
    // a node and A is deleted. Records are matched by address, not by ID.
    std::vector<TBaseNode*> working;
    CollectKind(FRootApplications, EditorNodeKind::Application, working);
    TTableApplications& applications = *SysDB->Applications;
    for (int i = 0; i < applications.Count(); ++i) {
        auto* record = static_cast<TDefApplication*>(applications.Get(i));
        const auto shown = std::find_if(working.begin(), working.end(), [record](TBaseNode* node) {
            return static_cast<TNodeDBApplication*>(node)->Application() == record;
        });
        if (shown != working.end()) {
            auto* node = static_cast<TNodeDBApplication*>(*shown);
            working.erase(shown);
            // The list's change mark, not the record's modification stamp of the same name.
            if (record->TBaseListItem::Modified)
                node->RebuildGroupNodes();
            continue;
        }
        TNodeDBRootFolder* folder = FolderOfClass(record->Class);
        if (!folder)
            continue;
        auto* node = new TNodeDBApplication(folder);
        folder->Children->InsertNode(node, nullptr);
        node->SetApplication(record);
    }
    // A node that goes may hold the selection: it is not selected again below.
    for (TBaseNode* gone : working) {
        if (selected && (selected == gone || selected->HasAncestor(gone)))
            selected = nullptr;
        delete gone;
    }
    // Sorting waits until the new nodes are in and the old ones are out, so one pass per folder is
    // enough.
    for (TBaseNode* folder : std::initializer_list<TBaseNode*>{FRootApplications, FRootSubApplications, FRootSubmodules,
                                                               FRootDeviceApplications, FRootImported})
        SortEditorChildren(folder);
    // A selected node directly below an application has its siblings sorted as well, before the
    // selection is set again.
    if (selected) {
        if (selected->Parent && selected->Parent->Kind == EditorNodeKind::Application)
            SortEditorChildren(selected->Parent);
        selected->Select();
    }
}

// Finds the current application's nodes by record and rebuilds the group nodes below them, without
// waiting for a list notification.
void TfrmAppSetup::grdAppGroupsAfterEditDelete(QWidget*, void*)
{
    std::vector<TBaseNode*> applications;
    CollectKind(FRootApplications, EditorNodeKind::Application, applications);
    for (TBaseNode* node : applications)
        if (auto* application = static_cast<TNodeDBApplication*>(node); application->Application() == FCurrentApplication)
            application->RebuildGroupNodes();
}

// Works by the same striking out as SyncApplicationNodes, but leaves the selection and the order
// of the nodes alone.
void TfrmAppSetup::SyncDeviceNodes(TNotificationList*)
{
    if (FoldersGone() || TreeRemovingNodes(FRootDevices->Tree))
        return;
    std::vector<TBaseNode*> working;
    CollectKind(FRootDevices, EditorNodeKind::Device, working);
    TTableDevices& devices = *SysDB->Devices;
    for (int i = 0; i < devices.Count(); ++i) {
        auto* record = static_cast<TDeviceRecord*>(devices.Get(i));
        const auto shown = std::find_if(working.begin(), working.end(), [record](TBaseNode* node) {
            return static_cast<TNodeDBDevice*>(node)->Device == record;
        });
        if (shown != working.end()) {
            // A record stored anew (an import) may carry another name.
            static_cast<TNodeDBDevice*>(*shown)->UpdateCaption();
            working.erase(shown);
            continue;
        }
        auto* node = new TNodeDBDevice(FRootDevices);
        FRootDevices->Children->InsertNode(node, nullptr);
        node->SetDevice(record);
    }
    for (TBaseNode* gone : working)
        delete gone;
}

// Refreshes the applications list only if the selection belongs to the class now listed: either an
// application of that class or the folder that stands for it. With class 2 listed, a selected
// class 1 application changes nothing.
void TfrmAppSetup::ApplicationsFolderChanged(TBaseNode* folder)
{
    TBaseNode* selected = folder && folder->Tree ? GetSelectedNode(folder->Tree) : nullptr;
    if (!selected || folder != FRootApplications)
        return;
    const std::int32_t shownClass = FAppInfoList->ApplicationClass;
    if (selected->Kind == EditorNodeKind::Application) {
        TDefApplication* application = static_cast<TNodeDBApplication*>(selected)->Application();
        if (application && application->Class == shownClass)
            FAppInfoList->Refresh();
    } else if (selected->Kind == EditorNodeKind::RootFolder &&
               static_cast<TNodeDBRootFolder*>(selected)->ApplicationClass == shownClass) {
        FAppInfoList->Refresh();
    }
}

void TfrmAppSetup::RetranslateFolders()
{
    if (FoldersGone())
        return;
    // The lambda calls itself, so it needs a named std::function captured by reference. Starting
    // from three roots is enough, because the class folders and the imported folder hang below the
    // applications folder.
    const std::function<void(TBaseNode*)> refresh = [&refresh](TBaseNode* node) {
        if (node->Kind == EditorNodeKind::RootFolder || node->Kind == EditorNodeKind::Table)
            node->RefreshCaption();
        for (int i = 0; i < node->Children->Count(); ++i)
            refresh(node->Children->GetNode(i));
    };
    for (TBaseNode* folder : std::initializer_list<TBaseNode*>{FRootApplications, FRootDevices, FRootTables})
        refresh(folder);
}

void TfrmAppSetup::FreeFolders()
{
    // The callbacks go first, so that no list change can reach the folders while they are being
    // taken down.
    if (SysDB) {
        if (SysDB->Applications)
            SysDB->Applications->UnregisterNotify(TListNotifyMethod(this, &TfrmAppSetup::SyncApplicationNodes));
        if (SysDB->Devices)
            SysDB->Devices->UnregisterNotify(TListNotifyMethod(this, &TfrmAppSetup::SyncDeviceNodes));
    }
    FCurrentNode = nullptr;
    FCurrentAppGroupNode = nullptr;
    // Taken once before the loop, because FoldersGone reads FRootApplications and the first pass
    // sets that to null. Asked again inside the loop, it would answer true and leave the devices
    // and tables folders undeleted.
    const bool treeGone = FoldersGone();
    for (TNodeDBRootFolder** folder : {&FRootApplications, &FRootDevices, &FRootTables}) {
        if (!treeGone)
            delete *folder;
        *folder = nullptr;
    }
    // These are children of the applications folder and are not deleted separately; only the
    // pointers need clearing. FolderOfClass relies on the null to make a new imported folder
    // later.
    FRootSubmodules = FRootSubApplications = FRootDeviceApplications = FRootImported = nullptr;
    FFoldersInExplorer = false;
}
