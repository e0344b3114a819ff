/*
 * Fills a grid with rows for the users of an observed table and carries edits, insertions and
 * deletions back to it. A change notice passes through UsersChanged to a rebuild of the rows.
 * Editing swaps the row's user for a single shared working copy; posting checks reach, levels and
 * name, stores the copy, then sends the group memberships, and both posting and cancelling put the
 * stored record back in the row. FEditMode, FKeptRecord and FWorkCopy describe one open edit at a
 * time, so EditItem or NewItem has to come before PostItem or CancelItem.
 */
#include "users/UsersInfoList.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "foundation/BaseListItem.h"
#include "users/UserFormCodes.h"

namespace {

constexpr int RowErrorPopup = 3;
constexpr int StoredPopup = 1;
constexpr std::int32_t NewUserStoredTextID = 139923;
constexpr std::int32_t NameNotUniqueTextID = 3259;
constexpr std::uint32_t AlarmsRight = 1;
constexpr int UserNameColumnID = 1;
constexpr int MaxEmailLength = 999;

// Orders by the signed difference, so ids 5 and 9 give -4. The sign holds while two ids lie less
// than 2^31 apart.
int CompareUserIDs(const TUserRecord& a, const TUserRecord& b)
{
    return static_cast<std::int32_t>(a.RecordID() - b.RecordID());
}

} // namespace

TUsersInfoList::TUsersInfoList() : FWorkCopy(std::make_unique<TUserRecord>())
{
    OnCompare = {this, &TUsersInfoList::CompareRows};
}

TUsersInfoList::~TUsersInfoList()
{
    // The order matters: the observed list is dropped while Grid is still set, so an open edit can
    // end through it. Grid is then cleared so that Notify leaves it alone, and the rows go here
    // because a base destructor would no longer reach this class's Notify.
    SetUsersList(nullptr);
    for (int i = Count() - 1; i >= 0; --i)
        FreeChanges(GetRow(i));
    Grid = nullptr;
    Clear();
}

void TUsersInfoList::SetUsersList(TUsersList* list)
{
    if (list == FUsersList)
        return;
    if (FUsersList) {
        // The open edit ends before the rows are cleared, since it still refers to a row and to
        // its kept record.
        FUsersList->UnregisterNotify({this, &TUsersInfoList::UsersChanged});
        EndOpenEdit();
        Clear();
    }
    FUsersList = list;
    if (FUsersList)
        FUsersList->RegisterNotify({this, &TUsersInfoList::UsersChanged});
}

void TUsersInfoList::UsersChanged(TNotificationList* list)
{
    // A change that arrives while the grid is deleting a row is ignored, as a rebuild would free
    // the row being deleted.
    if (list != FUsersList || (Grid && Grid->EditState() == DeleteState))
        return;
    TableChanged();
}

void TUsersInfoList::Refresh()
{
    // PostItem turns refreshing off during its own writes, and this test comes before
    // missedRefresh is reset so that a blocked call does not wipe the note of a missed one.
    if (!FRefreshEnabled || !FUsersList)
        return;
    missedRefresh = false;
    // Within the update bracket Notify skips the grid's new-line hint, which would otherwise
    // switch on and off while the rows are emptied and filled.
    BeginUpdate();
    for (int i = Count() - 1; i >= 0; --i)
        FreeChanges(GetRow(i));
    Clear();
    for (int i = 0; i < FUsersList->Count(); ++i) {
        TUserRecord* user = FUsersList->UserAt(i);
        if (!user || user->Deleted || (user->IsOEMUser() && !FShowOEM))
            continue;
        auto* row = new TUserRow;
        // Assigning through AssignListItem takes a counted reference on the user, which Notify
        // gives back when the row is deleted.
        AssignListItem(row->User, user);
        row->IsOEM = user->IsOEMUser();
        Add(row);
    }
    EndUpdate();
}

