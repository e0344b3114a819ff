/*
 * Runs the section nodes that hold a server's forms and reports, and the local folder node.
 * SetHostNumber must come first, since the number selects the settings, the rights and the record
 * that the other methods use. LoadStructure finds the host's record and places pending records in
 * the order stored there; structure notifications later lead to SaveStructure, which writes the
 * child order back through EnsureRecord. Rights and visibility are read from the same record,
 * looked up anew at each call.
 */
#include "app/explorer/NodeHost.h"

#include "app/core/AclPropertiesDialog.h"
#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/NodeNodeBase.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/PendingRecords.h"
#include "app/explorer/RecordNodeIndex.h"
#include "app/explorer/VuskDirectory.h"
#include "app/explorer/VuskTreeView.h"
#include "client/NodesList.h"
#include "client/UserGroupsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "gfx/ResourceImages.h"

#include <QStringList>

namespace {

constexpr std::int32_t ServerKind = 1;
constexpr std::int32_t SectionKind = 20;
constexpr std::int32_t ReportsKind = 21;
constexpr std::int32_t WriteLevel = 10;
constexpr std::int32_t ArrangeLevel = 20;
constexpr std::uint32_t AclViewersGroup = 2000000021;
constexpr sys::WParam HostObjectKind = 4;
const QString StructureProperty = QStringLiteral("Structure");

// Kinds the sections offer in their "New" menus.
constexpr std::int32_t FormKind = 10;
constexpr std::int32_t NodeFolderKind = 12;
constexpr std::int32_t ReportKind = 13;
constexpr std::int32_t ExportDefKind = 14;

struct THostSettings {
    std::int32_t Number;
    std::int32_t Kind;
    std::int32_t CaptionTextID;
    std::vector<std::int32_t> Creatable;
    std::uint32_t Lowest;
    std::uint32_t Highest;
};

// Null for a number that is not in the table; SetHostNumber then leaves kind, caption, creatable
// kinds and ID range unchanged. Lowest and Highest are the inclusive range of record IDs that
// LoadStructure accepts.
const THostSettings* SettingsOf(std::int32_t number)
{
    static const THostSettings table[] = {
        {TNodeHost::SystemForms, SectionKind, 2033, {}, 1000, 4999},
        {TNodeHost::UserForms, SectionKind, 2000, {FormKind, NodeFolderKind, ExportDefKind}, 1000, 14999},
        {TNodeHost::SavedForms, SectionKind, 2038, {}, 1000, 14999},
        {TNodeHost::Reports, ReportsKind, 2001, {ReportKind}, 1000, 14999},
        {TNodeHost::Unplaced, SectionKind, 2030, {}, 0, 0},
    };
    for (const THostSettings& settings : table)
        if (settings.Number == number)
            return &settings;
    return nullptr;
}

bool KeepsOwnRecord(std::int32_t number)
{
    // Hosts numbered outside 100 to 998 get no record from EnsureRecord, so their child order is
    // not saved.
    return number >= 100 && number <= 998;
}

// Returns a reference so that the caller's increment is kept in the parent node. For other node
// types it refers to a shared dummy, set back to 0 at each call so that no count carries over.
int& InsertPositionOf(TBaseNode* node)
{
    static int none = 0;
    if (auto* host = dynamic_cast<TNodeHost*>(node))
        return host->InsertPosition;
    if (auto* member = dynamic_cast<TNodeNodeBase*>(node))
        return member->InsertPosition;
    none = 0;
    return none;
}

TNodesList* NodesOf(TVuskClient* session)
{
    return session && session->Tables ? session->Tables->Nodes.get() : nullptr;
}

} // namespace

TNodeHost::TNodeHost(TBaseNode* parent) : TBaseNode(parent)
{
    Kind = NodeKind;
    SetGlyph("TREEVIEW_FOLDERGR_C", ClosedState, 0);
}

TNodeHost::~TNodeHost()
{
    // The index must not keep a pointer to a freed node. There may be no active index at this
    // point.
    if (TRecordNodeIndex* index = TRecordNodeIndex::Active())
        index->Remove(this);
}

