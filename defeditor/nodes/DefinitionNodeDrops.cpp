/*
 * Decides where a dragged tree node may go and carries out the drop. DragOverDefinitionNode only
 * sets acceptance and cursor, while DropDefinitionNode checks its nodes again and then reparents,
 * links, moves or changes an application's class. Existing records are changed in memory first,
 * saved, and put back when the save is refused; links are new records in the target application.
 * The result of a drop tells the tree whether to move the dragged node, so a link that was stored
 * still gives false.
 */
#include "defeditor/nodes/DefinitionNodeDrops.h"

#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/model/EditorLookups.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/EditorOfTree.h"
#include "defeditor/nodes/NodeDBAppGroup.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"
#include "localdb/VersionsList.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/ui/DragManager.h"

#include <QCursor>

namespace {

constexpr std::uint16_t SubApplicationLinkType = 4;

TNodeDBApplication* EditorApplicationOf(TBaseNode* node)
{
    return dynamic_cast<TNodeDBApplication*>(ApplicationNodeOf(node));
}

TDefAppGroup* DraggedRecord(TBaseNode* dragged)
{
    auto* group = dynamic_cast<TNodeDBAppGroup*>(dragged);
    return group ? group->CurrentRecord() : nullptr;
}

// The fields a drop may change, put back when the database refuses the change.
struct TGroupPlace {
    // Copies the values but keeps only a reference to the record, so it must be made before the
    // first change and may not outlive the record.
    explicit TGroupPlace(TDefAppGroup& record)
        : record(record), appID(record.FK_AppID), parentID(record.ParentID), begin(record.VersionBegin),
          end(record.VersionEnd), groupAppID(record.Group ? record.Group->FK_AppID : 0)
    {
    }
    // Const because it alters the record it refers to, not the stored values. The group definition
    // gets its application back even if it was not changed, which does no harm.
    void Restore() const
    {
        record.SetAppID(appID);
        record.ParentID = parentID;
        record.VersionBegin = begin;
        record.VersionEnd = end;
        if (record.Group)
            record.Group->SetAppID(groupAppID);
    }

    TDefAppGroup& record;
    std::int32_t appID;
    std::int32_t parentID;
    std::uint32_t begin;
    std::uint32_t end;
    // 0 when the record has no group definition; Restore does not use it then.
    std::int32_t groupAppID;
};

// Saves the group (and its group definition when asked) in one savepoint; on a refusal nothing
// stays changed, in the file or in the records.
bool SaveGroupPlace(const TGroupPlace& before, bool withDefinition)
{
    TDefAppGroup& record = before.record;
    bool saved = false;
    try {
        db::TSavepoint savepoint(*SysDB->Database);
        // The definition is saved only after the application group was accepted, and a record
        // without a definition counts as saved.
        saved = SysDB->AppGroups->SaveItem(&record) &&
                (!withDefinition || !record.Group || SysDB->Groups->SaveItem(record.Group));
        if (saved)
            savepoint.Commit();
    } catch (const std::exception&) {
        // Commit can throw after both saves succeeded, so the flag has to be taken back here or
        // the records would keep values the file does not have.
        saved = false;
    }
    // Runs after the savepoint has gone out of scope, so file and memory both end up at the old
    // state.
    if (!saved)
        before.Restore();
    return saved;
}

// The parent a group takes from the node it is dropped on: a group or folder names its
// OriginalID, an application its top.
std::int32_t ParentIDOf(TBaseNode* target)
{
    return dynamic_cast<TNodeDBAppGroup*>(target) ? target->ID : 0;
}

bool ReparentWithinApplication(TBaseNode* dragged, TBaseNode* target)
{
    // The node already hangs there: the drop is agreed to without a write or a changed mark.
    if (target == dragged->Parent)
        return true;
    TDefAppGroup* record = DraggedRecord(dragged);
    if (!record)
        return false;
    // Only ParentID changes here. Application and version range stay, so the group definition need
    // not be saved with it.
    const TGroupPlace before(*record);
    record->ParentID = ParentIDOf(target);
    if (!SaveGroupPlace(before, false))
        return false;
    MarkDefinitionsChanged(FindDefinitionsEditor());
    return true;
}

// A new application group in the target application at its selected version, added alone; the
// target shows it at once.
bool AddToApplication(TNodeDBApplication& application, TDefAppGroup* record)
{
    // The record is given up to this function whatever the outcome: the list takes it, or it is
    // released here. Callers must not use it after the call.
    const bool added = SysDB->AppGroups->AddItem(record);
    if (!added) {
        record->Release();
        return false;
    }
    // The new record has no node yet. The rebuild makes one from the records, and the structure is
    // stored after that so that it includes the new node.
    application.RebuildGroupNodes();
    application.StoreNodeStructure();
    MarkDefinitionsChanged(FindDefinitionsEditor());
    return true;
}

TDefAppGroup* NewGroupAt(TNodeDBApplication& application)
{
    // The application and its selected version are used unchecked, so every caller tests both for
    // null first.
    const TDefApplication& app = *application.Application();
    const std::uint32_t version = application.SelectedVersion()->Version;
    auto* record = new TDefAppGroup;
    record->SetAppID(app.ID);
    record->VersionBegin = version;
    record->VersionEnd = NextVersionEnd(app.Versions, version);
    return record;
}

bool LinkApplication(TNodeDBApplication& target, const TDefApplication& linked)
{
    if (!target.Application() || !target.SelectedVersion())
        return false;
    TDefAppGroup* record = NewGroupAt(target);
    record->Type = SubApplicationLinkType;
    // For a link to an application this field holds the AT of that application, not a group id;
    // TNodeDBAppGroup::UpdateCaption looks the application up by it.
    record->FK_GroupID = linked.AT;
    // With 1 the link's caption shows no version in brackets.
    record->GroupVersion = 1;
    AddToApplication(target, record);
    // The dragged application stays where it is.
    return false;
}

bool MoveApplicationToFolder(TNodeDBRootFolder& folder, TDefApplication& app)
{
    // Class 0 means the folder stands for no application class, so there is nothing to assign.
    if (folder.ApplicationClass == 0)
        return false;
    // Already in this class: the tree may move the node, and no save is needed.
    if (app.Class == folder.ApplicationClass)
        return true;
    const std::int32_t previous = app.Class;
    app.Class = folder.ApplicationClass;
    if (!SysDB->Applications->SaveItem(&app)) {
        // The record is shared with the rest of the editor, so a refused class may not stay in it.
        app.Class = previous;
        return false;
    }
    MarkDefinitionsChanged(FindDefinitionsEditor());
    return true;
}

} // namespace

