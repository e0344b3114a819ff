/*
 * Turns the entries of the Acls table into one grid row per subject for the chosen object, and
 * turns edits of those rows into table writes. Rebuild collects what the ancestors or the
 * terminal's site give, lays the object's own entries over that and sorts the result. An edit
 * swaps the row's entry for the shared FEditCopy, then PostItem stores it or CancelItem puts the
 * parked entry back. A rebuild frees every row, so PostItem and DeleteItem hold FRefreshEnabled
 * off while they write and still need their row.
 */
#include "users/AclInfoList.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/AclsList.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/NodesList.h"
#include "client/SitesList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "client/VuskClientTables.h"
#include "controls/VuskDrawGrid.h"
#include "foundation/BaseListItem.h"
#include "users/LevelGroupCaption.h"
#include "users/UserFormCodes.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr std::uint16_t HostNode = 9;
constexpr std::uint16_t FormNode = 10;
constexpr std::uint16_t FolderNode = 12;
constexpr std::uint16_t ReportNode = 13;
constexpr std::uint8_t AppliesBelow = 1;
constexpr std::int32_t DeleteQuestionTextID = 3264;

// Levels sort as 'B': before groups and users.
char SortKind(char kind)
{
    return kind == 'L' ? 'B' : kind;
}

void CopyEntry(const TAclRecord& from, TAclRecord& to)
{
    from.AssignTo(to);
    to.BuiltIn = from.BuiltIn;
}

} // namespace

TAclInfoList::TAclInfoList() : FEditCopy(std::make_unique<TAclRecord>())
{
    FEditCopy->SubjectKind = 'X';
    OnCompare = {this, &TAclInfoList::CompareRows};
}

TAclInfoList::~TAclInfoList()
{
    // Rows must go while this class's Notify is still the one called and FEditCopy still exists.
    // From a base destructor the override would no longer run, and neither rows nor entries would
    // be released.
    Clear();
}

int TAclInfoList::CompareItems(const TAclInfoItem& a, const TAclInfoItem& b)
{
    if (SortKind(a.Kind) != SortKind(b.Kind))
        return SortKind(a.Kind) < SortKind(b.Kind) ? -1 : 1;
    // Equal names give 0 within a kind, which Sort relies on to leave such rows in their order.
    return QString::localeAwareCompare(a.Name.toLower(), b.Name.toLower());
}

int TAclInfoList::CompareRows(void* a, void* b)
{
    return CompareItems(*static_cast<const TAclInfoItem*>(a), *static_cast<const TAclInfoItem*>(b));
}

void TAclInfoList::Sort()
{
    // A stable sort: rows that compare equal keep the order they were made in.
    std::vector<TAclInfoItem*> rows;
    rows.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        rows.push_back(GetRow(i));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TAclInfoItem* a, const TAclInfoItem* b) { return CompareItems(*a, *b) < 0; });
    // Exchanges tell no one, so the rows are not freed on the way.
    std::unordered_map<const void*, int> at;
    // Maps each row to its present position, which saves a search for every exchange. With rows C,
    // A, B and the wanted order A, B, C, step 0 swaps positions 0 and 1 to give A, C, B, and step
    // 1 swaps 1 and 2 to finish.
    for (int i = 0; i < Count(); ++i)
        at[Get(i)] = i;
    for (int i = 0; i < Count(); ++i) {
        void* wanted = rows[static_cast<std::size_t>(i)];
        const int j = at[wanted];
        if (j == i)
            continue;
        // Both positions are noted before the exchange, because Get(i) must still return the row
        // that is about to move to j.
        at[Get(i)] = j;
        at[wanted] = i;
        Exchange(i, j);
    }
    if (Grid)
        Grid->update();
}

void TAclInfoList::Notify(void* item, rtl::TListNotification action)
{
    TVuskDrawGridList::Notify(item, action);
    if (action == rtl::lnDeleted && item) {
        auto* row = static_cast<TAclInfoItem*>(item);
        // The edit copy belongs to the list; only a counted entry is released.
        if (row->Entry != FEditCopy.get())
            AssignListItem(row->Entry, static_cast<TAclRecord*>(nullptr));
        // The listener is called after the entry was let go but before the delete, so it can still
        // compare the pointer and read the row's name and kind. It must not keep the pointer.
        if (OnRowFreed)
            OnRowFreed(row);
        delete row;
    }
    if (Grid && !IsUpdating())
        Grid->SetShowClickNewLine(Count() == 0);
}