int TUsersInfoList::CompareRows(void* a, void* b)
{
    const TUserRecord& x = *static_cast<TUserRow*>(a)->User;
    const TUserRecord& y = *static_cast<TUserRow*>(b)->User;
    // Texts compare without regard to case and levels by difference. Equal values in columns 2 to
    // 6 stay tied, whereas column 7 falls back on the user id, as does an unlisted column.
    switch (FSortColumn) {
    case 2: return x.UserName.compare(y.UserName, Qt::CaseInsensitive);
    case 3: return x.Name.compare(y.Name, Qt::CaseInsensitive);
    case 5: return x.Level - y.Level;
    case 6: return x.MaxLevel - y.MaxLevel;
    case 7: {
        const auto oem = static_cast<std::int32_t>(x.OEMID - y.OEMID);
        return oem != 0 ? oem : CompareUserIDs(x, y);
    }
    default: return CompareUserIDs(x, y);
    }
}

// Lowers the levels in place before it checks the name, so even a row that is refused may come
// back with changed levels. The return value speaks of the name alone.
bool TUsersInfoList::ValidateRow(TUserRow* row, bool report)
{
    if (!row || !row->User)
        return false;
    TUserRecord& user = *row->User;
    // Only a level the editor gives is held to his own: one he left as it was stays.
    const bool maxLevelKept = FEditMode == EditExisting && FKeptRecord && FKeptRecord->MaxLevel == user.MaxLevel;
    // With a limit of 50, a stored maximum of 80 left at 80 stays, but one changed to 90 becomes
    // 50, and a level of 60 then drops to 50 as well.
    if (user.MaxLevel > FLevelLimit && !maxLevelKept)
        user.MaxLevel = FLevelLimit;
    if (user.Level > user.MaxLevel)
        user.Level = user.MaxLevel;
    bool unique = true;
    for (int i = 0; FUsersList && i < FUsersList->Count(); ++i) {
        TUserRecord* other = FUsersList->UserAt(i);
        // Names must match exactly, case included, to count as duplicates, although the sort
        // ignores case.
        if (!other || other == &user || other->UserName != user.UserName)
            continue;
        // While an existing user is edited the row holds the working copy, so the stored original
        // has the same name without being a duplicate.
        if (FEditMode == InsertNew || other != FKeptRecord)
            unique = false;
    }
    // An empty name passes when report is false, which lets CopyUser adjust the levels before a
    // name is typed. A duplicate brings up the popup either way.
    if (unique && !(report && user.UserName.isEmpty()))
        return true;
    ShowPopupMessage(CoreText(NameNotUniqueTextID), RowErrorPopup);
    return false;
}

void TUsersInfoList::ApplyGroupChanges(TUserRow* row)
{
    if (!row || !row->GroupChanges || !FGroupsList)
        return;
    QStringList notConfirmed;
    for (const TUserGroupChange& change : *row->GroupChanges) {
        TUserGroupRecord* group = FGroupsList->FindByID(static_cast<std::int32_t>(change.GroupID));
        if (!group)
            continue;
        // Changes the group in memory; the same step with the former value undoes it when the
        // server does not confirm.
        const auto apply = [&](bool member) {
            if (member)
                group->AddMember('U', row->User->RecordID());
            else
                group->RemoveMember('U', row->User->RecordID());
        };
        // The former membership is read before the change. If it already equalled the wanted one,
        // there is nothing to undo after a failure.
        const bool wasMember = group->HasMember('U', row->User->RecordID());
        const QString name = group->Name;
        apply(change.Member);
        if (FGroupsList->UpdateRecord(group))
            continue;
        // The user is stored by now: the group the server did not confirm shows what it held and
        // is named to the user.
        if (wasMember != change.Member)
            apply(wasMember);
        notConfirmed << name;
    }
    if (!notConfirmed.isEmpty())
        WriteNotConfirmed(FGroupsList, CoreText(MembershipNotConfirmedTextID)
                                           .arg(row->User->Name, notConfirmed.join(QStringLiteral(", "))));
}