void DragOverDefinitionNode(TBaseNode* target, TBaseNode* dragged, bool& accept)
{
    // Moving is the default cursor; only an application over another application changes it below.
    ui::DragManager::SetCursor(Qt::DragMoveCursor);
    if (!target || !dragged)
        return;
    if (dragged->Kind == EditorNodeKind::Group) {
        // A refusal the tree has already made stands. From here on a group has to earn its
        // acceptance again.
        if (!accept)
            return;
        accept = false;
        TNodeDBApplication* application = EditorApplicationOf(target);
        const TDefAppGroup* record = DraggedRecord(dragged);
        if (!application || !record)
            return;
        if (const TVersionEntry* selected = application->SelectedVersion()) {
            // Looks for a record in the target that uses the same group definition at the selected
            // version. If group 12 is there for versions 3 to 5, another group 12 is taken at
            // version 4 but free at version 6.
            const TListAppGroups& groups = *application->GroupsView();
            bool taken = false;
            for (int i = 0; i < groups.Count() && !taken; ++i) {
                const TDefAppGroup* other = groups.GetItem(i);
                taken = other->FK_GroupID == record->FK_GroupID && other->IsForVersion(selected->Version);
            }
            if (!taken) {
                accept = true;
                return;
            }
        }
        // The definition is already present, or no version is selected: then only a rearrangement
        // within the same application is left.
        accept = ApplicationAncestor(dragged) == application;
        return;
    }
    if (dragged->Kind == EditorNodeKind::Application) {
        if (target->Kind == EditorNodeKind::RootFolder) {
            accept = target->CreatableKinds.test(EditorNodeKind::Application);
        } else if (target->Kind == EditorNodeKind::Application) {
            // Dropping an application on another one makes a link and leaves the dragged one in
            // place, hence the copy cursor.
            accept = true;
            ui::DragManager::SetCursor(Qt::DragCopyCursor);
        }
    }
}