void TAclInfoList::OnAclsChanged(TNotificationList* list)
{
    // Changes of other tables are ignored, and so is one that comes while the grid is in
    // DeleteState, when a rebuild would free the row being deleted.
    if (list != FAcls || (Grid && Grid->EditState() == DeleteState))
        return;
    Rebuild();
}

QString TAclInfoList::SubjectText(char kind, std::uint32_t subject) const
{
    if (kind == 'U' && FUsers)
        if (const auto* user = static_cast<const TUserRecord*>(FUsers->FindByID(static_cast<std::int32_t>(subject))))
            if (!user->UserName.isEmpty())
                return user->UserName;
    if ((kind == 'G' || kind == 'L') && FGroups)
        if (const TUserGroupRecord* group = FGroups->FindByID(static_cast<std::int32_t>(subject))) {
            if (group->BuiltIn)
                return LevelGroupCaption(group->RecordID());
            if (!group->Name.isEmpty())
                return group->Name;
        }
    // Reached when the subject's table is not set, the record is not found or its name is empty.
    // User 17 without a record is shown as "U - 17", so the row can still be told apart.
    return QString(QChar::fromLatin1(kind)) + QStringLiteral(" - ") + QString::number(subject);
}

bool TAclInfoList::HasInheritedEntry(std::uint32_t subject) const
{
    for (int i = 0; FAcls && i < FAcls->Count(); ++i)
        if (const TAclRecord* entry = FAcls->EntryAt(i); entry && entry->Subject == subject &&
                                                        std::find(FAncestors.begin(), FAncestors.end(), entry->Object) !=
                                                            FAncestors.end())
            return true;
    return false;
}

std::uint64_t TAclInfoList::RowKey(char kind, std::uint32_t subject)
{
    // The kind sits above the 32 bits of the subject, so user 5 (0x5500000005) and group 5
    // (0x4700000005) get different keys. Going through uint8_t keeps a negative char from
    // spreading its sign over the upper bits.
    return (static_cast<std::uint64_t>(static_cast<std::uint8_t>(kind)) << 32) | subject;
}

TAclInfoItem* TAclInfoList::FindRow(char kind, std::uint32_t subject) const
{
    const auto found = rowIndex.find(RowKey(kind, subject));
    return found == rowIndex.end() ? nullptr : found->second;
}

// ---- rebuilding ----

std::uint32_t TAclInfoList::HostTypeAcl(std::uint32_t hostType)
{
    switch (hostType) {
    case 100: return 2000000001u;
    case 120: return 2000000002u;
    case 80: return 2000000003u;
    case 105: return 2000000004u;
    case 999: return 2000000005u;
    default: return 0;
    }
}

std::uint32_t TAclInfoList::SiteAcl(std::uint32_t siteID) const
{
    TSitesList* sites = FSession && FSession->Tables ? FSession->Tables->Sites.get() : nullptr;
    const auto* site = sites ? static_cast<const TSiteRecord*>(sites->FindByID(static_cast<std::int32_t>(siteID))) : nullptr;
    return site ? site->ObjectID : 0;
}

// Fills FAncestors from the nearest object to the farthest, and MergeInherited reads it backwards.
// A form in a folder with ACL 40, under a host of type 80 whose site has no ACL, gives 40,
// 2000000003; if the site has ACL 55, it gives 40, 55.
void TAclInfoList::BuildAncestors()
{
    FAncestors.clear();
    if (FObjectKind == SiteKind) {
        // A site takes the default only while it has no ACL number of its own, so once it has one
        // nothing is inherited.
        if (AclID() == 0)
            FAncestors.push_back(DefaultSiteAcl);
        return;
    }
    if (!FNodes)
        return;
    const auto node = [this](std::uint32_t id) {
        return static_cast<const TNodeRecord*>(FNodes->FindByID(static_cast<std::int32_t>(id)));
    };
    const TNodeRecord* current = node(FObjectID);
    if (!current)
        return;
    if (FObjectKind == HostKind) {
        if (const std::uint32_t acl = SiteAcl(current->ParentID); acl != 0)
            FAncestors.push_back(acl);
        return;
    }
    if (FObjectKind != NodeKind)
        return;
    while (current && (current->Kind == FormNode || current->Kind == FolderNode || current->Kind == ReportNode)) {
        const TNodeRecord* parent = node(current->ParentID);
        if (!parent)
            return;
        if (parent->Kind == HostNode) {
            std::uint32_t acl = HostTypeAcl(parent->RefID);
            // The ACL of the host's site replaces the one for the host's type; the two are not
            // combined.
            if (const std::uint32_t site = SiteAcl(parent->ParentID); site != 0)
                acl = site;
            if (acl != 0)
                FAncestors.push_back(acl);
            return;
        }
        FAncestors.push_back(parent->AclID);
        current = parent;
    }
}