void TNodeHost::SetGlyph(const char* name, std::int32_t state, int size)
{
    // Size 0 means that the tree decides: 16 pixels for item size 0, otherwise 20, also without a
    // tree.
    if (size == 0)
        size = Tree && Tree->ItemSize() == 0 ? 16 : 20;
    Image = GetResourceImage(QLatin1String(name), size, size);
    SetState(state);
}

void TNodeHost::SetID(std::int32_t id)
{
    // Goes through the index, so that the node can still be found under its new number.
    TRecordNodeIndex::Renumber(this, id);
}

TVuskClient* TNodeHost::Session()
{
    // The session is looked up once and then kept. A failed search is not remembered, so a host
    // attached to its server later still finds it.
    if (session)
        return session;
    for (TBaseNode* up = Parent; up; up = up->Parent)
        if (up->Kind == ServerKind)
            if (auto* server = dynamic_cast<TNodeServer*>(up))
                return session = server->Session();
    return nullptr;
}

void TNodeHost::SetHostNumber(std::int32_t number)
{
    Data = number;
    // A host that already has an ID, such as that of its record, keeps it.
    if (ID == 0)
        SetID(number);
    if (const THostSettings* settings = SettingsOf(number)) {
        Kind = settings->Kind;
        SetCaptionTextID(settings->CaptionTextID);
        CreatableKinds.reset();
        for (std::int32_t kind : settings->Creatable)
            CreatableKinds.set(static_cast<std::size_t>(kind));
        LowestStructureID = settings->Lowest;
        HighestStructureID = settings->Highest;
        if (number == Unplaced)
            SetGlyph("TREEVIEW_CONNECT_L", 20, 20);
        else if (number != Reports)
            SetGlyph("TREEVIEW_FOLDERGR_C", ClosedState, 0);
        if (number == Reports)
            OnProperties = TNodeEvent(this, &TNodeHost::ShowProperties);
    }
    // Comes last because it changes the creatable kinds that the table has just set.
    ApplyRights();
}

void TNodeHost::ApplyRights()
{
    TVuskClient* client = Session();
    // Nothing can be created until the session is ready, so the rights have to be applied again
    // after that; RightsChangedCode does this.
    if (!client || !client->IsReady()) {
        CreatableKinds.reset();
        return;
    }
    if (!client->HasRight(ChangeRight))
        return;
    if (HostNumber() == Reports) {
        CreatableKinds.reset();
        CreatableKinds.set(ReportKind);
    } else if (HostNumber() == UserForms) {
        CreatableKinds.reset();
        for (std::int32_t kind : {FormKind, NodeFolderKind, ExportDefKind})
            CreatableKinds.set(static_cast<std::size_t>(kind));
    }
}

void TNodeHost::UpdateImage()
{
    if (Expanded)
        SetGlyph("TREEVIEW_FOLDERGR_O", OpenState, 0);
    else
        SetGlyph("TREEVIEW_FOLDERGR_C", ClosedState, 0);
}

void TNodeHost::ExpandedChanged()
{
    // The unplaced entries keep their own glyph until the user opens or closes them.
    if (HostNumber() != Unplaced || Expanded)
        UpdateImage();
}

// ---- the host's record ----

TNodeRecord* TNodeHost::FindHostRecord()
{
    TNodesList* nodes = NodesOf(Session());
    if (!nodes)
        return nullptr;
    // The same host number can occur under several sites, so below a site the record's parent must
    // be that site. Elsewhere a parent of 0 or 1 counts as the top level.
    const bool underSite = Parent && Parent->Kind == SiteKind;
    for (int i = 0; i < nodes->Count(); ++i) {
        TNodeRecord* record = nodes->NodeAt(i);
        if (record->Kind != NodeKind || record->RefID != static_cast<std::uint32_t>(HostNumber()))
            continue;
        if (underSite ? record->ParentID == static_cast<std::uint32_t>(Parent->ID)
                      : record->ParentID == 1 || record->ParentID == 0)
            return record;
    }
    return nullptr;
}