void TUsersInfoList::CopyUser(TUserRow* source)
{
    if (!source || !source->User || !Grid)
        return;
    // The values are taken before NewRow, so nothing after that call depends on the source row.
    const std::uint16_t level = source->User->Level;
    const std::uint16_t maxLevel = source->User->MaxLevel;
    const std::uint32_t rights = source->User->Authorization;
    const QString email = source->User->Email;
    Grid->NewRow(true);
    // NewItem may refuse the row, and then there is no new user to fill.
    if (Grid->EditState() != InsertNew)
        return;
    TUserRow* row = static_cast<TUserRow*>(Grid->GetRowObject(Grid->Row()));
    if (!row)
        return;
    row->User->Level = level;
    row->User->MaxLevel = maxLevel;
    row->User->Authorization = rights;
    // Keeps the part from the @ onwards: name@host leaves @host for the new user, and an address
    // without @ is not carried over.
    if (const qsizetype at = email.indexOf(QLatin1Char('@')); at >= 0)
        row->User->SetEmail(email.mid(at, MaxEmailLength));
    ValidateRow(row, false);
    Grid->InvalidateRow(Grid->Row());
    if (TVuskColumn* name = Grid->FindColumnById(UserNameColumnID))
        name->MakeCurrent();
}

void TUsersInfoList::FreeChanges(TUserRow* row)
{
    if (row)
        row->GroupChanges.reset();
}

bool TUsersInfoList::EditItem(void* item)
{
    auto* row = static_cast<TUserRow*>(item);
    // A user out of the editor's reach is his to look at, not to change.
    if (!row || !row->User || !MayChange() || !Reaches(*row->User))
        return false;
    // The base is recorded before anything is changed, for PostItem to learn through
    // StillAsEditBegan whether the user was altered elsewhere meanwhile.
    KeepEditBase(FUsersList, row->User);
    FWorkCopy->Assign(*row->User);
    FWorkCopy->Deleted = row->User->Deleted;
    FKeptOEM = row->IsOEM;
    FKeptRecord = row->User;
    row->GroupChanges = std::make_unique<std::vector<TUserGroupChange>>();
    // The pointer is swapped without AssignListItem, so the row's reference on the stored user
    // stays counted and is held by FKeptRecord until the swap is undone.
    row->User = FWorkCopy.get();
    FEditMode = EditExisting;
    return true;
}

void TUsersInfoList::EditorOpened(void* item)
{
    if (auto* row = static_cast<TUserRow*>(item); row && row->User)
        KeepEditorBase(FUsersList, row->User);
}

bool TUsersInfoList::NewItem(bool append, int index)
{
    if (!MayChange())
        return false;
    auto* row = new TUserRow;
    auto* user = new TUserRecord;
    user->Authorization |= AlarmsRight;
    AssignListItem(row->User, user);
    PlaceNewRow(row, append, index);
    ApplyGroupChanges(row);
    FEditMode = InsertNew;
    return true;
}