// Entry stays null, which marks a row the object has no entry for and which EditItem and
// DeleteItem refuse. The shown rights stay 0 until the caller sets them.
TAclInfoItem* TAclInfoList::AddInheritedRow(const TAclRecord& entry)
{
    auto* row = new TAclInfoItem;
    row->Name = SubjectText(entry.SubjectKind, entry.Subject);
    row->Kind = entry.SubjectKind;
    row->Subject = entry.Subject;
    row->InheritedAllow = entry.AllowMask;
    row->InheritedDeny = entry.DenyMask;
    rtl::TList::Add(row);
    rowIndex[RowKey(row->Kind, row->Subject)] = row;
    return row;
}

void TAclInfoList::MergeInherited()
{
    // Goes from the farthest ancestor to the nearest, so nearer entries act on what farther ones
    // gave. Allow 3 from a host followed by deny 2 from a folder leaves allow 1 and deny 2. After
    // an empty entry has cut a subject off, a still nearer entry can start its row again, with
    // only that entry's rights.
    for (auto number = FAncestors.rbegin(); number != FAncestors.rend(); ++number)
        for (int i = 0; FAcls && i < FAcls->Count(); ++i) {
            const TAclRecord* entry = FAcls->EntryAt(i);
            if (!entry || entry->Object != *number)
                continue;
            // An entry with another ApplyTo value holds for the ancestor alone: it neither makes a
            // row nor changes the inherited rights of one.
            const bool below = entry->ApplyTo == AppliesBelow;
            TAclInfoItem* row = FindRow(entry->SubjectKind, entry->Subject);
            if (row && below && entry->AllowMask == 0 && entry->DenyMask == 0) {
                // An inheriting entry without rights cuts its subject off.
                rowIndex.erase(RowKey(row->Kind, row->Subject));
                Remove(row);
                continue;
            }
            if (row && below) {
                row->InheritedAllow = (row->InheritedAllow | entry->AllowMask) & ~entry->DenyMask;
                row->InheritedDeny |= entry->DenyMask;
            } else if (!row && below) {
                // Deny wins within one entry too: a right is never shown allowed and denied.
                row = AddInheritedRow(*entry);
                row->InheritedAllow &= ~entry->DenyMask;
            }
            if (row) {
                row->ShownAllow = row->InheritedAllow;
                row->ShownDeny = row->InheritedDeny;
            }
        }
}

void TAclInfoList::BuildDeviceRows()
{
    // A terminal with its own ACL inherits nothing; Rebuild then shows just its own entries.
    if (AclID() != 0)
        return;
    const TBaseDeviceData* data = FDevice ? FDevice->GetData() : nullptr;
    TSitesList* sites = FSession && FSession->Tables ? FSession->Tables->Sites.get() : nullptr;
    const auto* site = data && sites ? static_cast<const TSiteRecord*>(sites->FindByID(static_cast<std::int32_t>(data->Tag8Value)))
                                     : nullptr;
    const std::uint32_t number = site ? site->ObjectID : UnknownSiteTerminalsAcl;
    for (int i = 0; FAcls && i < FAcls->Count(); ++i)
        if (const TAclRecord* entry = FAcls->EntryAt(i); entry && entry->Object == number) {
            TAclInfoItem* row = AddInheritedRow(*entry);
            row->ShownAllow = row->InheritedAllow;
            row->ShownDeny = row->InheritedDeny;
        }
}

