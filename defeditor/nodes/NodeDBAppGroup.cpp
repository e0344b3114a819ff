/*
 * Shows the records of one application group, each for its own range of versions, as a single tree
 * node. AddRecord collects and holds them, SelectCurrent picks the one for the node's version, and
 * caption, visibility, arrow and commands follow from that choice. CreateNew stores a new group or
 * folder first and adds its record to the node only on success. Node drops are passed to
 * DropDefinitionNode and alarm drops to CopyAlarmRows, while renaming writes to the definition or,
 * without one, to the record.
 */
#include "defeditor/nodes/NodeDBAppGroup.h"

#include "app/core/CoreFormatting.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "defeditor/model/AppGroupDeletion.h"
#include "defeditor/model/CommittedListChanges.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/model/EditorLookups.h"
#include "defeditor/model/GroupIDAllocation.h"
#include "defeditor/nodes/AlarmDropCopies.h"
#include "defeditor/nodes/DefinitionNodeDrops.h"
#include "defeditor/model/AppGroupExport.h"
#include "defeditor/nodes/ExportLanguage.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/EditorOfTree.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/SysDB.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"

#include <QAction>
#include <QPainter>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>

namespace {

constexpr std::int32_t NewGroupCaption = 2832;
constexpr std::int32_t NewFolderCaption = 2831;
constexpr std::int32_t NewGroupNotStoredText = 98000;
constexpr std::uint16_t GroupType = 0;
constexpr std::uint16_t FolderType = 1;
constexpr std::uint16_t LinkType = 4;
constexpr std::uint16_t SegmentFunctionType = 5;

// Records of these types take their caption from a group definition; folders have a text of their
// own and links use the application's caption.
bool OwnsGroupDefinition(std::uint16_t type)
{
    return type == GroupType || type == SegmentFunctionType;
}

// The editor may be working in another language than the database, so its list goes first. Callers
// test the result for null.
TTableStrings* CaptionTextList(IDefinitionsEditor* editor)
{
    return editor ? editor->CurrentTextList() : SysDB->Texts.get();
}

} // namespace

TNodeDBAppGroup::TNodeDBAppGroup(TBaseNode* parent) : TBaseNode(parent)
{
    const TBaseNode* application = ApplicationAncestor(this);
    // Decided once, at construction: groups below a device, or in a read-only database, get no
    // delete, rename or creation below them. Export is added either way.
    editable = application && application->Kind == EditorNodeKind::Application && !SysDB->ReadOnly;
    if (editable) {
        CreatableKinds.set(EditorNodeKind::Group);
        CreatableKinds.set(EditorNodeKind::Folder);
        OnDelete = TNodeDeleteEvent(this, &TNodeDBAppGroup::DeleteGroup);
        OnRename = TNodeRenameEvent(this, &TNodeDBAppGroup::RenameGroup);
    }
    NewMenuCommand(EditorExportCommand, EditorExportCaption, TCommandEvent(this, &TNodeDBAppGroup::ExportMenuClick),
                   TCommandEvent(this, &TNodeDBAppGroup::ExportMenuState));
}

TNodeDBAppGroup::~TNodeDBAppGroup()
{
    SetRecord(nullptr);
}

void TNodeDBAppGroup::TakeLookOf(const TDefAppGroup& first)
{
    // Called for the first record only, so that one fixes the node's ID, kind and image for all
    // versions. The ID is the OriginalID, which child records store as their ParentID.
    SetID(first.OriginalID);
    switch (first.Type) {
    case GroupType:
    case SegmentFunctionType:
        Kind = EditorNodeKind::Group;
        Image = GetResourceImage(QStringLiteral("TREEVIEW_TABLE"), 20, 20);
        SetState(200);
        break;
    case FolderType:
        Kind = EditorNodeKind::Folder;
        Image = GetResourceImage(QStringLiteral("TREEVIEW_FOLDERY_C"), 20, 20);
        SetState(160);
        break;
    case LinkType:
        Kind = EditorNodeKind::SubApplicationLink;
        Image = GetResourceImage(QStringLiteral("TREEVIEW_TERMINAL_ON"), 20, 20);
        SetState(80);
        // Takes back what the constructor allowed: nothing can be created below a link, and it
        // cannot be renamed here.
        CreatableKinds.reset();
        OnRename = TNodeRenameEvent();
        break;
    default: break;
    }
}

