/*
 * Shows one application in the editor's tree and keeps its group nodes in step with the selected
 * version and the stored order. SetApplication takes the counted application, refreshes the view
 * of its group rows, then selects the newest version and builds the nodes below. SetVersion passes
 * a version on to the existing group nodes, while RebuildGroupNodes matches them against the rows
 * again. In the other direction, a structure change reported from below reaches Notify, which
 * saves the new order. The selected version points into the application's own list, so it is
 * checked or dropped before use whenever that list may have changed.
 */
#include "defeditor/nodes/NodeDBApplication.h"

#include "app/core/CoreFormatting.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "defeditor/model/CommittedListChanges.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/nodes/CompareEditorNodes.h"
#include "defeditor/model/ApplicationDeletion.h"
#include "defeditor/nodes/DefinitionNodeDrops.h"
#include "defeditor/model/ApplicationExport.h"
#include "defeditor/nodes/ExportLanguage.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/EditorOfTree.h"
#include "defeditor/nodes/NodeDBAlarms.h"
#include "defeditor/nodes/NodeDBAppGroup.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/rtl/List.h"

#include <QAction>

#include <unordered_map>
#include <vector>

namespace {

constexpr std::int32_t NewApplicationCaption = 2833;
constexpr std::int32_t NewSubApplicationCaption = 2834;

void CollectGroupNodes(TBaseNode* node, std::vector<TNodeDBAppGroup*>& found)
{
    // The result is in pre-order: a node stands before all its descendants. RebuildGroupNodes
    // relies on this when it deletes leftovers from the back.
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        if (auto* group = dynamic_cast<TNodeDBAppGroup*>(child))
            found.push_back(group);
        // Children of other kinds are searched too, so a group node is found at any depth.
        CollectGroupNodes(child, found);
    }
}

bool InStructure(std::int32_t kind)
{
    return kind == EditorNodeKind::Group || kind == EditorNodeKind::Folder || kind == EditorNodeKind::SubApplicationLink;
}

// The node structure in pre-order; the children of links and of other kinds are not entered.
void WalkStructure(TBaseNode* node, std::vector<std::int32_t>& order)
{
    // A folder 5 holding group 7, followed by a link 9, gives 5, 7, 9. The alarms node is passed
    // over, since its kind is not part of the structure.
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        if (!InStructure(child->Kind))
            continue;
        order.push_back(child->ID);
        if (child->Kind != EditorNodeKind::SubApplicationLink)
            WalkStructure(child, order);
    }
}

} // namespace

TNodeDBApplication::TNodeDBApplication(TBaseNode* parent)
    : TBaseNode(parent), groups(CreateListAppGroups(SysDB->AppGroups.get()))
{
    Kind = EditorNodeKind::Application;
    Image = GetResourceImage(QStringLiteral("TREEVIEW_TERMINAL_ON"), 20, 20);
    SetState(80);
    // The nodes need the rows of all versions, because SetVersion only tells them the new version
    // and does not fetch rows again.
    groups->SetAllVersions(true);
    groups->SetIncludeUnselected(true);
    OnDelete = TNodeDeleteEvent(this, &TNodeDBApplication::DeleteApplication);
    NewMenuCommand(EditorExportCommand, EditorExportCaption, TCommandEvent(this, &TNodeDBApplication::ExportClick),
                   TCommandEvent(this, &TNodeDBApplication::ExportState));
}

TNodeDBApplication::~TNodeDBApplication()
{
    // Gives back the counted reference and takes the application out of the view while the view
    // still exists.
    SetApplication(nullptr);
    groups.reset();
}

void TNodeDBApplication::SetApplication(TDefApplication* app)
{
    // The same application again only refreshes the caption and the alarms node; the selected
    // version and the group nodes stay.
    if (app == application) {
        UpdateCaption();
        return;
    }
    AssignListItem(application, app);
    // The entry belongs to the previous application, so it must not survive the change.
    version = nullptr;
    groups->SetApplication(app);
    if (!app) {
        UpdateCaption();
        return;
    }
    SetID(app->ID);
    // RebuildGroupNodes reads its rows from this view, so the refresh has to come first.
    groups->Refresh();
    if (TVersionEntry* last = app->Versions.GetLast()) {
        SetVersion(last);
        RebuildGroupNodes();
    } else {
        UpdateCaption();
    }
}

void TNodeDBApplication::SetVersion(TVersionEntry* entry)
{
    if (!entry || entry == version) {
        UpdateCaption();
        return;
    }
    version = entry;
    groups->Version = entry;
    {
        // The bracket lives only in this block, so the tree's update ends before the caption is
        // set.
        std::unique_ptr<TVuskTreeView::TUpdateBracket> bracket;
        if (Tree)
            bracket = std::make_unique<TVuskTreeView::TUpdateBracket>(Tree);
        std::vector<TNodeDBAppGroup*> nodes;
        CollectGroupNodes(this, nodes);
        for (TNodeDBAppGroup* node : nodes)
            node->SetVersion(entry->Version);
        // Runs once each group node has its new version, so the items are matched against the
        // final state of the nodes.
        if (Tree && Item)
            Tree->SyncItems(Children.get(), Item);
    }
    UpdateCaption();
}