void TAclInfoList::Rebuild()
{
    if (!FRefreshEnabled)
        return;
    BeginUpdate();
    Clear();
    rowIndex.clear();
    if (FObjectKind == TerminalKind)
        BuildDeviceRows();
    else if (FObjectKind >= NodeKind && FObjectKind <= HostKind) {
        BuildAncestors();
        MergeInherited();
    }
    // Runs after the inherited rows exist, so an own entry joins the row of its subject if there
    // is one. FAclID is -1 or 0 when the object has no ACL, and then no entry is looked at.
    for (int i = 0; FAcls && FAclID > 0 && i < FAcls->Count(); ++i) {
        TAclRecord* entry = FAcls->EntryAt(i);
        if (!entry || entry->Object != AclID())
            continue;
        TAclInfoItem* row = FindRow(entry->SubjectKind, entry->Subject);
        if (!row) {
            row = new TAclInfoItem;
            rtl::TList::Add(row);
            rowIndex[RowKey(entry->SubjectKind, entry->Subject)] = row;
        }
        AssignListItem(row->Entry, entry);
        row->Name = SubjectText(entry->SubjectKind, entry->Subject);
        row->Kind = entry->SubjectKind;
        row->Subject = entry->Subject;
        // Own rights replace the inherited ones on display instead of adding to them. With allow 3
        // inherited and an own allow of 1, the row shows 1 but keeps 3 in InheritedAllow, which
        // DeleteItem falls back to.
        row->ShownAllow = entry->AllowMask;
        row->ShownDeny = entry->DenyMask;
    }
    EndUpdate();
    // The index serves the rebuild alone. Later removals do not update it, so its pointers would
    // outlive their rows.
    rowIndex.clear();
    Sort();
    if (OnRebuilt)
        OnRebuilt();
}

void TAclInfoList::SetAclId(std::uint32_t number)
{
    // Compared as 64-bit numbers, so the initial -1 equals no ACL number, and even a first call
    // with 0 builds the rows.
    if (FAclID == static_cast<std::int64_t>(number))
        return;
    FAclID = number;
    Rebuild();
}

// Writes the current ACL number into the object's own record, so that the object points at its
// entries. PostItem calls it when a first entry gives the object a number; an object that cannot
// be found is left alone.
void TAclInfoList::StoreAclIdOnObject()
{
    if (!FSession || !FSession->Tables)
        return;
    switch (FObjectKind) {
    case TerminalKind:
        if (TBaseDeviceData* data = FDevice ? FDevice->GetData() : nullptr) {
            data->Tag6Value = AclID();
            if (data->Owner)
                data->Owner->WriteTerminalTag6(data->TerminalID);
        }
        break;
    case SiteKind:
        if (TSitesList* sites = FSession->Tables->Sites.get())
            if (auto* site = static_cast<TSiteRecord*>(sites->FindByID(static_cast<std::int32_t>(FObjectID)))) {
                site->ObjectID = AclID();
                sites->UpdateRecord(site);
            }
        break;
    case NodeKind:
    case HostKind:
        if (FNodes)
            if (auto* node = static_cast<TNodeRecord*>(FNodes->FindByID(static_cast<std::int32_t>(FObjectID)))) {
                node->SetAclID(AclID());
                FNodes->UpdateRecord(node);
            }
        break;
    default: break;
    }
}

// ---- the grid's row operations ----

bool TAclInfoList::SubjectInReach(char kind, std::uint32_t subject, bool report) const
{
    if (kind != 'U')
        return true;
    const TUserRecord* user = FUsers ? FUsers->FindByID(static_cast<std::int32_t>(subject)) : nullptr;
    // A user who is not in the table counts as out of reach, as does everyone while there is no
    // session.
    const bool reached = user && FSession && FSession->Reaches(user->Rank());
    if (!reached && report)
        ShowPopupMessage(CoreText(OutOfReachTextID), ErrorPopup);
    return reached;
}

// Only the row is made here. PostItem adds its entry to the table in InsertState, and CancelItem
// removes the row again.
bool TAclInfoList::NewItem(bool append, int index)
{
    auto* row = new TAclInfoItem;
    AssignListItem(row->Entry, new TAclRecord());
    row->Entry->ApplyTo = AppliesBelow;
    row->Entry->AllowMask = ReadRight;
    row->ShownAllow = ReadRight;
    if (append || index < 0 || index > Count())
        rtl::TList::Add(row);
    else
        Insert(index, row);
    return true;
}

bool TAclInfoList::EditItem(void* item)
{
    auto* row = static_cast<TAclInfoItem*>(item);
    if (!row || !row->Entry || !SubjectInReach(row->Entry->SubjectKind, row->Entry->Subject, true))
        return false;
    // The operator changes the copy, so the table's own record keeps its values until the post.
    // The counted entry waits in FSavedEntry, and the row must get it back before the edit ends.
    CopyEntry(*row->Entry, *FEditCopy);
    FSavedEntry = row->Entry;
    row->Entry = FEditCopy.get();
    return true;
}

