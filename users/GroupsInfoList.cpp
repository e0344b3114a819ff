#include "users/GroupsInfoList.h"

#include "app/core/VuskCore.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "foundation/BaseListItem.h"
#include "platform/rtl/DateTime.h"
#include "users/LevelGroupCaption.h"
#include "users/UserFormCodes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int GroupDeleteState = 4;
constexpr std::int32_t GroupPrefixTextID = 3238;
constexpr int GroupNameColumnID = 2;

// 'L' ranks as 'Z': groups, then users, then the level groups.
int CandidateRank(char kind)
{
    return kind == 'L' ? 'Z' : kind;
}

bool Expired(const TUserRecord& user)
{
    return std::trunc(user.LastValidDate) >= 1 && std::trunc(rtl::Now()) > user.LastValidDate;
}

} // namespace

int CompareMemberCandidates(const TMemberCandidate& a, const TMemberCandidate& b)
{
    if (const int rank = CandidateRank(a.Kind) - CandidateRank(b.Kind); rank != 0)
        return rank;
    if (a.Kind == 'L')
        return a.ID - b.ID;
    return a.Name.compare(b.Name, Qt::CaseInsensitive);
}

TGroupsInfoList::TGroupsInfoList()
{
    OnCompare = {this, &TGroupsInfoList::CompareRows};
}

TGroupsInfoList::~TGroupsInfoList()
{
    SetGroupsList(nullptr);
    Grid = nullptr;
    ClearRows();
}

void TGroupsInfoList::SetGroupsList(TUserGroupsList* list)
{
    if (list == FGroupsList)
        return;
    if (FGroupsList) {
        FGroupsList->UnregisterNotify({this, &TGroupsInfoList::GroupsChanged});
        EndOpenEdit();
        if (Grid)
            Grid->CheckBrowseMode();
        ClearRows();
    }
    FGroupsList = list;
    if (!FGroupsList)
        return;
    if (!FWorkCopy)
        FWorkCopy = std::make_unique<TUserGroupRecord>(FGroupsList);
    FGroupsList->RegisterNotify({this, &TGroupsInfoList::GroupsChanged});
    if (Grid)
        Grid->OnAfterEditPost = {this, &TGroupsInfoList::AfterEditPost};
}

void TGroupsInfoList::GroupsChanged(TNotificationList* list)
{
    if (list != FGroupsList || (Grid && Grid->EditState() == GroupDeleteState))
        return;
    TableChanged();
}

void TGroupsInfoList::AfterEditPost(QWidget*, void*)
{
    Refresh();
}

void TGroupsInfoList::ClearRows()
{
    Clear();
}

void TGroupsInfoList::Refresh()
{
    if (!FRefreshEnabled || !FGroupsList)
        return;
    missedRefresh = false;
    TCandidatePool shared;
    FillPool(shared);
    pool = &shared;
    BeginUpdate();
    ClearRows();
    for (int i = 0; i < FGroupsList->Count(); ++i) {
        TUserGroupRecord* group = FGroupsList->GroupAt(i);
        if (!group || group->Deleted || group->BuiltIn || (group->IsSystemGroup() && !FShowOEM))
            continue;
        auto* row = new TGroupRow;
        AssignListItem(row->Group, group);
        row->IsOEM = group->IsSystemGroup();
        BuildCandidates(row);
        Add(row);
    }
    pool = nullptr;
    EndUpdate();
}

void TGroupsInfoList::FillPool(TCandidatePool& pool) const
{
    for (int i = 0; FGroupsList && i < FGroupsList->Count(); ++i) {
        TUserGroupRecord* group = FGroupsList->GroupAt(i);
        if (!group || group->Deleted)
            continue;
        pool.Sorted.push_back({group->ID, group->BuiltIn ? 'L' : 'G', false, group->IsSystemGroup(), false,
                               group->BuiltIn ? LevelGroupCaption(group->RecordID()) : group->Name});
        for (const TUserGroupMember& member : group->Members)
            if (member.Kind == 'G')
                pool.Holders.emplace_back(member.MemberID, group->RecordID());
    }
    for (int i = 0; FUsersList && i < FUsersList->Count(); ++i) {
        TUserRecord* user = FUsersList->UserAt(i);
        if (user && !user->Deleted)
            pool.Sorted.push_back({user->ID, 'U', user->Locked || Expired(*user), user->IsOEMUser(), false, user->Name});
    }
    std::stable_sort(pool.Sorted.begin(), pool.Sorted.end(),
                     [](const TMemberCandidate& a, const TMemberCandidate& b) { return CompareMemberCandidates(a, b) < 0; });
    std::sort(pool.Holders.begin(), pool.Holders.end());
}