void TNodeDBAppGroup::AddRecord(TDefAppGroup* record)
{
    // A record already held is skipped, so each one has exactly one AddRef to match the one
    // Release in SetRecord.
    if (record && std::find(records.begin(), records.end(), record) == records.end()) {
        record->AddRef();
        if (records.empty())
            TakeLookOf(*record);
        records.push_back(record);
    }
    // Done for null and repeated records too, which makes such a call a plain refresh.
    SelectCurrent();
    UpdateCaption();
}

void TNodeDBAppGroup::SetRecord(TDefAppGroup* record)
{
    // A record is added to those held, not put in their place; only null empties the node.
    if (record) {
        AddRecord(record);
        return;
    }
    // The node forgets its records before the first Release, so it never points at one that a
    // release has freed.
    const auto held = std::move(records);
    records.clear();
    current = nullptr;
    for (TDefAppGroup* each : held)
        each->Release();
}

void TNodeDBAppGroup::SelectCurrent()
{
    // The first match wins if ranges overlap. With records for 1 to 3 and 4 to 9, version 5 picks
    // the second; version 12 picks none and leaves current null.
    const auto found = std::find_if(records.begin(), records.end(),
                                    [this](const TDefAppGroup* r) { return r->IsForVersion(version); });
    current = found != records.end() ? *found : nullptr;
}

void TNodeDBAppGroup::SetVersion(std::uint32_t value)
{
    if (value == version)
        return;
    version = value;
    SelectCurrent();
    UpdateCaption();
}

void TNodeDBAppGroup::UpdateCaption()
{
    if (!current) {
        // Node 12 without a record for the version reads "12 - NULL".
        SetCaption(QString::number(ID) + QStringLiteral(" - NULL"));
        return;
    }
    switch (current->Type) {
    case GroupType:
    case SegmentFunctionType:
        SetCaption(current->Group ? current->Group->Caption : QStringLiteral("!Spook groep?!"));
        break;
    case FolderType:
        // Captions are set while the tree is built, so this only asks for an editor that is
        // already open; FindDefinitionsEditor could open one in the middle of that.
        if (TTableStrings* texts = CaptionTextList(OpenDefinitionsEditor()))
            SetCaption(LookupText(*texts, current->FK_TextID));
        break;
    case LinkType: {
        // The low 16 bits are the linked application's AT: 65548 gives 12.
        QString caption = SysDB->Applications->FindByAT(static_cast<std::uint16_t>(current->FK_GroupID & 0xFFFF))->Caption;
        if (current->GroupVersion != 1 && current->GroupVersion != 2)
            caption += QStringLiteral(" [") + FormatVersion(current->GroupVersion) + QStringLiteral("]");
        SetCaption(caption);
        break;
    }
    default: break;
    }
}

bool TNodeDBAppGroup::IsVisible()
{
    // A node being created has no record yet and would be hidden without the exception for the
    // tree's creating state.
    if (current && current->IsForVersion(version))
        return true;
    return Tree && (Tree->BusyFlags() & TVuskTreeView::BusyCreating) != 0;
}

bool TNodeDBAppGroup::CanAcceptChild(TBaseNode* dragged)
{
    // More than a question: this carries out the drop, with its menu and saves, and the answer
    // tells the tree whether to move the node.
    return DropDefinitionNode(this, dragged);
}

void TNodeDBAppGroup::AdjustAccept(TBaseNode* dragged, bool& accept)
{
    DragOverDefinitionNode(this, dragged, accept);
}

bool TNodeDBAppGroup::DropObject(void* dragObject)
{
    const TDefAlarm* dragged = DraggedAlarm(dragObject);
    // Copying an alarm into the group it came from would only double it.
    if (!dragged || !current || dragged->FK_GroupID == current->FK_GroupID)
        return false;
    const std::int32_t appID = dragged->FK_AppID;
    const std::int32_t groupID = dragged->FK_GroupID;
    const std::uint16_t code = dragged->AlarmCode;
    // All rows with the dragged alarm's application, group and code are copied, so its other
    // version ranges come along. The copies belong to this group and to application 0.
    return CopyAlarmRows(
        FindDefinitionsEditor(),
        [&](const TDefAlarm& a) { return a.FK_AppID == appID && a.FK_GroupID == groupID && a.AlarmCode == code; }, 0,
        current->FK_GroupID);
}

