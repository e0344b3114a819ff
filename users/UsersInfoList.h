#pragma once
#include "users/EditedRowsList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TNotificationList;
class TUserGroupsList;
class TUserRecord;
class TUsersList;

// A membership the users grid's group editor changed while the user was edited.
struct TUserGroupChange {
    std::uint32_t GroupID = 0;
    bool Member = false;
};

// One row of the users grid: the user (the working copy while edited), whether it is an OEM
// user, and the group changes made while an existing user is edited.
struct TUserRow {
    TUserRecord* User = nullptr;
    bool IsOEM = false;
    std::unique_ptr<std::vector<TUserGroupChange>> GroupChanges;
};

// The rows of the users grid: one per user of the session's users table, sorted by a grid
// column; edits go through a working copy that is checked and posted through the table list,
// and the memberships changed in the row are posted group by group afterwards.
class TUsersInfoList : public TEditedRowsList {
public:
    TUsersInfoList();
    ~TUsersInfoList() override;

    TUserRecord* FKeptRecord = nullptr;
    int FEditMode = 0;
    TUsersList* FUsersList = nullptr;
    TUserGroupsList* FGroupsList = nullptr;
    std::uint16_t FLevelLimit = 0;
    bool FShowOEM = false;
    std::unique_ptr<TUserRecord> FWorkCopy;
    bool FKeptOEM = false;
    std::int16_t FSortColumn = 1;
    // Asked before a user is deleted, whichever road the delete comes by: whether the operator
    // confirms it. Without it the delete goes ahead.
    std::function<bool(const TUserRecord&)> ConfirmDelete;
    // Whether the user may be deleted at all (and says why not), before the question and after.
    // Without it whoever is within reach may be.
    std::function<bool(const TUserRecord&)> MayDelete;
    // Whether a stored user may take the changes of the row (and says why not), asked as the
    // edited row is stored. Without it every change within reach is stored.
    std::function<bool(const TUserRecord& stored, const TUserRecord& changed)> MayStore;

    // Stops observing the held users list, clears the rows and observes `list` (which fills them).
    void SetUsersList(TUsersList* list);
    void UsersChanged(TNotificationList* list);
    void Refresh() override;
    TUserRow* GetRow(int index) const { return static_cast<TUserRow*>(Get(index)); }
    bool ValidateRow(TUserRow* row, bool report);
    void ApplyGroupChanges(TUserRow* row);
    void CopyUser(TUserRow* source);
    static void FreeChanges(TUserRow* row);
    int CompareRows(void* a, void* b);

    void CancelItem(void* item) override;
    bool DeleteItem(void* item) override;
    bool NewItem(bool append, int index) override;
    bool PostItem(void* item) override;
    bool EditItem(void* item) override;
    void EditorOpened(void* item) override;

protected:
    void Notify(void* item, rtl::TListNotification action) override;
};