std::vector<std::uint32_t> TGroupsInfoList::HoldersOf(const TCandidatePool& pool, std::uint32_t group)
{
    std::vector<std::uint32_t> found;
    std::vector<std::uint32_t> next{group};
    // As deep as the groups list looks for nested groups.
    for (int depth = 0; depth <= TUserGroupsList::MaxDepth && !next.empty(); ++depth) {
        std::vector<std::uint32_t> level;
        for (std::uint32_t held : next) {
            auto it = std::lower_bound(pool.Holders.begin(), pool.Holders.end(), std::pair{held, 0u});
            for (; it != pool.Holders.end() && it->first == held; ++it)
                if (std::find(found.begin(), found.end(), it->second) == found.end()) {
                    found.push_back(it->second);
                    level.push_back(it->second);
                }
        }
        next = std::move(level);
    }
    return found;
}

void TGroupsInfoList::PickCandidates(TGroupRow* row, const TCandidatePool& from) const
{
    const std::uint32_t own = row->Group->RecordID();
    // A group that holds the row's group could never be its member: that would close a cycle.
    std::vector<std::uint32_t> holders = own != 0 ? HoldersOf(from, own) : std::vector<std::uint32_t>{};
    std::sort(holders.begin(), holders.end());
    row->Candidates.clear();
    row->Candidates.reserve(from.Sorted.size());
    for (const TMemberCandidate& c : from.Sorted) {
        if (row->IsOEM && !c.IsOEM)
            continue;
        if (c.Kind != 'U') {
            const auto id = static_cast<std::uint32_t>(c.ID);
            if (id == own || std::binary_search(holders.begin(), holders.end(), id))
                continue;
        }
        row->Candidates.push_back(c);
    }
    MarkMembers(row);
}

void TGroupsInfoList::BuildCandidates(TGroupRow* row)
{
    if (pool) {
        PickCandidates(row, *pool);
        return;
    }
    TCandidatePool own;
    FillPool(own);
    PickCandidates(row, own);
}

void TGroupsInfoList::MarkMembers(TGroupRow* row)
{
    for (TMemberCandidate& candidate : row->Candidates)
        candidate.Member = false;
    for (const TUserGroupMember& member : row->Group->Members) {
        const auto found = std::find_if(row->Candidates.begin(), row->Candidates.end(), [&](const TMemberCandidate& c) {
            return static_cast<std::uint32_t>(c.ID) == member.MemberID && c.Kind == member.Kind;
        });
        if (found != row->Candidates.end())
            found->Member = true;
    }
}

int TGroupsInfoList::CompareRows(void* a, void* b)
{
    const TUserGroupRecord& x = *static_cast<TGroupRow*>(a)->Group;
    const TUserGroupRecord& y = *static_cast<TGroupRow*>(b)->Group;
    switch (FSortMode) {
    case 0: return static_cast<std::int32_t>(x.RecordID() - y.RecordID());
    case 1: return static_cast<std::int32_t>(x.OEMUserGroupID - y.OEMUserGroupID);
    default: return x.Name.compare(y.Name, Qt::CaseSensitive);
    }
}

void TGroupsInfoList::EnsureGroupName(TGroupRow* row, bool apply) const
{
    if (row && row->Group && apply && row->Group->Name.isEmpty())
        row->Group->Name = CoreText(GroupPrefixTextID) + QString::number(row->Group->RecordID());
}

void TGroupsInfoList::CopyGroup(TGroupRow* source)
{
    if (!source || !source->Group || !Grid)
        return;
    const QString remark = source->Group->Remark;
    Grid->NewRow(true);
    if (Grid->EditState() != InsertNew)
        return;
    if (auto* row = static_cast<TGroupRow*>(Grid->GetRowObject(Grid->Row())))
        row->Group->Remark = remark;
    Grid->InvalidateRow(Grid->Row());
    if (TVuskColumn* name = Grid->FindColumnById(GroupNameColumnID))
        name->MakeCurrent();
}

bool TGroupsInfoList::EditItem(void* item)
{
    auto* row = static_cast<TGroupRow*>(item);
    if (!row || !row->Group || !FWorkCopy || !MayChange())
        return false;
    KeepEditBase(FGroupsList, row->Group);
    FWorkCopy->Assign(*row->Group);
    FKeptOEM = row->IsOEM;
    FKeptRecord = row->Group;
    row->Group = FWorkCopy.get();
    return true;
}

void TGroupsInfoList::EditorOpened(void* item)
{
    if (auto* row = static_cast<TGroupRow*>(item); row && row->Group)
        KeepEditorBase(FGroupsList, row->Group);
}

bool TGroupsInfoList::NewItem(bool append, int index)
{
    if (!FGroupsList || !MayChange())
        return false;
    auto* row = new TGroupRow;
    AssignListItem(row->Group, new TUserGroupRecord(FGroupsList));
    BuildCandidates(row);
    PlaceNewRow(row, append, index);
    return true;
}