bool TUsersInfoList::PostItem(void* item)
{
    // A post runs in three stages: refusal checks, a comparison with the user as the table now
    // holds him, and the write with its clean-up. The fields of the stored record stay untouched
    // until the write is confirmed.
    auto* row = static_cast<TUserRow*>(item);
    // The user as stored and as he would be stored must both be the editor's to act on.
    const bool inReach = row && row->User && (FEditMode != EditExisting || !FKeptRecord || Reaches(*FKeptRecord));
    const auto storable = [&] {
        return FEditMode != EditExisting || !FKeptRecord || !MayStore || MayStore(*FKeptRecord, *row->User);
    };
    // The tests run left to right: inReach guards the user pointer for those after it, and
    // ValidateRow lowers the levels before Reaches and MayStore judge the result.
    if (!row || !FUsersList || !MayChange() || !inReach || !ValidateRow(row, true) || !Reaches(*row->User) ||
        !storable()) {
        FreeChanges(row);
        // A stored user's refused edit goes as a whole, so the row shows him as stored; a new row
        // stays open for its name to be put right. Another row of a range edit the grid cancels.
        if (Grid && Grid->EditState() == EditExisting && Grid->GetRowObject(Grid->EditRow()) == item)
            Grid->CancelEdit();
        return false;
    }
    const bool added = Grid && Grid->EditState() == InsertNew;
    if (!added && FKeptRecord) {
        // The user is looked up afresh by id, and one marked deleted counts as gone.
        TUserRecord* current = FUsersList->FindByID(FKeptRecord->ID);
        const QString name = FKeptRecord->Name;
        if (!StillAsEditBegan(FUsersList, current && !current->Deleted ? current : nullptr,
                              CoreText(UserChangedElsewhereTextID).arg(name), CoreText(UserGoneElsewhereTextID).arg(name))) {
            FreeChanges(row);
            return false;
        }
    }
    // The table's answers to the list's own writes must not rebuild the row being posted.
    FRefreshEnabled = false;
    bool stored = false;
    if (added)
        stored = FUsersList->AddRecord(row->User) != 0;
    else
        stored = FUsersList->UpdateRecord(row->User);
    if (stored && added)
        ShowPopupMessage(CoreText(NewUserStoredTextID).arg(row->User->UserName), StoredPopup);
    if (stored) {
        if (Grid && Grid->EditState() == EditExisting) {
            // Memberships follow the user's own write, so a failed user update leaves the groups
            // as they were. They must be applied before FreeChanges drops them.
            ApplyGroupChanges(row);
            FreeChanges(row);
            // The row gets its stored record back and that record takes the posted values, so the
            // pointer held by the table stays the same.
            row->User = FKeptRecord;
            FKeptRecord->Assign(*FWorkCopy);
            row->IsOEM = FKeptOEM;
        }
    }
    FreeChanges(row);
    // Refreshing is enabled again first, as Refresh returns at once while it is off. A missed
    // refresh rebuilds the rows; otherwise sorting suffices.
    FRefreshEnabled = true;
    if (stored) {
        if (missedRefresh)
            Refresh();
        else
            Sort();
    } else {
        // The message reads the user's name before CancelEdit, because cancelling a new row
        // removes and frees it.
        WriteNotConfirmed(FUsersList, CoreText(UserNotConfirmedTextID).arg(row->User->Name));
        if (Grid)
            Grid->CancelEdit();
    }
    missedRefresh = false;
    return stored;
}

void TUsersInfoList::CancelItem(void* item)
{
    auto* row = static_cast<TUserRow*>(item);
    if (!Grid || !row)
        return;
    if (Grid->EditState() == EditExisting) {
        FreeChanges(row);
        // Just the pointer goes back; the values typed into the working copy are abandoned with
        // it.
        if (FKeptRecord && row->User == FWorkCopy.get())
            row->User = FKeptRecord;
    } else if (Grid->EditState() == InsertNew) {
        FreeChanges(row);
        // Removing the row frees it through Notify, so it must not be used after this.
        Remove(row);
    }
    RefreshWhenMissed();
}

bool TUsersInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TUserRow*>(item);
    // A set MayDelete replaces the reach test instead of adding to it. The lambda reads row->User,
    // so the null tests below have to come first.
    const auto allowed = [&] { return MayChange() && (MayDelete ? MayDelete(*row->User) : Reaches(*row->User)); };
    if (!row || row->IsOEM || !row->User || !FUsersList || !allowed())
        return false;
    // Who may act on the user may have changed while the question was open.
    const auto confirm = [&] { return (!ConfirmDelete || ConfirmDelete(*row->User)) && allowed(); };
    return DeleteRow(row, 'U', static_cast<std::uint32_t>(row->User->ID), confirm,
                     [&] { return FUsersList->DeleteUser(row->User); });
}

void TUsersInfoList::Notify(void* item, rtl::TListNotification action)
{
    // The single place where rows are freed: clearing or removing list entries ends here.
    TVuskDrawGridList::Notify(item, action);
    if (action == rtl::lnDeleted && item) {
        auto* row = static_cast<TUserRow*>(item);
        // The working copy belongs to the list; only a counted user is released.
        if (row->User != FWorkCopy.get())
            AssignListItem(row->User, static_cast<TUserRecord*>(nullptr));
        delete row;
    }
    if (Grid && !IsUpdating())
        Grid->SetShowClickNewLine(Count() == 0);
}