void TNodeDBApplication::ForgetUnlistedVersion()
{
    // Has to run before the entry is read, as UpdateCaption and RebuildGroupNodes do. With an
    // empty list the selection becomes null, which both of them test for afterwards.
    if (version && application && application->Versions.IndexOf(version) < 0) {
        version = application->Versions.GetLast();
        groups->Version = version;
    }
}

void TNodeDBApplication::UpdateCaption()
{
    if (!application)
        return;
    ForgetUnlistedVersion();
    QString caption = application->Caption;
    if (version)
        caption += QStringLiteral(" [") + FormatVersion(static_cast<std::int32_t>(version->Version)) + QStringLiteral("]");
    SetCaption(caption);
    UpdateAlarmsNode();
    // Groups and folders can be created only in a writable database and with a version selected;
    // the set is worked out afresh on each caption update.
    CreatableKinds.reset();
    if (!SysDB->ReadOnly && version) {
        CreatableKinds.set(EditorNodeKind::Group);
        CreatableKinds.set(EditorNodeKind::Folder);
    }
}

void TNodeDBApplication::UpdateAlarmsNode()
{
    // The alarms node exists just while AT is not 0. The caller must have made sure that an
    // application is set.
    if (application->AT != 0 && !alarms) {
        alarms = new TNodeDBAlarms(this);
        alarms->AppID = application->ID;
        Children->InsertNode(alarms, nullptr);
    } else if (application->AT == 0 && alarms) {
        delete alarms;
        // RebuildGroupNodes inserts before this node when it is set, so the pointer must not
        // outlive it.
        alarms = nullptr;
    }
}

void TNodeDBApplication::RebuildGroupNodes()
{
    ForgetUnlistedVersion();
    if (!version || !application)
        return;
    // While the tree is creating or deleting, the request is dropped, not postponed.
    if (Tree && (Tree->BusyFlags() & (TVuskTreeView::BusyCreating | TVuskTreeView::BusyDeleting)) != 0)
        return;
    // Sorting works on a separate list, so the view keeps its own order.
    rtl::TList ordered;
    for (int i = 0; i < groups->Count(); ++i)
        ordered.Add(groups->GetItem(i));
    OrderAppGroups(ordered, application->GroupOrder, 0);

    std::vector<TNodeDBAppGroup*> existing;
    CollectGroupNodes(this, existing);
    // Filled from the back so that the first node of an ID wins. With nodes 5, 7, 5 the entry for
    // 5 is index 0; index 2 is never claimed and is deleted at the end.
    std::unordered_map<std::int32_t, std::size_t> unclaimed; // OriginalID -> index in `existing`
    for (std::size_t i = existing.size(); i-- > 0;)
        unclaimed[existing[i]->ID] = i;
    // Nodes already used in this pass by OriginalID; parents are looked up here, so a row finds
    // its parent only if the parent came earlier in the order.
    std::unordered_map<std::int32_t, TNodeDBAppGroup*> placed;
    std::unique_ptr<TVuskTreeView::TUpdateBracket> bracket;
    if (Tree)
        bracket = std::make_unique<TVuskTreeView::TUpdateBracket>(Tree);

    // Rows of one OriginalID share a node. For rows 7, 7, 9 the first 7 claims an old node or
    // makes one, the second 7 is added to it, and 9 gets its own.
    for (int i = 0; i < ordered.Count(); ++i) {
        auto* group = static_cast<TDefAppGroup*>(ordered.Get(i));
        // A group's parent is a node placed before it, else the application itself; so no kept
        // node ever stays below one that goes.
        const auto parentFound = group->ParentID != 0 ? placed.find(group->ParentID) : placed.end();
        TBaseNode* parent = parentFound != placed.end() ? static_cast<TBaseNode*>(parentFound->second) : this;
        // Among the application's direct children, new and moved nodes go in front of the alarms
        // node, which so stays behind them.
        TBaseNode* before = alarms && alarms->Parent == parent ? alarms : nullptr;
        TNodeDBAppGroup* node = nullptr;
        if (const auto kept = placed.find(group->OriginalID); kept != placed.end()) {
            node = kept->second;
        } else if (const auto old = unclaimed.find(group->OriginalID); old != unclaimed.end()) {
            node = existing[old->second];
            // Clearing the slot keeps the claimed node out of the deletion loop below.
            existing[old->second] = nullptr;
            unclaimed.erase(old);
            // The old rows go first, so that the node ends up with just the rows of this pass.
            node->SetRecord(nullptr);
            node->SetVersion(version->Version);
            if (node->Parent != parent) {
                if (before)
                    node->MoveNode(before, TVuskTreeView::amInsert);
                else
                    node->MoveNode(parent, TVuskTreeView::amAddChild);
            }
        }
        if (!node) {
            node = new TNodeDBAppGroup(parent);
            node->SetVersion(version->Version);
            node->SetRecord(group);
            parent->Children->InsertNode(node, before);
        } else {
            node->AddRecord(group);
        }
        // For a further row of a placed group this changes nothing, as emplace keeps the entry
        // that is there.
        placed.emplace(group->OriginalID, node);
    }
    // Going backwards deletes descendants before their ancestors, so no pointer still to be
    // visited belongs to a subtree already gone. Claimed slots are null, and deleting null does
    // nothing.
    for (std::size_t i = existing.size(); i-- > 0;)
        delete existing[i];
    // A node may have been made before the row that shows at the version reached it.
    if (Tree && Item)
        Tree->SyncItems(Children.get(), Item);
}

