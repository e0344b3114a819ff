#pragma once
#include "users/EditedRowsList.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TNotificationList;
class TUserGroupRecord;
class TUserGroupsList;
class TUsersList;

// A user or group that could be a member of a row's group, and whether it is (or, while the
// row is edited, is to be) a direct member.
struct TMemberCandidate {
    std::int32_t ID = 0;
    char Kind = 'U'; // 'G' group, 'L' built-in level group, 'U' user
    bool Inactive = false;
    bool IsOEM = false;
    bool Member = false;
    QString Name;
};

// One row of the groups grid: the group (the working copy while edited), whether it is an OEM
// group, and its member candidates.
struct TGroupRow {
    TUserGroupRecord* Group = nullptr;
    bool IsOEM = false;
    std::vector<TMemberCandidate> Candidates;
};

// Order of member candidates: groups by name, then users by name (both ignoring case), then the
// level groups by ID.
int CompareMemberCandidates(const TMemberCandidate& a, const TMemberCandidate& b);

// The rows of the groups grid: one per ordinary user group of the session's groups table, each
// with its member candidates; edits go through a working copy posted through the table list.
class TGroupsInfoList : public TEditedRowsList {
public:
    TGroupsInfoList();
    ~TGroupsInfoList() override;

    TUserGroupRecord* FKeptRecord = nullptr;
    TUserGroupsList* FGroupsList = nullptr;
    bool FShowOEM = false;
    int FSortMode = 2;
    std::unique_ptr<TUserGroupRecord> FWorkCopy;
    bool FKeptOEM = false;
    TUsersList* FUsersList = nullptr;
    // Asked before a group is deleted, whichever road the delete comes by: whether the operator
    // confirms it. Without it the delete goes ahead.
    std::function<bool(const TUserGroupRecord&)> ConfirmDelete;
    // Asked before a group is deleted and again once the operator confirmed, whichever road the
    // delete comes by: whether the operator may delete it (and says why not). Without it he may.
    std::function<bool(const TUserGroupRecord&)> MayDelete;
    // Told before a row is freed, so that nothing keeps pointing into it.
    std::function<void(TGroupRow*)> OnRowFreed;

    void SetGroupsList(TUserGroupsList* list);
    void GroupsChanged(TNotificationList* list);
    void Refresh() override;
    void ClearRows();
    void BuildCandidates(TGroupRow* row);
    static void MarkMembers(TGroupRow* row);
    void EnsureGroupName(TGroupRow* row, bool apply) const;
    void CopyGroup(TGroupRow* source);
    TGroupRow* GetRow(int index) const { return static_cast<TGroupRow*>(Get(index)); }
    // The user a user candidate stands for; none for a group or a level.
    const TUserRecord* CandidateUser(const TMemberCandidate& candidate) const;
    // What the server holds now of the group `name` whose write it did not confirm: its members
    // by name, or that it is gone (none).
    QString HeldNowText(const QString& name, const TUserGroupRecord* group) const;
    int CompareRows(void* a, void* b);

    void CancelItem(void* item) override;
    bool DeleteItem(void* item) override;
    bool NewItem(bool append, int index) override;
    bool PostItem(void* item) override;
    bool EditItem(void* item) override;
    void EditorOpened(void* item) override;

protected:
    void Notify(void* item, rtl::TListNotification action) override;

private:
    // Every post rebuilds the rows.
    void AfterEditPost(QWidget* sender, void* row);
    // Whether every user whose membership the row changes is within the operator's reach.
    bool MembershipsInReach(const TGroupRow& row) const;
    // Every possible candidate (deleted ones left out) in candidate order, and which groups hold
    // each group directly, made once per rebuild: rows only pick from them.
    struct TCandidatePool {
        std::vector<TMemberCandidate> Sorted;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> Holders; // (group, holder), sorted
    };
    void FillPool(TCandidatePool& pool) const;
    // The groups that hold `group`, directly or nested.
    static std::vector<std::uint32_t> HoldersOf(const TCandidatePool& pool, std::uint32_t group);
    void PickCandidates(TGroupRow* row, const TCandidatePool& pool) const;
    const TCandidatePool* pool = nullptr;
};
