// The user manager's commands: the two context menus, the View menu, the groups grid's keys and
// mouse, the members grid's delete buttons, the password reset and the exports.
#include "users/FormUserMgr.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/HostedPanel.h"
#include "app/core/MainWindowLink.h"
#include "app/core/MessageDialogs.h"
#include "app/core/MessageForm.h"
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/AclsList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskEdit.h"
#include "defeditor/model/DrawGridExcelExport.h"
#include "foundation/GlobalDataList.h"
#include "foundation/TextUtils.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/SaveFileDialog.h"
#include "platform/ui/KeyCodes.h"
#include "protocol/ScadaClientUsers.h"
#include "protocol/ScadaUserInfo.h"
#include "users/GroupsInfoList.h"
#include "users/UserFormCodes.h"
#include "users/UsersInfoList.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cmath>

namespace {

// Lowest server protocol version for which the menu offers the lock toggle: 144 leaves the command
// greyed, 145 enables it.
constexpr int DisableProtocol = 145;
constexpr std::int32_t DeleteUserQuestionTextID = 3207;
constexpr std::int32_t DeleteGroupQuestionTextID = 3256;
// Serves both as the button index that grdMembersBtnClick accepts and as the hint number that
// grdMembersMouseMove passes, so changing it affects the click as well as the hint.
constexpr int DeleteHintNumber = 1;
constexpr std::int32_t DeleteHintTextID = 28740;
// Counted on the trimmed text, so leading and trailing blanks do not help to reach it.
constexpr std::int32_t LeastPasswordLength = 8;
constexpr std::int32_t FileNotCreatedTextID = 28742;
// Sent to the main window when the operator picks the password reset for his own account; the
// receiver has to use the same offset from WM_APP.
constexpr unsigned WM_CHANGE_OWN_PASSWORD = sys::WM_APP + 519;

// The text number gives the caption and is also kept in the "Tag" property, so the action still
// carries the number its text came from. The menu owns the action.
QAction* TaggedAction(QMenu* menu, const char* name, std::int32_t tag)
{
    QAction* action = menu->addAction(CoreText(tag));
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("Tag", tag);
    return action;
}

// Clears the modified flag along with the text, because the password dialog takes that flag as the
// sign that the operator typed something.
void SetEditsEmpty(std::initializer_list<TVuskEdit*> edits)
{
    for (TVuskEdit* edit : edits) {
        edit->clear();
        edit->setModified(false);
    }
}

} // namespace