bool DropDefinitionNode(TBaseNode* target, TBaseNode* dragged)
{
    if (!target || !dragged)
        return false;
    if (dragged->Kind == EditorNodeKind::Group || dragged->Kind == EditorNodeKind::Folder) {
        IDefinitionsEditor* editor = FindDefinitionsEditor();
        TNodeDBApplication* application = EditorApplicationOf(target);
        const TDefAppGroup* record = DraggedRecord(dragged);
        if (!editor || !application || !application->Application() || !record)
            return false;
        // The record's own application decides, not the position in the tree: the user is asked
        // only when the drop crosses into another application.
        if (record->FK_AppID != application->Application()->ID) {
            switch (editor->ChooseAfterDrop(QCursor::pos())) {
            case IDefinitionsEditor::TAfterDrop::Link: return LinkAppGroupToApplication(dragged, target);
            case IDefinitionsEditor::TAfterDrop::Move: return MoveAppGroupToApplication(dragged, target);
            case IDefinitionsEditor::TAfterDrop::None: return false;
            }
            return false;
        }
        return ReparentWithinApplication(dragged, target);
    }
    auto* draggedApplication = dynamic_cast<TNodeDBApplication*>(dragged);
    if (!draggedApplication || !draggedApplication->Application())
        return false;
    // The result is false even when the link was stored, since the dragged application keeps its
    // place.
    if (auto* application = dynamic_cast<TNodeDBApplication*>(target))
        return LinkApplication(*application, *draggedApplication->Application());
    if (auto* folder = dynamic_cast<TNodeDBRootFolder*>(target))
        return MoveApplicationToFolder(*folder, *draggedApplication->Application());
    return false;
}

bool LinkAppGroupToApplication(TBaseNode* dragged, TBaseNode* target)
{
    TNodeDBApplication* application = EditorApplicationOf(target);
    const TDefAppGroup* source = DraggedRecord(dragged);
    if (!application || !application->Application() || !application->SelectedVersion() || !source)
        return false;
    const TNodeDBApplication* sourceApplication = dynamic_cast<TNodeDBApplication*>(ApplicationAncestor(dragged));
    TDefAppGroup* record = NewGroupAt(*application);
    record->OriginalID = source->OriginalID;
    record->FK_GroupID = source->FK_GroupID;
    // A version other than 0 marks the group as borrowed: its node gets an arrow, and a later move
    // leaves the definition with its owner. It is the version selected in the source application,
    // for instance 4, or 0 when none can be found.
    record->GroupVersion = sourceApplication && sourceApplication->SelectedVersion()
                               ? static_cast<std::int32_t>(sourceApplication->SelectedVersion()->Version)
                               : 0;
    // Both records now refer to the same definition; no copy of it is made.
    record->SetGroup(source->Group);
    record->Type = source->Type;
    // Only the fields that matter for the source's type are carried over; the rest keep the values
    // of a new record.
    if (source->Type == 5)
        record->SegmentOffset = source->SegmentOffset;
    if (source->Type == 0) {
        record->Offset = source->Offset;
        record->ParCount = source->ParCount;
        record->MaxCount = source->MaxCount;
    }
    record->FK_TextID = 2;
    record->DefaultLabelTextID = 2;
    record->DefaultLabel = source->DefaultLabel;
    // Dropped on a group or folder, the link goes below it; on the application or a node of
    // another kind it goes to the top, parent 0.
    record->ParentID = target->Kind == EditorNodeKind::Group || target->Kind == EditorNodeKind::Folder ? target->ID : 0;
    // The dragged group stays in its own application; the link shows as a node of its own.
    AddToApplication(*application, record);
    return false;
}

bool MoveAppGroupToApplication(TBaseNode* dragged, TBaseNode* target)
{
    TNodeDBApplication* application = EditorApplicationOf(target);
    TDefAppGroup* record = DraggedRecord(dragged);
    if (!application || !application->Application() || !record)
        return false;
    const TDefApplication& app = *application->Application();
    // This function can be called directly, so a move that turns out to stay within one
    // application is handled as a plain reparenting.
    if (record->FK_AppID == app.ID)
        return ReparentWithinApplication(dragged, target);
    const TVersionEntry* selected = application->SelectedVersion();
    if (!selected)
        return false;
    // Everything below up to the save changes shared records, so the old values have to be taken
    // here.
    const TGroupPlace before(*record);
    record->SetAppID(app.ID);
    record->VersionBegin = selected->Version;
    record->VersionEnd = NextVersionEnd(app.Versions, selected->Version);
    record->ParentID = ParentIDOf(target);
    // GroupVersion 0 means the definition belongs to this record's application and moves with it.
    // A borrowed group, say with GroupVersion 4, moves alone and the definition keeps its
    // application.
    const bool takesDefinition = record->GroupVersion == 0 && record->Group;
    if (takesDefinition)
        record->Group->SetAppID(app.ID);
    if (!SaveGroupPlace(before, takesDefinition))
        return false;
    // The record's range now starts at the target's selected version. A node still at its old
    // version might find no record for it, and would then be hidden and captioned as NULL.
    if (auto* group = dynamic_cast<TNodeDBAppGroup*>(dragged))
        group->SetVersion(selected->Version);
    MarkDefinitionsChanged(FindDefinitionsEditor());
    return true;
}