void TNodeDBAppGroup::DragOverObject(void* dragObject, bool& accept)
{
    accept = DraggedAlarm(dragObject) != nullptr;
}

bool TNodeDBAppGroup::CreateNew()
{
    auto* application = dynamic_cast<TNodeDBApplication*>(ApplicationAncestor(this));
    IDefinitionsEditor* editor = FindDefinitionsEditor();
    // The steps below and CreateGroup use the application, the editor and the selected version
    // without further checks.
    if (!application || !editor || !application->Application() || !application->SelectedVersion() ||
        application->Application()->Versions.Count() == 0)
        return false;
    if (Kind != EditorNodeKind::Group && Kind != EditorNodeKind::Folder)
        return false;
    // The caption has to be set before the record is stored, because CreateGroup and CreateFolder
    // write it as the new text.
    SetCaptionTextID(Kind == EditorNodeKind::Group ? NewGroupCaption : NewFolderCaption);
    auto* record = new TDefAppGroup;
    record->AddRef();
    // Gives back the reference taken above on every way out. After success the node holds one of
    // its own from AddRecord.
    struct TGiveBack {
        TDefAppGroup* record;
        ~TGiveBack() { record->Release(); }
    } giveBack{record};
    TDefApplication& app = *application->Application();
    const std::uint32_t selected = application->SelectedVersion()->Version;
    // Below a group as below a folder: the parent's OriginalID, as a drop there stores it, so the
    // next rebuild puts the node where the user made it.
    record->ParentID = dynamic_cast<TNodeDBAppGroup*>(Parent) ? Parent->ID : 0;
    record->SetAppID(app.ID);
    record->VersionBegin = selected;
    record->VersionEnd = NextVersionEnd(app.Versions, selected);
    const bool stored = Kind == EditorNodeKind::Group ? CreateGroup(*record) : CreateFolder(*record);
    if (!stored)
        return false;
    // RenameGroup compares against this caption to tell whether the user changed anything.
    record->Caption = Caption;
    // Set directly instead of through SetVersion, as AddRecord selects the record and updates the
    // caption right after; the version must be in place by then.
    version = selected;
    AddRecord(record);
    // Groups and folders sort ahead of the alarms node, so the new node is placed relative to it
    // when they are siblings.
    if (TBaseNode* alarms = application->AlarmsNode(); alarms && alarms->Parent == Parent)
        MoveNode(alarms, TVuskTreeView::amInsert);
    if (Tree)
        Tree->EditNewCaption = true;
    return true;
}

// The group definition and its application group go in one savepoint: a failure leaves neither,
// spends no group id on a row that stays, and is said.
bool TNodeDBAppGroup::CreateGroup(TDefAppGroup& record)
{
    IDefinitionsEditor* editor = FindDefinitionsEditor();
    TTableStrings* texts = CaptionTextList(editor);
    TCommittedListChanges added;
    // Kept because allocating an id may advance the editor's counter, which the savepoint does not
    // cover.
    const std::int32_t lastGroupID = editor->LastGroupID;
    QString failure;
    try {
        db::TSavepoint savepoint(*SysDB->Database);
        auto group = std::make_unique<TDefGroup>();
        group->SetGroupID(AllocateGroupID(editor));
        group->SetAppID(record.FK_AppID);
        // The text goes first so that the definition is written with its FK_TextID, and the
        // definition goes before the application group, which needs its ID.
        if (!texts || !SaveLanguageText(*texts, group->FK_TextID, Caption) ||
            !SysDB->Groups->WriteNewRecord(group.get()))
            throw std::runtime_error(CoreText(NewGroupNotStoredText).toStdString());
        group->Caption = Caption;
        record.FK_GroupID = group->ID;
        record.Type = GroupType;
        record.SetGroup(group.get());
        added.Replace(SysDB->Groups.get(), group->ID, group.get());
        // Let go only once the change list has the pointer; until then a throw still frees the
        // definition.
        group.release();
        if (!SysDB->AppGroups->WriteNewRecord(&record))
            throw std::runtime_error(CoreText(NewGroupNotStoredText).toStdString());
        added.Replace(SysDB->AppGroups.get(), record.ID, &record);
        TCommittedListChanges::ApplyWhenCommitted(*SysDB->Database, std::move(added));
        savepoint.Commit();
    } catch (const std::exception& error) {
        // Only kept here and shown below, so the savepoint is closed before the message box waits
        // for the user.
        failure = QString::fromStdString(error.what());
    }
    MarkDefinitionsChanged(editor);
    if (failure.isEmpty())
        return true;
    editor->LastGroupID = lastGroupID;
    // The record must not go on referring to a definition that was not stored.
    record.SetGroup(nullptr);
    ShowErrorBox(failure);
    return false;
}