// Needs mnuView and mnuShowOEMInfo to exist already: the file export is added to the first, and
// the second is bound together with its two counterparts in the context menus.
void TfrmUserMgr::BuildPopupMenus()
{
    TntPopupMenu1 = new QMenu(this);
    TntPopupMenu1->setObjectName(QStringLiteral("TntPopupMenu1"));
    mnuUserCopy = TaggedAction(TntPopupMenu1, "mnuUserCopy", 3202);
    mnuUserDisableToggle = TaggedAction(TntPopupMenu1, "mnuUserDisableToggle", 3203);
    mnuUserDisableToggle->setCheckable(true);
    mnuUserResetPassword = TaggedAction(TntPopupMenu1, "mnuUserResetPassword", 3205);
    mnuResetValidDate = TaggedAction(TntPopupMenu1, "mnuResetValidDate", 3228);
    mnuUserDelete = TaggedAction(TntPopupMenu1, "mnuUserDelete", 3206);
    TntPopupMenu1->addSeparator();
    mnuShowOEMUsers = TaggedAction(TntPopupMenu1, "mnuShowOEMUsers", 3201);
    mnuShowOEMUsers->setCheckable(true);
    ExportExcel1 = TaggedAction(TntPopupMenu1, "ExportExcel1", 3269);

    TntPopupMenu2 = new QMenu(this);
    TntPopupMenu2->setObjectName(QStringLiteral("TntPopupMenu2"));
    mnuGroupCopy = TaggedAction(TntPopupMenu2, "mnuGroupCopy", 3202);
    mnuGroupDelete = TaggedAction(TntPopupMenu2, "mnuGroupDelete", 3206);
    TntPopupMenu2->addSeparator();
    mnuGrpShowOEMInfo = TaggedAction(TntPopupMenu2, "mnuGrpShowOEMInfo", 3201);
    mnuGrpShowOEMInfo->setCheckable(true);
    mnuGrpShowInActiveUsers = TaggedAction(TntPopupMenu2, "mnuGrpShowInActiveUsers", 3266);
    mnuGrpShowInActiveUsers->setCheckable(true);

    // The file export is built but never offered.
    Export1 = mnuView->addAction(QStringLiteral("*Export..."));
    Export1->setObjectName(QStringLiteral("Export1"));
    Export1->setVisible(false);

    // Both context menus share one handler, which sets the state of the commands of both,
    // whichever of them is opening.
    for (QMenu* menu : {TntPopupMenu1, TntPopupMenu2})
        connect(menu, &QMenu::aboutToShow, this, [this] { TntPopupMenu1Popup(); });
    connect(mnuView, &QMenu::aboutToShow, this, [this] { mnuViewClick(); });
    // The lambda drops the checked argument of triggered, so handlers take no parameters. On a
    // checkable action Qt has already turned the check mark by the time the handler runs.
    const auto bind = [this](QAction* action, void (TfrmUserMgr::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    bind(mnuUserCopy, &TfrmUserMgr::mnuUserCopyClick);
    bind(mnuUserDisableToggle, &TfrmUserMgr::mnuUserDisableToggleClick);
    bind(mnuUserResetPassword, &TfrmUserMgr::mnuUserResetPasswordClick);
    bind(mnuResetValidDate, &TfrmUserMgr::mnuResetValidDateClick);
    bind(mnuUserDelete, &TfrmUserMgr::mnuUserDeleteClick);
    bind(ExportExcel1, &TfrmUserMgr::ExportExcel1Click);
    bind(mnuGroupCopy, &TfrmUserMgr::mnuGroupCopyClick);
    bind(mnuGroupDelete, &TfrmUserMgr::mnuGroupDeleteClick);
    bind(mnuGrpShowInActiveUsers, &TfrmUserMgr::mnuGrpShowInActiveUsersClick);
    bind(Export1, &TfrmUserMgr::Export1Click);
    // Three actions for one setting: the handler flips the stored flags and then sets all three
    // check marks from the result, since a click turns only the mark of the action clicked.
    for (QAction* action : {mnuShowOEMInfo, mnuShowOEMUsers, mnuGrpShowOEMInfo})
        bind(action, &TfrmUserMgr::mnuShowOEMInfoClick);
}

// Goes by the cell the menu was opened on, which need not be the grid's current row. The row is
// looked up anew on each call, and the untyped result must be cast to the row type of that same
// grid: TUserRow for grdUsers, TGroupRow for grdGroups. Callers must expect null.
void* TfrmUserMgr::ContextRow(TVuskDrawGrid* grid) const
{
    return grid->GetRowObject(grid->PopupCell().Y);
}

// Takes an id instead of a record pointer so that a command can look the user up again after a
// dialog or question, when an earlier pointer may no longer be current.
const TUserRecord* TfrmUserMgr::StoredUser(std::int32_t id) const
{
    return FUsersInfo->FUsersList ? FUsersInfo->FUsersList->FindByID(id) : nullptr;
}

// ---- the context menus ----

void TfrmUserMgr::TntPopupMenu1Popup()
{
    const auto* row = static_cast<const TUserRow*>(ContextRow(grdUsers));
    // Commands that change something are offered only to who may change users now, and those
    // about a user only on the rows of users within his reach.
    const bool may = CanChangeNow();
    if (!row || !row->User) {
        for (QAction* action : {mnuUserCopy, mnuUserDisableToggle, mnuUserResetPassword, mnuResetValidDate, mnuUserDelete})
            action->setEnabled(false);
    } else {
        // OEM users cannot be copied, deleted, locked or given a new password here, even when
        // within reach; resetting the valid date does not depend on this flag.
        const bool oem = row->IsOEM;
        const bool reach = CanActOnNow(row->User);
        mnuUserCopy->setEnabled(reach && !oem);
        mnuUserResetPassword->setEnabled(reach && !oem);
        mnuUserDelete->setEnabled(reach && !oem);
        const bool protocolAllows = FSession && FSession->ServerInfo.ProtocolVersion >= DisableProtocol;
        mnuUserDisableToggle->setEnabled(reach && protocolAllows && !oem);
        mnuUserDisableToggle->setChecked(row->User->Locked);
        // The caption names what a click will do next: text 3267 for a user who is locked now,
        // 3203 for one who is not.
        mnuUserDisableToggle->setText(CoreText(row->User->Locked ? 3267 : 3203));
        // Only the whole days count, and day 0 means no last valid date is set. A value of
        // 45000.75 floors to 45000 and enables the command; 0 or 0.5 floors to 0 and leaves
        // nothing to reset.
        mnuResetValidDate->setEnabled(reach && std::floor(row->User->LastValidDate) != 0);
    }
    mnuGroupCopy->setEnabled(may);
    mnuGroupDelete->setEnabled(may);
}

// The enabled state was worked out when the menu opened, so the right is asked again at the click,
// this time with an error popup that gives the reason. The other commands that change something do
// the same.
void TfrmUserMgr::mnuUserCopyClick()
{
    if (auto* row = static_cast<TUserRow*>(ContextRow(grdUsers)); row && MayActOn(row->User))
        FUsersInfo->CopyUser(row);
}

void TfrmUserMgr::mnuGroupCopyClick()
{
    if (auto* row = static_cast<TGroupRow*>(ContextRow(grdGroups)); row && MayChange())
        FGroupsInfo->CopyGroup(row);
}

// A subject is named by kind and id together, as group members are, so the id must come with its
// own kind. Memberships and access rules are handled independently: if one table is absent, the
// other is still cleaned up.
void TfrmUserMgr::RemoveSubjectTraces(char kind, std::uint32_t id)
{
    if (!FSession || !FSession->Tables)
        return;
    if (TUserGroupsList* groups = FSession->Tables->UserGroups.get())
        groups->RemoveMemberEverywhere(kind, id);
    if (TAclsList* acls = FSession->Tables->Acls.get())
        acls->DeleteSubjectEntries(kind, id);
}

bool TfrmUserMgr::ConfirmUserDelete(const TUserRecord& user) const
{
    return DeletionConfirmed(DeleteUserQuestionTextID, user.Name);
}

bool TfrmUserMgr::ConfirmGroupDelete(const TUserGroupRecord& group)
{
    return DeletionConfirmed(DeleteGroupQuestionTextID, group.Name);
}

// The checks run in a fixed order and stop at the first refusal, so the operator gets one popup:
// own account first, then reach, then the last manager of users.
bool TfrmUserMgr::MayDeleteUser(const TUserRecord& user) const
{
    // A session user id of 0 counts as nobody logged in and never matches. The record's id is
    // signed and the session's unsigned, hence the cast before comparing.
    const bool own = FSession && FSession->Session && FSession->Session->UserID != 0 &&
                     FSession->Session->UserID == static_cast<std::uint32_t>(user.ID);
    if (own) {
        ShowPopupMessage(CoreText(OwnAccountDeleteTextID).arg(user.Name), ErrorPopup);
        return false;
    }
    if (!InReach(user.Rank())) {
        ShowPopupMessage(CoreText(DeleteOutOfReachTextID).arg(user.Name), ErrorPopup);
        return false;
    }
    // Passing no changed record stands for the delete itself.
    return KeepsUserManagement(user, nullptr, LastManagerDeleteTextID);
}

// The change passes if there is no users list to judge by, if the stored user does not manage
// users anyway, if he still does after the change, or if another account does. Example: user 7 is
// the sole manager and is to be deleted; changed is null and OtherManagesUsers(7) is false, so the
// popup names him and the result is false.
bool TfrmUserMgr::KeepsUserManagement(const TUserRecord& stored, const TUserRecord* changed,
                                      std::int32_t refusalTextID) const
{
    const TUsersList* users = FUsersInfo->FUsersList;
    // The null test has to stay first, as the other conditions call into the list. The changed
    // record is looked at only when there is one.
    if (!users || !users->ManagesUsers(stored) || (changed && users->ManagesUsers(*changed)) ||
        users->OtherManagesUsers(stored.ID))
        return true;
    ShowPopupMessage(CoreText(refusalTextID).arg(stored.Name), ErrorPopup);
    return false;
}

// Stops at the first user beyond reach, so the popup names one user even if the group holds
// several.
bool TfrmUserMgr::MayDeleteGroup(const TUserGroupRecord& group) const
{
    // A member without a user record holds nobody's membership.
    for (const TUserGroupMember& member : group.Members) {
        // Members of another kind are skipped: their ids are not user ids and must not be looked
        // up in the users table.
        if (member.Kind != 'U')
            continue;
        const TUserRecord* user = StoredUser(static_cast<std::int32_t>(member.MemberID));
        // A user already marked as deleted does not block the group's delete.
        if (user && !user->Deleted && !InReach(user->Rank())) {
            ShowPopupMessage(CoreText(GroupHoldsOutOfReachTextID).arg(group.Name, user->Name), ErrorPopup);
            return false;
        }
    }
    return true;
}

// The users and groups lists ask the question and, once the server deleted the record, take its
// memberships and access rules with it: on this road as on the grid's delete key.
void TfrmUserMgr::mnuUserDeleteClick()
{
    auto* row = static_cast<TUserRow*>(ContextRow(grdUsers));
    // Whom the user may delete the users list asks on every road, with the delete's own words.
    if (!row || !row->User || !MayChange())
        return;
    // DeleteCurrentRow works on the current row, not on the one under the menu, so the grid has to
    // move there first. The target is noted beforehand to compare with where the grid ends up.
    const int target = grdUsers->PopupCell().Y;
    grdUsers->SetRow(target);
    // If the grid did not move to the target, going on would delete a different user from the one
    // the menu was opened on.
    if (grdUsers->Row() != target)
        return;
    grdUsers->DeleteCurrentRow();
}

void TfrmUserMgr::mnuGroupDeleteClick()
{
    auto* row = static_cast<TGroupRow*>(ContextRow(grdGroups));
    if (!row || !row->Group || !MayChange())
        return;
    // The row is handed over directly, so unlike the user delete this needs no move of the current
    // row.
    FGroupsInfo->DeleteItem(row);
}

void TfrmUserMgr::mnuUserDisableToggleClick()
{
    auto* row = static_cast<TUserRow*>(ContextRow(grdUsers));
    if (!row || !FSession || !MayActOn(row->User))
        return;
    // The id and the wanted state are fixed before the question opens. Afterwards the code works
    // from these two values, since the row object and the table may have changed meanwhile.
    const std::int32_t userID = row->User->ID;
    const bool disable = !row->User->Locked;
    // A lock that would leave nobody to manage users is refused before the question and after it.
    const auto keepsManagement = [&] {
        // Read from the table on each call, so the second check judges the record as it stands
        // after the question.
        const TUserRecord* stored = StoredUser(userID);
        // Unlocking cannot take the last manager away, and a user without a stored record gives
        // nothing to check; both pass.
        if (!disable || !stored)
            return true;
        // The lock is tried on a copy, so that the rule can compare before and after without
        // touching the stored record.
        TUserRecord locked;
        locked.Assign(*stored);
        locked.Locked = true;
        return KeepsUserManagement(*stored, &locked, LastManagerDisableTextID);
    };
    if (!keepsManagement())
        return;
    // Only locking asks for confirmation; unlocking goes straight on to the checks and the
    // request.
    if (disable && AskYesNo(ConfirmCaptionTextID, WithNameInserted(CoreText(3253), row->User->UserName)) != mrYes)
        return;
    // The table may have changed while the question was open.
    if (!MayActOn(StoredUser(userID)) || !keepsManagement())
        return;
    // An absent users client counts as a failed request and leads to the same error popup. The row
    // on screen changes only after the server call has succeeded.
    const bool done = FSession->UsersClient &&
                      FSession->UsersClient->SetUserDisabled(static_cast<std::uint32_t>(userID), disable ? 1 : 0);
    if (!done) {
        ShowPopupMessage(CoreText(3262), ErrorPopup);
        return;
    }
    // The row may have been rebuilt while the request waited.
    if (auto* current = static_cast<TUserRow*>(ContextRow(grdUsers)); current && current->User)
        current->User->Locked = !current->User->Locked;
    grdUsers->InvalidateRow(grdUsers->PopupCell().Y);
}

void TfrmUserMgr::mnuResetValidDateClick()
{
    auto* row = static_cast<TUserRow*>(ContextRow(grdUsers));
    if (!row || !MayActOn(row->User))
        return;
    // Edit state 0 means no edit is going on. In that case the command opens one, clears the date
    // and posts at once, so the reset is stored without the operator having to leave the row.
    if (grdUsers->EditState() == 0) {
        grdUsers->SetRow(grdUsers->PopupCell().Y);
        grdUsers->SetEditState(TUsersInfoList::EditExisting);
        // Still 0 after the request means the grid did not enter edit state, so nothing is
        // changed.
        if (grdUsers->EditState() == 0)
            return;
        // Fetched again from the current row, because moving the row and entering edit state may
        // have put another object behind it; the earlier pointer is not used past this point.
        row = static_cast<TUserRow*>(grdUsers->GetRowObject(grdUsers->Row()));
        if (!row)
            return;
        grdUsers->SetRowModified(true);
        // 0 is the value for no last valid date, the same one that greys this command in the menu.
        // It is set between marking the row modified and Post, so that the post includes it.
        row->User->LastValidDate = 0;
        grdUsers->Post();
        return;
    }
    grdUsers->SetRowModified(true);
    row->User->LastValidDate = 0;
    grdUsers->InvalidateRow(grdUsers->PopupCell().Y);
}

// Both lists flip their own flag instead of taking over a common value, so the two flags must
// agree beforehand to agree afterwards. The check marks and the stored global value follow the
// users list's flag.
void TfrmUserMgr::mnuShowOEMInfoClick()
{
    FUsersInfo->FShowOEM = !FUsersInfo->FShowOEM;
    FUsersInfo->Refresh();
    FGroupsInfo->FShowOEM = !FGroupsInfo->FShowOEM;
    FGroupsInfo->Refresh();
    for (QAction* action : {mnuShowOEMInfo, mnuShowOEMUsers, mnuGrpShowOEMInfo})
        action->setChecked(FUsersInfo->FShowOEM);
    SetGlobalValue(QStringLiteral("ShowOEMUsers"), rtl::Variant(FUsersInfo->FShowOEM));
    UpdateOEMColumns();
}

// Brings the check mark in line with the flag whenever the View menu opens.
void TfrmUserMgr::mnuViewClick()
{
    mnuShowOEMInfo->setChecked(FUsersInfo->FShowOEM);
}

// A repaint is enough, as no data changes. Column id 4 is first turned into its visible position,
// which shifts when a column before it is hidden.
void TfrmUserMgr::mnuGrpShowInActiveUsersClick()
{
    // The action's own check mark has turned already.
    grdGroups->InvalidateColumn(grdGroups->IndexOfVisibleColumnId(4));
}

// ---- the groups grid's keys and mouse, the members grid's buttons ----

void TfrmUserMgr::grdGroupsKeyDown(QWidget*, std::uint16_t& key, ui::TShiftState)
{
    const bool oemColumnShown = grdGroups->FindColumnById(1)->Visible();
    // Positions count the OEM column only while it is shown.
    const int position = grdGroups->Col() - (oemColumnShown ? 1 : 0);
    // This column takes no typing: Escape, the arrow keys (37 to 40) and F4 go through, and other
    // keys are swallowed by setting the by-reference key to 0.
    if (position == AllUsersPosition) {
        const bool passes = key == ui::VK_ESCAPE || (key >= 37 && key <= 40) || key == ui::VK_F4;
        if (!passes)
            key = 0;
    } else if (position == MembersPosition) {
        // Only the low byte is kept. The value stays until the next key in this column or a mouse
        // press in the grid, which resets it to 0.
        FGroupsGridKey = key & 0xFF;
    }
}

void TfrmUserMgr::grdGroupsMouseDown(QWidget*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    // Forgets the last typed key on any mouse press, so that an editor opened by mouse is not
    // taken for one opened by typing.
    FGroupsGridKey = 0;
    const ui::TGridCoord cell = grdGroups->MouseCoord(x, y);
    // Only the title row (Y 0) sets the sort order, and there only from column 1 on; negative X
    // values are ruled out too.
    if (cell.Y != 0 || cell.X <= 0)
        return;
    // Normally the mode is the column number less one: with OEM information shown, X 2 gives 1 and
    // X 3 gives 2. With it hidden, X 2 gives 2 directly, because the columns behind the hidden one
    // have moved up by one. This sets only the mode; it does not sort by itself.
    FGroupsInfo->FSortMode = cell.X == 2 && !FGroupsInfo->FShowOEM ? 2 : cell.X - 1;
}

// A timer of 0 ms runs the call once control is back in the event loop. The grid is the timer's
// context object, so the call is dropped if the grid is destroyed first.
void TfrmUserMgr::StoreRowOncePickerClosed(TVuskDrawGrid* grid)
{
    // The editor is closing inside the grid's own handling: the post waits for it to end.
    QTimer::singleShot(0, grid, [grid] { grid->CheckBrowseMode(); });
}

void TfrmUserMgr::grdMembersBtnClick(QWidget*, void* ptr, int index)
{
    auto* candidate = static_cast<TMemberCandidate*>(ptr);
    // The reach check comes last, since it shows a popup when it refuses and should do so only for
    // a real click on the delete button of an existing candidate.
    if (index != DeleteHintNumber || !candidate || !FCurrentGroupRow || !MemberInReach(*candidate, true))
        return;
    // The group must be in edit state before the membership is touched; on a refusal the
    // candidate, the list and the grid all stay as they were.
    if (!EditCurrentGroup())
        return;
    // Flag, list and row count change together: the members grid draws its rows from FMemberRows,
    // so the count must drop by one with the entry removed. The filter is refilled after that, so
    // it works from the new membership.
    candidate->Member = false;
    FMemberRows->Remove(candidate);
    grdMembers->SetRowCount(grdMembers->RowCount() - 1);
    grdMembers->update();
    FillMemberFilter(FCurrentGroupRow);
    cboFilter->update();
    // The change is only marked here, not sent; it is stored when the group row is posted.
    grdGroups->SetRowModified(true);
    grdGroups->InvalidateRow(grdGroups->Row());
}

void TfrmUserMgr::grdMembersMouseMove(QWidget*, ui::TShiftState, int x, int y)
{
    const ui::TGridCoord cell = grdMembers->MouseCoord(x, y);
    // The delete button sits in column 2, and row 0 holds the titles.
    if (cell.X != 2 || cell.Y < 1)
        return;
    const rtl::TRect rect = grdMembers->CellRect(cell.X, cell.Y);
    // The button's square is 20 by 20, set 2 pixels into the cell: a cell starting at 100, 50
    // gives 102, 52 to 122, 72.
    const rtl::TRect square{rect.Left + 2, rect.Top + 2, rect.Left + 22, rect.Top + 22};
    grdMembers->ShowCellHint(x, y, square, DeleteHintNumber, CoreText(DeleteHintTextID));
}

// ---- the password reset ----

void TfrmUserMgr::BuildPasswordPanel()
{
    // The panel is built once and stays hidden on the form; the reset command lends it to a modal
    // host each time.
    panPassword = new THostedPanel(this);
    panPassword->setObjectName(QStringLiteral("panPassword"));
    panPassword->resize(260, 64);
    panPassword->hide();
    TntLabel1 = new QLabel(CoreText(3214), panPassword);
    TntLabel1->setProperty("Tag", 3214);
    TntLabel1->setGeometry(0, 6, 90, 18);
    TntLabel2 = new QLabel(CoreText(3215), panPassword);
    TntLabel2->setProperty("Tag", 3215);
    TntLabel2->setGeometry(0, 38, 90, 18);
    edtPassword1 = new TVuskEdit(panPassword);
    edtPassword1->setObjectName(QStringLiteral("edtPassword1"));
    edtPassword2 = new TVuskEdit(panPassword);
    edtPassword2->setObjectName(QStringLiteral("edtPassword2"));
    for (TVuskEdit* edit : {edtPassword1, edtPassword2})
        edit->SetPassword(true);
    // The two lines are 32 pixels apart, with the labels 2 pixels lower than the fields. The
    // fields end at 96 + 164 = 260, the panel's full width, so a wider label column means a wider
    // panel or narrower fields.
    edtPassword1->setGeometry(96, 4, 164, 22);
    edtPassword2->setGeometry(96, 36, 164, 22);
}

void TfrmUserMgr::mnuUserResetPasswordClick()
{
    const auto* row = static_cast<const TUserRow*>(ContextRow(grdUsers));
    if (!row || !FSession || !MayActOn(row->User))
        return;
    const auto userID = static_cast<std::uint32_t>(row->User->ID);
    // For his own account the operator is sent to the main window's own password change, and this
    // command ends without opening its dialog.
    if (FSession->Session && FSession->Session->UserID != 0 && FSession->Session->UserID == userID) {
        if (QWidget* main = MainFormWidget())
            SendFormMessage(main, WM_CHANGE_OWN_PASSWORD, 0, 0);
        return;
    }
    {
        TfrmModal host(this, panPassword, CoreText(1117), CoreText(10111));
        host.setWindowTitle(CoreText(3213));
        host.FFocusControl = edtPassword1;
        // Six blanks make the fields look filled. Trimmed they come to nothing, so retyping just
        // one field gives two different texts and the mismatch message.
        const QString placeholder(6, QLatin1Char(' '));
        edtPassword1->setText(placeholder);
        edtPassword2->setText(placeholder);
        for (;;) {
            // Reset before each round, so the flags tell what was typed in this round only. After
            // a refused entry, pressing OK without typing again leaves the loop and changes
            // nothing.
            edtPassword1->setModified(false);
            edtPassword2->setModified(false);
            const int result = ShowDialogModal(host);
            if (result != TfrmModal::mrOk || (!edtPassword1->isModified() && !edtPassword2->isModified()))
                break;
            QString p1 = TrimText(edtPassword1->text());
            QString p2 = TrimText(edtPassword2->text());
            // Holds references to p1 and p2 and wipes them in its destructor, which runs on every
            // way out of the round, continue and break included. It must be declared after the two
            // strings, so that it is destroyed before them.
            const struct TWipe {
                QString& a;
                QString& b;
                ~TWipe()
                {
                    WipeText(a);
                    WipeText(b);
                }
            } wipe{p1, p2};
            if (p1 != p2) {
                ShowPopupMessage(CoreText(3216), ErrorPopup);
                continue;
            }
            // Measured after trimming: seven letters with a blank on either side are nine
            // characters typed, but count as 7 and are refused.
            if (p1.size() < LeastPasswordLength) {
                ShowPopupMessage(CoreText(3217), ErrorPopup);
                continue;
            }
            // The table may have changed while the dialog was open.
            if (!MayActOn(StoredUser(static_cast<std::int32_t>(userID))))
                break;
            // An absent users client counts as a failure, like a refusal by the server. The call
            // has to come before the end of the round, when p1 is wiped.
            const bool changed = FSession->UsersClient && FSession->UsersClient->ChangePassword(userID, QString(), p1);
            if (!changed)
                ShowPopupMessage(CoreText(3218), ErrorPopup);
            // The request is made once: success and failure both end the dialog, and only a
            // failure shows a message. Only input errors lead to another round.
            break;
        }
    }
    // Typed passwords never outlive the dialog.
    SetEditsEmpty({edtPassword1, edtPassword2});
}

// ---- the exports ----

void TfrmUserMgr::ExportExcel1Click()
{
    // Sets FExporting for as long as the export runs and clears it in the destructor, so it is
    // also cleared if the export throws. It goes back to false, not to its earlier value, so
    // exports must not be nested.
    struct TExportMode {
        bool& flag;
        explicit TExportMode(bool& f) : flag(f) { flag = true; }
        ~TExportMode() { flag = false; }
    } mode(FExporting);
    ExportDrawGridToExcel(grdUsers);
}

// The order of the fields below must match the header's column names, as nothing else ties the two
// together.
QStringList TfrmUserMgr::UserExportLines() const
{
    QStringList lines{QStringLiteral("ID;Gebruikersnaam;Naam;E-mail;Std. niveau;Max. niveau;Auth:Alarmen;"
                                     "Auth:Gebruikersbeheer;Auth: Formulierbeheer;Lid van groepen")};
    const QString yes = QStringLiteral("Ja");
    for (int i = 0; i < FUsersInfo->Count(); ++i) {
        const TUserRow* row = FUsersInfo->GetRow(i);
        // Rows without a user record are left out, so there can be fewer data lines than rows.
        if (!row || !row->User)
            continue;
        const TUserRecord& user = *row->User;
        // Rights are written as "Ja" or left empty, one column per bit. An Authorization of 5 (1 +
        // 4) fills the first and third rights columns and leaves the second empty.
        const QStringList fields{QString::number(user.ID),
                                 user.UserName,
                                 user.Name,
                                 user.Email,
                                 UserLevelText(user.Level),
                                 UserLevelText(user.MaxLevel),
                                 (user.Authorization & 1u) ? yes : QString(),
                                 (user.Authorization & 2u) ? yes : QString(),
                                 (user.Authorization & 4u) ? yes : QString(),
                                 GetUserGroupsText(row)};
        lines << fields.join(QLatin1Char(';')) + QLatin1Char(';');
    }
    return lines;
}

bool TfrmUserMgr::WriteUserExport(const QString& fileName) const
{
    QFile file(fileName);
    // An existing file is emptied on opening, so a write that fails later does not leave the old
    // content behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes;
    // The line ends are added here, because UserExportLines delivers lines without them, and the
    // text is converted to ANSI before its length is compared below.
    for (const QString& line : UserExportLines())
        bytes += rtl::StringToAnsi(line + QStringLiteral("\r\n"));
    // A partial write counts as a failure, as does an error, for which write returns -1. The flush
    // is part of the result, because buffered data may fail only when it reaches the disk.
    return file.write(bytes) == bytes.size() && file.flush();
}

void TfrmUserMgr::Export1Click()
{
    sys::ISaveFileDialog* dialog = sys::SaveFileDialog();
    sys::SaveFileRequest request;
    request.Filter = QStringLiteral("Text file (*.csv)|*.csv");
    request.DefaultExtension = QStringLiteral(".csv");
    QString fileName;
    // Without a dialog, on cancel or with an empty name the command ends silently; only a failed
    // write is reported.
    if (!dialog || !dialog->Execute(request, fileName) || fileName.isEmpty())
        return;
    if (!WriteUserExport(fileName))
        ShowErrorBox(WithNameInserted(CoreText(FileNotCreatedTextID), fileName));
}
