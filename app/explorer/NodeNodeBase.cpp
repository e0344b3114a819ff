#include "app/explorer/NodeNodeBase.h"

#include "app/core/AclPropertiesDialog.h"
#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/explorer/RecordNodeIndex.h"
#include "app/explorer/VuskTreeView.h"
#include "client/AclsList.h"
#include "client/NodesList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "gfx/ResourceImages.h"

#include <QAction>

namespace {

constexpr std::int32_t LockTextID = 2037;
constexpr std::int32_t QuestionState = 380;
constexpr int AclListsFeature = 1;
constexpr std::int32_t LockLevel = 20;
constexpr sys::WParam NodeObjectKind = 2;
const QString LockedProperty = QStringLiteral("Locked");

TNodeHost* HostOfParent(TBaseNode* parent)
{
    if (auto* host = dynamic_cast<TNodeHost*>(parent))
        return host;
    if (auto* member = dynamic_cast<TNodeNodeBase*>(parent))
        return member->Host();
    return nullptr;
}

TNodesList* SessionNodes(TVuskClient* session)
{
    return session && session->Tables ? session->Tables->Nodes.get() : nullptr;
}

TNodeNodeBase* MakeNodeOfKind(std::uint16_t kind, TBaseNode* parent)
{
    switch (kind) {
    case TNodeForm::NodeKind: return new TNodeForm(parent);
    case TNodeNodeFolder::NodeKind: return new TNodeNodeFolder(parent);
    case TNodeReport::NodeKind: return new TNodeReport(parent);
    case TNodeExportDef::NodeKind: return new TNodeExportDef(parent);
    default: return nullptr;
    }
}

} // namespace

TNodeNodeBase::TNodeNodeBase(TBaseNode* parent) : TBaseNode(parent)
{
    Data = reinterpret_cast<std::intptr_t>(HostOfParent(parent));
    SetGlyph("TREEVIEW_QUESTION");
    SetState(QuestionState);
    NewMenuCommand(LockCommandID, LockTextID, TCommandEvent(this, &TNodeNodeBase::ToggleLock),
                   TCommandEvent(this, &TNodeNodeBase::UpdateLockCommand));
    OnDelete = TNodeDeleteEvent(this, &TNodeNodeBase::Delete);
    OnRename = TNodeRenameEvent(this, &TNodeNodeBase::RenameRecord);
    if (TVuskClient* session = GetHostSession(); session && session->ServerSupports(AclListsFeature))
        OnProperties = TNodeEvent(this, &TNodeNodeBase::ShowProperties);
}

TNodeNodeBase::~TNodeNodeBase()
{
    if (TRecordNodeIndex* index = TRecordNodeIndex::Active())
        index->Remove(this);
}

// ---- host and record ----

TVuskClient* TNodeNodeBase::GetHostSession() const
{
    return Host() ? Host()->Session() : nullptr;
}

TNodeRecord* TNodeNodeBase::FindRecord() const
{
    TNodesList* nodes = SessionNodes(GetHostSession());
    return nodes ? nodes->FindByID(ID) : nullptr;
}

void TNodeNodeBase::SetID(std::int32_t id)
{
    TRecordNodeIndex::Renumber(this, id);
}

void TNodeNodeBase::SetParent(TBaseNode* parent)
{
    TBaseNode::SetParent(parent);
    if (!parent) {
        Data = 0;
        return;
    }
    TNodeHost* host = HostOfParent(parent);
    if (host == Host())
        return;
    Data = reinterpret_cast<std::intptr_t>(host);
    UpdateHandlers();
}

bool TNodeNodeBase::HasRecordRight(std::uint32_t right)
{
    TVuskClient* session = GetHostSession();
    TNodeRecord* record = FindRecord();
    return !session || !record || session->HasNodeRight(record, right);
}

// ---- rights ----