void TAclInfoList::CancelItem(void* item)
{
    auto* row = static_cast<TAclInfoItem*>(item);
    if (!row || !Grid)
        return;
    if (Grid->EditState() == EditState) {
        if (row->Entry == FEditCopy.get() && FSavedEntry)
            row->Entry = FSavedEntry;
        FSavedEntry = nullptr;
    } else if (Grid->EditState() == InsertState) {
        // An inserted row was not stored yet, so cancelling frees it together with its entry.
        Remove(row);
    }
}

bool TAclInfoList::PostItem(void* item)
{
    auto* row = static_cast<TAclInfoItem*>(item);
    if (!row || !row->Entry || !FAcls)
        return false;
    // A rule about a user out of the operator's reach is neither made nor changed.
    if (!SubjectInReach(row->Entry->SubjectKind, row->Entry->Subject, true)) {
        if (Grid)
            Grid->CancelEdit();
        return false;
    }
    TAclRecord& entry = *row->Entry;
    // An entry without rights is refused only when nothing is inherited. Otherwise it has a
    // meaning: it takes the inherited rights away on this object.
    if (entry.AllowMask == 0 && entry.DenyMask == 0 && row->InheritedAllow == 0 && row->InheritedDeny == 0) {
        ShowPopupMessage(CoreText(NoRightTextID), ErrorPopup);
        return false;
    }
    const bool inserting = Grid && Grid->EditState() == InsertState;
    bool stored = false;
    // The store can report a table change before it returns, and a rebuild at that point would
    // free the row used below.
    FRefreshEnabled = false;
    if (inserting) {
        stored = FAcls->AddRecord(&entry) != 0;
    } else {
        stored = FAcls->UpdateRecord(&entry);
        // The saved entry takes the stored values back from the copy.
        if (stored && row->Entry == FEditCopy.get() && FSavedEntry) {
            CopyEntry(*FEditCopy, *FSavedEntry);
            row->Entry = FSavedEntry;
            FSavedEntry = nullptr;
        }
    }
    FRefreshEnabled = true;
    // After a failed update the row still holds the edit copy and FSavedEntry the original, which
    // is what CancelItem needs. After a failed insert the cancel may free the row, so it is not
    // touched again.
    if (!stored) {
        if (Grid)
            Grid->CancelEdit();
        return false;
    }
    row->ShownAllow = row->Entry->AllowMask;
    row->ShownDeny = row->Entry->DenyMask;
    // An object without an ACL takes the number its stored entry carries. FAclID is set directly
    // because SetAclId would rebuild and free this row.
    if (AclID() == 0 && row->Entry->Object != 0) {
        FAclID = row->Entry->Object;
        StoreAclIdOnObject();
    }
    // Its sorted place among the other rows.
    const int at = IndexOf(row);
    // Counts the other rows that sort before this one or equal to it. If the row at 0 now sorts
    // after both others, target is 2 and Move(0, 2) puts it last.
    int target = 0;
    for (int i = 0; i < Count(); ++i)
        if (i != at && CompareItems(*GetRow(i), *row) <= 0)
            ++target;
    if (target == at) {
        if (Grid)
            Grid->InvalidateRow(at + Grid->FixedRows());
    } else {
        Move(at, target);
        if (Grid) {
            Grid->update();
            // List indexes leave out the grid's fixed rows: target 2 under one fixed row is grid
            // row 3.
            Grid->SetRow(target + Grid->FixedRows());
        }
    }
    return true;
}

bool TAclInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TAclInfoItem*>(item);
    if (!row || !row->Entry || !FAcls || !SubjectInReach(row->Entry->SubjectKind, row->Entry->Subject, true))
        return false;
    if (!DeletionConfirmedText(ConfirmCaptionTextID, WithNameInserted(CoreText(DeleteQuestionTextID), row->Name)))
        return false;
    // Turns refreshing on again at every return below. Until then a table change caused by the
    // delete cannot free the row.
    struct TRefreshOff {
        bool& flag;
        explicit TRefreshOff(bool& f) : flag(f) { flag = false; }
        ~TRefreshOff() { flag = true; }
    } off(FRefreshEnabled);
    if (!FAcls->DeleteRecord(row->Entry))
        return false;
    // Decides whether the row outlives its entry: with an ancestor's entry for the subject it
    // falls back to the inherited rights, otherwise Remove frees it.
    const bool kept = HasInheritedEntry(row->Subject);
    AssignListItem(row->Entry, static_cast<TAclRecord*>(nullptr));
    if (kept) {
        row->ShownAllow = row->InheritedAllow;
        row->ShownDeny = row->InheritedDeny;
    } else {
        Remove(row);
    }
    return true;
}