void TNodeDBApplication::StoreNodeStructure()
{
    if (!version || !application)
        return;
    std::vector<std::int32_t> order;
    WalkStructure(this, order);
    // RebuildGroupNodes sorts the rows by this list, so the order stored here is the one it builds
    // next time.
    application->GroupOrder = std::move(order);
    application->VersionsChanged = true;
    application->Save();
}

void TNodeDBApplication::SortChildren()
{
    Children->SortNodes(CompareEditorNodes);
}

std::int32_t TNodeDBApplication::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction)
{
    // Changes made inside an update bracket, such as the moves in RebuildGroupNodes, must not be
    // stored, or a half-built order would overwrite the saved one. A handled change is not passed
    // to the base class.
    if (code == ncStructure && direction == ndUp && !(Tree && Tree->IsUpdating())) {
        StoreNodeStructure();
        return 1;
    }
    return TBaseNode::Notify(code, subject, param, direction);
}

bool TNodeDBApplication::CanAcceptChild(TBaseNode* dragged)
{
    // This hands the dragged node over to be dropped; the answer given while dragging comes from
    // AdjustAccept.
    return DropDefinitionNode(this, dragged);
}

void TNodeDBApplication::AdjustAccept(TBaseNode* dragged, bool& accept)
{
    DragOverDefinitionNode(this, dragged, accept);
}

bool TNodeDBApplication::CreateNew()
{
    IDefinitionsEditor* editor = FindDefinitionsEditor();
    TTableStrings* texts = editor ? editor->EditorTextList(0) : nullptr;
    if (!texts)
        return false;
    auto app = std::make_unique<TDefApplication>();
    const std::int32_t folder = Parent ? Parent->ID : 0;
    QString name;
    // The parent folder's ID decides the class and the first name: below folder 2 the application
    // gets Class 2 and the sub-application caption. Elsewhere the name stays empty and Class keeps
    // its default.
    if (folder == 1 || folder == 2) {
        name = VuskCore->GetTextInLanguage(folder == 1 ? NewApplicationCaption : NewSubApplicationCaption, texts->Language);
        app->Class = folder;
    }
    app->Caption = name;
    try {
        // Text and record are written under one savepoint, and Commit is reached only after both
        // succeeded and the node shows the application.
        db::TSavepoint savepoint(*SysDB->Database);
        if (!SaveLanguageText(*texts, app->FK_TextID, name) || !SysDB->Applications->WriteNewRecord(app.get()))
            return false;
        // The change to the list is handed over to be applied at commit, so the list does not
        // announce an application whose writing failed.
        TCommittedListChanges added;
        added.Replace(SysDB->Applications.get(), app->ID, app.get());
        TCommittedListChanges::ApplyWhenCommitted(*SysDB->Database, std::move(added));
        // The node shows the application before the list announces it: the editor's folders
        // then find it shown, instead of adding a node of their own and dropping this one.
        SetApplication(app.get());
        savepoint.Commit();
    } catch (const std::exception&) {
        // The node's reference is then the only one: letting go of it frees the application.
        if (application == app.get()) {
            app.release();
            SetApplication(nullptr);
        }
        return false;
    }
    // From here on the counted references keep the application alive; the unique_ptr must not free
    // it as well.
    app.release();
    if (Parent && Parent->Kind == EditorNodeKind::RootFolder)
        Parent->Children->SortNodes(CompareEditorNodes);
    MarkDefinitionsChanged(editor);
    return true;
}

void TNodeDBApplication::DeleteApplication(TBaseNode*, bool& deleted)
{
    deleted = false;
    if (!application)
        return;
    if (!ConfirmDeleteApplication(*application))
        return;
    // The delete frees the application's version entries before the lists tell their views, and
    // this node's view would read the one it shows: it lets go of it first.
    groups->Version = nullptr;
    version = nullptr;
    // The node's own reference keeps the application usable after the call. On failure the newest
    // version is selected again, which need not be the one shown before.
    deleted = SysDB->Applications->DeleteItem(application);
    if (deleted)
        MarkDefinitionsChanged(FindDefinitionsEditor());
    else
        SetVersion(application->Versions.GetLast());
}

void TNodeDBApplication::ExportClick(QAction*)
{
    if (application)
        TApplicationExport(*application).ExportApplication();
}

void TNodeDBApplication::ExportState(QAction* action)
{
    action->setEnabled(EditingInFirstLanguage());
}