void TNodeNodeBase::UpdateHandlers()
{
    TVuskClient* session = GetHostSession();
    if (session && session->IsReady() && session->HasNodeRight(FindRecord(), TVuskClient::NodeWriteRight)) {
        OnDelete = TNodeDeleteEvent(this, &TNodeNodeBase::Delete);
        OnRename = TNodeRenameEvent(this, &TNodeNodeBase::RenameRecord);
    } else {
        OnDelete = {};
        OnRename = {};
    }
}

bool TNodeNodeBase::IsLockedAbove() const
{
    for (TBaseNode* up = Parent; up; up = up->Parent) {
        auto* member = dynamic_cast<TNodeNodeBase*>(up);
        if (!member)
            return false;
        if (member->Locked)
            return true;
    }
    return false;
}

bool TNodeNodeBase::IsLockedHere() const
{
    return Locked || IsLockedAbove();
}

bool TNodeNodeBase::CanDo(std::int32_t action)
{
    if (IsLockedHere() || !TBaseNode::CanDo(action))
        return false;
    TVuskClient* session = GetHostSession();
    TNodeRecord* record = session ? FindRecord() : nullptr;
    if (!record)
        return true;
    switch (action) {
    case actDelete:
    case actCreate:
    case actRename:
    case actAcceptDrop:
    case actDrag:
    case actSort: return !session->IsRestricted() && session->HasNodeRight(record, TVuskClient::NodeWriteRight);
    case actProperties:
    case actShowAclId:
        return session->HasNodeRight(record, TVuskClient::NodeAclRight) &&
               record->ParentID != static_cast<std::uint32_t>(SavedFormsHost);
    default: return true;
    }
}

bool TNodeNodeBase::IsVisible()
{
    if (!Host())
        return Visible;
    TVuskClient* session = GetHostSession();
    TNodeRecord* record = session ? FindRecord() : nullptr;
    return !record || session->HasNodeRight(record, TVuskClient::NodeReadRight);
}

void TNodeNodeBase::GetCreatableKinds(TKindSet& kinds)
{
    if (Host())
        Host()->GetCreatableKinds(kinds);
    else
        TBaseNode::GetCreatableKinds(kinds);
}

void TNodeNodeBase::AdjustAccept(TBaseNode* dragged, bool& accept)
{
    accept = false;
    if (!Host() || Host()->ID == SavedFormsHost)
        return;
    auto* member = dynamic_cast<TNodeNodeBase*>(dragged);
    accept = member && member->GetHostSession() == GetHostSession();
}

std::int32_t TNodeNodeBase::ShowAclId()
{
    const TNodeRecord* record = FindRecord();
    return record ? static_cast<std::int32_t>(record->AclID) : 0;
}

std::int32_t TNodeNodeBase::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction)
{
    if (code == IsStoredCode)
        return FindRecord() ? 1 : 0;
    if (code == RightsChangedCode) {
        UpdateHandlers();
        NotifyChildren(RightsChangedCode, subject, param);
        return 1;
    }
    return TBaseNode::Notify(code, subject, param, direction);
}

// ---- storing ----

void TNodeNodeBase::PostChanges()
{
    TNodeRecord* record = FindRecord();
    if (!record || !Parent || Parent->Notify(IsStoredCode, this, 0, 0) == 0)
        return;
    record->SetParentID(static_cast<std::uint32_t>(Parent->ID));
    SessionNodes(GetHostSession())->UpdateRecord(record);
}

bool TNodeNodeBase::CreateNew()
{
    if (!Parent || Parent->Notify(IsStoredCode, this, 0, 0) == 0)
        return false;
    TNodesList* nodes = SessionNodes(GetHostSession());
    if (!nodes)
        return false;
    auto record = std::make_unique<TNodeRecord>();
    record->ParentID = static_cast<std::uint32_t>(Parent->ID);
    record->Kind = static_cast<std::uint16_t>(Kind);
    record->Name = Caption;
    record->RefID = static_cast<std::uint32_t>(LinkValue);
    record->AclID = 0;
    const std::int32_t id = nodes->AddRecord(record.get());
    // The list keeps a record it stored; one it refused stays ours and goes.
    if (nodes->IndexOf(record.get()) >= 0)
        record.release();
    SetID(id);
    return ID != 0;
}