bool TNodeDBAppGroup::CreateFolder(TDefAppGroup& record)
{
    TTableStrings* texts = CaptionTextList(FindDefinitionsEditor());
    record.Type = FolderType;
    try {
        db::TSavepoint savepoint(*SysDB->Database);
        // A folder has no group definition, so its caption's text id sits in the application group
        // record itself. Leaving here or through the catch abandons the savepoint, text included,
        // and unlike CreateGroup shows no message.
        if (!texts || !SaveLanguageText(*texts, record.FK_TextID, Caption) || !SysDB->AppGroups->WriteNewRecord(&record))
            return false;
        TCommittedListChanges added;
        added.Replace(SysDB->AppGroups.get(), record.ID, &record);
        TCommittedListChanges::ApplyWhenCommitted(*SysDB->Database, std::move(added));
        savepoint.Commit();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TNodeDBAppGroup::DeleteGroup(TBaseNode*, bool& allowed)
{
    IDefinitionsEditor* editor = FindDefinitionsEditor();
    // Replaces whatever the caller put in allowed: without an editor or a record for the current
    // version the node stays.
    allowed = editor && current && ConfirmDeleteAppGroup(editor, current, nullptr);
    if (allowed)
        MarkDefinitionsChanged(editor);
}

void TNodeDBAppGroup::RenameGroup(TBaseNode*, QString& text)
{
    if (!current || text.isEmpty() || text == current->Caption)
        return;
    IDefinitionsEditor* editor = FindDefinitionsEditor();
    TTableStrings* texts = CaptionTextList(editor);
    if (!texts)
        return;
    current->Caption = text;
    // The name of a group belongs to its definition, so other records that share the definition,
    // such as links, take the new name too.
    if (TDefGroup* group = current->Group) {
        if (SaveLanguageText(*texts, group->FK_TextID, text)) {
            group->Save();
            // The definition's caption is in the database's language. Renaming while the editor
            // works in another language stores the text but leaves that caption alone.
            if (texts->Language == SysDB->LanguageID)
                group->Caption = text;
        }
    } else if (SaveLanguageText(*texts, current->FK_TextID, text)) {
        current->Save();
    }
    MarkDefinitionsChanged(editor);
}

void TNodeDBAppGroup::DrawExtras(QPainter& canvas, QRect& glyph, QRect& row)
{
    if (!current || row.width() < 21)
        return;
    const bool link = current->Type == LinkType;
    // A GroupVersion other than 0 marks a definition taken from another application, as
    // LinkAppGroupToApplication sets it. Such groups carry the same arrow as links to
    // applications.
    const bool borrowed = OwnsGroupDefinition(current->Type) && current->GroupVersion != 0 && Item && !Item->isHidden();
    if (!link && !borrowed)
        return;
    const int size = Tree ? Tree->GlyphSize() : 16;
    if (const QImage* arrow = GetResourceImage(QStringLiteral("TREEVIEW_ARROW"), size, size))
        canvas.drawImage(QRect(glyph.topLeft(), QSize(size, size)), *arrow);
}

void TNodeDBAppGroup::ExportMenuClick(QAction*)
{
    // Checked again although the menu item is disabled in this case, since a record without a
    // definition has nothing to export.
    if (current && current->Group)
        ExportGroup(*current->Group, Caption);
}

void TNodeDBAppGroup::ExportMenuState(QAction* action)
{
    // Both conditions are read anew for each call, as the current record changes with the version.
    action->setEnabled(current && current->Group && EditingInFirstLanguage());
}