// Returns the host's record and creates it if needed. Null means that the host keeps no record,
// that there is no node list, or that the list refused the new record.
TNodeRecord* TNodeHost::EnsureRecord()
{
    if (!KeepsOwnRecord(HostNumber()))
        return nullptr;
    TNodesList* nodes = NodesOf(Session());
    if (!nodes)
        return nullptr;
    if (HostRecordID != 0)
        if (TNodeRecord* record = nodes->FindByID(HostRecordID))
            return record;
    auto record = std::make_unique<TNodeRecord>();
    // The ID is chosen in three steps: a known record ID is used again, a host number that another
    // record already has gives 0, and a free host number becomes the ID itself.
    if (HostRecordID != 0) {
        record->ID = HostRecordID;
    } else if (nodes->FindByID(HostNumber())) {
        record->ID = 0; // the server gives it a number
    } else {
        HostRecordID = HostNumber();
        record->ID = HostNumber();
    }
    record->ParentID = Parent && Parent->Kind == SiteKind ? static_cast<std::uint32_t>(Parent->ID) : 0;
    record->Kind = NodeKind;
    record->RefID = static_cast<std::uint32_t>(ID);
    HostRecordID = nodes->AddRecord(record.get());
    // The ID that AddRecord returned can differ from the one asked for, so the node takes it over.
    SetID(HostRecordID);
    // A record the list refused belongs to nobody: it goes, and the next call tries again.
    if (nodes->IndexOf(record.get()) < 0)
        return nullptr;
    // The list now holds the record, so the local pointer gives it up; otherwise it would be freed
    // on return.
    return record.release();
}

void TNodeHost::SaveStructure()
{
    TVuskClient* client = Session();
    // Sessions below level 10 may rearrange nothing on the server, so no record is created for
    // them either.
    if (!client || !client->IsReady() || client->GetSessionLevel() < WriteLevel)
        return;
    TNodeRecord* record = EnsureRecord();
    if (!record)
        return;
    record->Properties.SetValue(StructureProperty, QString::number(ID) + GetChildIDList(this));
    // Tables needs no test here: EnsureRecord returns a record only when the session has its
    // tables and node list.
    client->Tables->Nodes->UpdateRecord(record);
}

// Restores the saved child order. Without a record the host falls back to its own number as ID and
// places nothing, so the pending records stay for others.
void TNodeHost::LoadStructure(TPendingRecords& pending)
{
    TNodeRecord* record = FindHostRecord();
    HostRecordID = record ? record->ID : 0;
    SetID(record ? record->ID : HostNumber());
    if (!record)
        return;
    // Taken before the list is read, because SaveStructure starts that list with the host's own
    // ID.
    pending.Take(record);
    InsertPosition = 0;
    const QStringList items = (record->Properties.Values(StructureProperty) + QLatin1Char(',')).split(QLatin1Char(','));
    for (const QString& item : items) {
        const std::int64_t value = item.toLongLong();
        // Text that is no number converts to 0. With the range 1000 to 14999, the list
        // "101,1005,,x" therefore leaves just 1005.
        if (value < LowestStructureID || value > HighestStructureID)
            continue;
        TNodeRecord* placed = pending.Find(static_cast<std::int32_t>(value));
        // An ID with no pending record is skipped, which covers a node that was deleted and one
        // that the list names twice.
        if (!placed)
            continue;
        pending.Take(placed);
        TNodeNodeBase* node = TNodeNodeBase::CreateForRecord(this, placed);
        if (!node)
            continue;
        TBaseNode* parent = node->Parent;
        // The new node may hang below a folder instead of this host, so the position is the one
        // kept by its actual parent.
        int& position = InsertPositionOf(parent);
        if (position < parent->Children->Count()) {
            TBaseNode* there = parent->Children->GetNode(position);
            // With position 1 and the new node at index 3, it is moved to the node at index 1, and
            // the next one is placed at 2.
            if (there != node)
                node->MoveNode(there, TVuskTreeView::amInsert);
            ++position;
        }
        // The node's own children are placed from the start.
        node->InsertPosition = 0;
    }
}

void TNodeHost::RemoveIfEmpty(TNodeHost* host)
{
    // Applies to the unplaced and saved forms hosts, and only once they have no children; null is
    // accepted. The host is deleted, so the caller must not use the pointer afterwards.
    if (!host || (host->ID != Unplaced && host->ID != SavedForms) || host->Children->Count() != 0)
        return;
    TBaseNode* parent = host->Parent;
    if (parent) {
        // Taken out before the parent is told, so that a structure saved in response no longer
        // contains this host.
        parent->Children->Extract(host);
        parent->Notify(ncStructure, parent, 0, ndUp);
    }
    delete host;
}