void TNodeNodeBase::Delete(TBaseNode*, bool& ok)
{
    ok = true;
    TNodeRecord* record = FindRecord();
    if (!record)
        return;
    TVuskClient* session = GetHostSession();
    const std::uint32_t acl = record->AclID;
    if (!session->Tables->Nodes->DeleteRecord(record)) {
        ok = false;
        return;
    }
    if (acl != 0)
        session->Tables->Acls->DeleteObjectEntries(acl);
    Data = 0;
}

void TNodeNodeBase::RenameRecord(TBaseNode*, QString& text)
{
    if (text.isEmpty() || text == Caption)
        return;
    TNodeRecord* record = FindRecord();
    if (!record)
        return;
    record->SetName(text);
    if (!SessionNodes(GetHostSession())->UpdateRecord(record)) {
        record->Name = Caption;
        text = Caption;
    }
}

void TNodeNodeBase::ShowProperties()
{
    TNodeRecord* record = FindRecord();
    ShowAclPropertiesDialog(GetHostSession(), NodeObjectKind, record);
}

// ---- locking ----

void TNodeNodeBase::ToggleLock(QAction*)
{
    if (IsLockedAbove())
        return;
    Locked = !Locked;
    TNodeRecord* record = FindRecord();
    if (!record)
        return;
    record->Properties.SetValue(LockedProperty, Locked ? QStringLiteral("1") : QString());
    PostChanges();
}

void TNodeNodeBase::UpdateLockCommand(QAction* item)
{
    item->setCheckable(true);
    item->setChecked(IsLockedHere());
    TVuskClient* session = GetHostSession();
    if (!Host() || !session)
        return;
    item->setEnabled(!IsLockedAbove() && session->HasRight(ChangeRight) && session->GetSessionLevel() >= LockLevel);
}

// ---- records to nodes ----

TNodeNodeBase* TNodeNodeBase::CreateForRecord(TBaseNode* start, TNodeRecord* record, TBaseNode* parent)
{
    if (!start || !record)
        return nullptr;
    const auto parentID = static_cast<std::int32_t>(record->ParentID);
    auto* existing = dynamic_cast<TNodeNodeBase*>(start);
    if (!existing || existing->ID != record->ID)
        existing = FindRecordNode<TNodeNodeBase>(start, record->ID);
    if (existing) {
        existing->SetCaption(record->Name);
        if (!existing->Parent || existing->Parent->ID != parentID) {
            TBaseNode* target = start->ID == parentID ? start : FindRecordNode<TNodeNodeBase>(start, parentID);
            if (target && target != existing && !target->HasAncestor(existing))
                existing->MoveNode(target, TVuskTreeView::amAddChild);
        }
        return nullptr;
    }
    if (!parent)
        parent = start->ID == parentID ? start : FindRecordNode<TNodeNodeBase>(start, parentID);
    if (!parent)
        return nullptr;
    TNodeNodeBase* node = MakeNodeOfKind(record->Kind, parent);
    if (!node)
        return nullptr;
    node->SetParent(parent);
    node->SetID(record->ID);
    node->SetLink(static_cast<std::int32_t>(record->RefID));
    node->SetCaption(record->Name);
    node->Expanded = record->Expanded;
    node->Locked = record->Properties.Values(LockedProperty) == QLatin1String("1");
    if (parent->Tree)
        parent->Tree->AddNode(parent->Children.get(), node);
    else
        parent->Children->Add(node);
    return node;
}

// ---- glyphs ----

std::int32_t TNodeNodeBase::GlyphSize() const
{
    return Tree && Tree->ItemSize() == 0 ? 16 : 20;
}

void TNodeNodeBase::SetGlyph(const char* name)
{
    const int size = GlyphSize();
    Image = GetResourceImage(QLatin1String(name), size, size);
}