bool TGroupsInfoList::PostItem(void* item)
{
    auto* row = static_cast<TGroupRow*>(item);
    if (!row || !FGroupsList || !MayChange())
        return false;
    if (!MembershipsInReach(*row)) {
        if (Grid)
            Grid->CancelEdit();
        return false;
    }
    const bool inserting = Grid && Grid->EditState() == InsertNew;
    if (!inserting && FKeptRecord) {
        TUserGroupRecord* current = FGroupsList->FindByID(FKeptRecord->ID);
        const QString name = FKeptRecord->Name;
        if (!StillAsEditBegan(FGroupsList, current && !current->Deleted ? current : nullptr,
                              CoreText(GroupChangedElsewhereTextID).arg(name), CoreText(GroupGoneElsewhereTextID).arg(name)))
            return false;
    }
    EnsureGroupName(row, true);
    for (const TMemberCandidate& c : row->Candidates) {
        const auto id = static_cast<std::uint32_t>(c.ID);
        if (c.Member == row->Group->HasMember(c.Kind, id))
            continue;
        if (c.Member)
            row->Group->AddMember(c.Kind, id);
        else
            row->Group->RemoveMember(c.Kind, id);
    }
    // The table's answers to the list's own writes must not rebuild the row being posted.
    FRefreshEnabled = false;
    const bool stored = inserting ? FGroupsList->AddRecord(row->Group) != 0 : FGroupsList->UpdateRecord(row->Group);
    FRefreshEnabled = true;
    if (!stored) {
        missedRefresh = false;
        WriteNotConfirmed(FGroupsList, CoreText(GroupNotConfirmedTextID).arg(row->Group->Name));
        if (!inserting && FKeptRecord)
            WatchUnconfirmed(FGroupsList, FKeptRecord->ID, [this, name = FKeptRecord->Name](TDBRecord* now) {
                return HeldNowText(name, static_cast<const TUserGroupRecord*>(now));
            });
        if (Grid)
            Grid->CancelEdit();
        return false;
    }
    if (Grid && Grid->EditState() == EditExisting) {
        row->Group = FKeptRecord;
        FKeptRecord->Assign(*FWorkCopy);
        row->IsOEM = FKeptOEM;
    }
    if (missedRefresh)
        Refresh();
    else
        Sort();
    return true;
}

void TGroupsInfoList::CancelItem(void* item)
{
    auto* row = static_cast<TGroupRow*>(item);
    if (!Grid || !row)
        return;
    if (Grid->EditState() == EditExisting) {
        if (FKeptRecord && row->Group == FWorkCopy.get())
            row->Group = FKeptRecord;
        MarkMembers(row);
    } else if (Grid->EditState() == InsertNew) {
        Remove(row);
    }
    RefreshWhenMissed();
}

bool TGroupsInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TGroupRow*>(item);
    const auto allowed = [&] { return MayChange() && (!MayDelete || MayDelete(*row->Group)); };
    if (!row || !row->Group || row->IsOEM || !FGroupsList || !allowed())
        return false;
    // Who may change groups, and who the group holds, may have changed while the question was open.
    const auto confirm = [&] { return (!ConfirmDelete || ConfirmDelete(*row->Group)) && allowed(); };
    return DeleteRow(row, 'G', static_cast<std::uint32_t>(row->Group->ID), confirm,
                     [&] { return FGroupsList->DeleteGroup(row->Group); });
}

void TGroupsInfoList::Notify(void* item, rtl::TListNotification action)
{
    TVuskDrawGridList::Notify(item, action);
    if (action == rtl::lnDeleted && item) {
        auto* row = static_cast<TGroupRow*>(item);
        // The working copy belongs to the list; only a counted group is released.
        if (row->Group != FWorkCopy.get())
            AssignListItem(row->Group, static_cast<TUserGroupRecord*>(nullptr));
        if (OnRowFreed)
            OnRowFreed(row);
        delete row;
    }
    if (Grid && !IsUpdating())
        Grid->SetShowClickNewLine(Count() == 0);
}

QString TGroupsInfoList::HeldNowText(const QString& name, const TUserGroupRecord* group) const
{
    if (!group || group->Deleted)
        return CoreText(GroupGoneAfterWriteTextID).arg(name);
    TCandidatePool names;
    FillPool(names);
    QStringList members;
    for (const TMemberCandidate& c : names.Sorted)
        if (group->HasMember(c.Kind, static_cast<std::uint32_t>(c.ID)))
            members << c.Name;
    return CoreText(GroupHeldNowTextID)
        .arg(group->Name, members.isEmpty() ? CoreText(NoMembersTextID) : members.join(QStringLiteral(", ")));
}

const TUserRecord* TGroupsInfoList::CandidateUser(const TMemberCandidate& candidate) const
{
    return candidate.Kind == 'U' && FUsersList ? FUsersList->FindByID(candidate.ID) : nullptr;
}

bool TGroupsInfoList::MembershipsInReach(const TGroupRow& row) const
{
    for (const TMemberCandidate& c : row.Candidates) {
        if (c.Kind != 'U' || c.Member == row.Group->HasMember(c.Kind, static_cast<std::uint32_t>(c.ID)))
            continue;
        const TUserRecord* user = CandidateUser(c);
        if (!user || !Reaches(*user))
            return false;
    }
    return true;
}