// ---- rights ----

bool TNodeHost::CanDo(std::int32_t action)
{
    // The base class can refuse an action, but its consent is still subject to the checks below.
    // Without a session those checks are skipped and the action is allowed.
    if (!TBaseNode::CanDo(action))
        return false;
    TVuskClient* client = Session();
    if (!client)
        return true;
    switch (action) {
    case actCreate:
    case actAcceptDrop:
    case actDrag: return client->GetSessionLevel() >= ArrangeLevel;
    case actProperties: {
        // A host without a record has no rights to show, so its properties are not offered.
        const TNodeRecord* record = FindHostRecord();
        return record && client->HasNodeRight(record, TVuskClient::NodeAclRight);
    }
    case actShowAclId:
        return !client->Session || !client->Tables ||
               client->Tables->UserGroups->IsUserInGroup(client->Session->UserID, AclViewersGroup, 0);
    default: return true;
    }
}

void TNodeHost::AdjustAccept(TBaseNode* dragged, bool& accept)
{
    // Refused unless proven otherwise: the dragged node must be a TNodeNodeBase from the same
    // session, and the saved forms host takes nothing.
    accept = false;
    if (HostNumber() == SavedForms)
        return;
    if (auto* member = dynamic_cast<TNodeNodeBase*>(dragged))
        accept = member->GetHostSession() == Session();
}

std::int32_t TNodeHost::ShowAclId()
{
    const TNodeRecord* record = FindHostRecord();
    return record ? static_cast<std::int32_t>(record->AclID) : 0;
}

bool TNodeHost::IsVisible()
{
    const TNodeRecord* record = FindHostRecord();
    // Session() cannot be null here, because FindHostRecord finds a record only through a session.
    // AclID 0 means no restriction, and the node's own Visible flag decides.
    if (record && record->AclID != 0)
        return Session()->HasNodeRight(record, TVuskClient::NodeReadRight);
    return Visible;
}

std::int32_t TNodeHost::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction)
{
    switch (code) {
    case ncCollapsed:
    case ncExpanded:
        if (subject == this)
            UpdateImage();
        break;
    case ncStructure:
        // A change with a nonzero param from a node below this host is not saved. Either way the
        // notification ends here and does not reach the base class.
        if (param == 0 || !(subject && subject->HasAncestor(this)))
            SaveStructure();
        return 1;
    case TNodeNodeBase::RightsChangedCode:
        // The host's own creatable kinds are updated before its children hear of the change.
        ApplyRights();
        NotifyChildren(code, subject, param);
        return 1;
    // The question has a side effect: EnsureRecord creates the record if the host has none yet.
    case TNodeNodeBase::IsStoredCode: return EnsureRecord() ? 1 : 0;
    default: break;
    }
    return TBaseNode::Notify(code, subject, param, direction);
}

void TNodeHost::ShowProperties()
{
    // Without a record there is nothing to edit, and no dialog appears.
    if (TNodeRecord* record = FindHostRecord())
        ShowAclPropertiesDialog(Session(), HostObjectKind, record);
}

// ---- local folder ----

TNodeFolder::TNodeFolder(TBaseNode* parent) : TBaseNode(parent)
{
    Kind = NodeKind;
    SetCaptionTextID(NewFolderTextID);
    // Inside a constructor this call runs the version of this class, even for a derived object.
    UpdateImage();
}

void TNodeFolder::UpdateImage()
{
    const int size = Tree && Tree->ItemSize() == 0 ? 16 : 20;
    Image = GetResourceImage(QLatin1String(Expanded ? "TREEVIEW_FOLDERY_O" : "TREEVIEW_FOLDERY_C"), size, size);
    SetState(Expanded ? FolderOpenState : FolderClosedState);
}

std::int32_t TNodeFolder::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction)
{
    // Only the folder's own opening or closing changes its picture; the same codes from nodes
    // below it just pass on to the base class.
    if ((code == ncCollapsed || code == ncExpanded) && subject == this)
        ExpandedChanged();
    return TBaseNode::Notify(code, subject, param, direction);
}
