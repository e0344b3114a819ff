#pragma once
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"
#include "platform/rtl/RtlObject.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QImage;
class QLabel;
class QMenu;
class QMenuBar;
class THostedPanel;
class TGroupsInfoList;
class TNotificationList;
class TUsersInfoList;
class TUserGroupRecord;
class TUserRecord;
struct TUserRank;
class TVuskCalendar;
class TVuskCheckListBox;
class TVuskClient;
class TVuskComboBox;
class TVuskEdit;
class TVuskListBox;
class TVuskSimpleMenu;
struct TGroupRow;
struct TMemberCandidate;
struct TUserRow;
namespace rtl {
class TList;
}

// A level offered by the users grid's level pick lists; the picked entry carries it back.
class TUserLevelItem : public rtl::TObject {
public:
    std::uint16_t Level = 0;
};

// The users and user groups of one server session (view 24): two grids on the same place, one
// per tab, edited in place and posted to the server's tables; the drop-downs of the users grid
// (level lists, calendar, rights and group check lists) live hidden on the form.
class TfrmUserMgr : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 24;

    explicit TfrmUserMgr(QObject* owner);
    ~TfrmUserMgr() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    TVuskSimpleMenu* mnuSelectTab = nullptr;
    TVuskDrawGrid* grdUsers = nullptr;
    TVuskDrawGrid* grdGroups = nullptr;
    TVuskCheckListBox* lstOptions = nullptr;
    QWidget* panCalendar = nullptr;
    TVuskCalendar* VuskCalendar1 = nullptr;
    QMenuBar* TntMainMenu1 = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuShowOEMInfo = nullptr;
    QAction* Export1 = nullptr;
    QMenu* TntPopupMenu1 = nullptr;
    QAction* mnuUserCopy = nullptr;
    QAction* mnuUserDisableToggle = nullptr;
    QAction* mnuUserResetPassword = nullptr;
    QAction* mnuResetValidDate = nullptr;
    QAction* mnuUserDelete = nullptr;
    QAction* mnuShowOEMUsers = nullptr;
    QAction* ExportExcel1 = nullptr;
    QMenu* TntPopupMenu2 = nullptr;
    QAction* mnuGroupCopy = nullptr;
    QAction* mnuGroupDelete = nullptr;
    QAction* mnuGrpShowOEMInfo = nullptr;
    QAction* mnuGrpShowInActiveUsers = nullptr;
    QWidget* panMembers = nullptr;
    TVuskComboBox* cboFilter = nullptr;
    TVuskDrawGrid* grdMembers = nullptr;
    TVuskListBox* lstBoxUsers = nullptr;
    THostedPanel* panPassword = nullptr;
    QLabel* TntLabel1 = nullptr;
    QLabel* TntLabel2 = nullptr;
    TVuskEdit* edtPassword1 = nullptr;
    TVuskEdit* edtPassword2 = nullptr;

    // ---- state ----
    TVuskClient* FSession = nullptr;
    bool FExporting = false;
    std::unique_ptr<TGroupsInfoList> FGroupsInfo;
    std::unique_ptr<TUsersInfoList> FUsersInfo;
    std::array<const QImage*, 5> FRightGlyphs{};
    const QImage* FLockImage = nullptr;
    const QImage* FLockRedImage = nullptr;
    std::array<QString, 3> FRightTexts;
    QString FGroupPrefix;
    QString FChatRightText;
    QString FMonitorRightText;
    // The group row whose drop-down editor was prepared last, and its members as the members
    // grid lists them.
    TGroupRow* FCurrentGroupRow = nullptr;
    std::unique_ptr<rtl::TList> FMemberRows;
    bool FFilterTyping = false;
    // The candidate behind each item of the filter combo.
    std::vector<TMemberCandidate*> FFilterCandidates;
    // The key last typed into the groups grid's members column; 0 for none.
    std::uint16_t FGroupsGridKey = 0;
    const QImage* FUserGrayGlyph = nullptr;
    const QImage* FUserGreenGlyph = nullptr;
    const QImage* FSysGroupGlyph = nullptr;
    const QImage* FUserGroupGlyph = nullptr;

    // ---- the window (FormUserMgr.cpp) ----
    void SetSession(TVuskClient* session);
    void UpdateTabs();
    void FitLevelColumns();
    // The users grid shows each user's groups: a change of the groups table repaints it.
    void GroupsTableChanged(TNotificationList* list);
    void UpdateOEMColumns();
    void CalendarDateSelected(QWidget* sender = nullptr);
    void mnuSelectTabClick(QWidget* sender = nullptr);
    // The main window's current user level; without a main window, the bound session's.
    std::int32_t CurrentUserLevel() const;
    // Whether the bound session may change users and groups now (right 1, level 10 or more);
    // says why not in an error popup.
    bool MayChange() const;
    // The same, silently: whether change commands are offered at all.
    bool CanChangeNow() const;
    // Whether a command about `user` is offered now: the operator may change users and `user` is
    // within his reach by the one rule for acting on users (MayActOnUser).
    bool CanActOnNow(const TUserRecord* user) const;
    // The same before a command about `user` goes out; says why not in an error popup.
    bool MayActOn(const TUserRecord* user) const;
    // Whether an account of that rank is within the operator's reach; says why not when told.
    bool InReach(const TUserRank& rank, bool report = false) const;
    // Whether a member candidate may join or leave a group: a user only when within reach.
    bool MemberInReach(const TMemberCandidate& candidate, bool report = false) const;

    // ---- the users grid (FormUserMgrUsersGrid.cpp) ----
    static QString UserLevelText(std::int32_t level);
    QString GetUserGroupsText(const TUserRow* row, QString text = {}) const;
    // A user is expired after the last valid day, and locked when disabled or expired.
    static bool IsExpired(const TUserRow* row);
    static bool IsLocked(const TUserRow* row);
    QString RightHint(int bit) const;
    void DrawRightButton(ui::TCanvas& canvas, const rtl::TRect& square, int bit, bool set) const;
    void grdUsersGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdUsersBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                               rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdUsersMouseMove(QWidget* sender, ui::TShiftState shift, int x, int y);
    void grdUsersMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void grdUsersCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdUsersGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdUsersSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& text);
    void grdUsersBtnClick(QWidget* sender, void* ptr, int index);
    void grdUsersKeyPress(QWidget* sender, QChar& key);
    void lstBoxUsersDrawItem(QWidget* control, int index, const rtl::TRect& rect, unsigned state);

    // ---- the groups grid and its members panel (FormUserMgrGroupsGrid.cpp) ----
    QString MembersText(const TGroupRow* row) const;
    QString AllUsersText(const TGroupRow* row) const;
    void grdGroupsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdGroupsBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdGroupsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdGroupsGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdGroupsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& text);
    // The members picker closed, by whatever road: a membership changed in it is stored.
    void MembersPickerClosed();
    void FitMembersPanel();
    void FillMemberFilter(TGroupRow* row);
    void cboFilterClick(QWidget* sender = nullptr);
    void cboFilterKeyDown(QWidget* sender, std::uint16_t& key, ui::TShiftState shift);
    void cboFilterKeyUp(QWidget* sender, std::uint16_t& key, ui::TShiftState shift);
    void cboFilterDrawItem(QWidget* control, int index, const rtl::TRect& rect, unsigned state);
    void grdMembersDrawCell(QWidget* sender, int col, int row, rtl::TRect& rect, TVuskGridDrawState state);

    // ---- commands of the menus, keys and buttons (FormUserMgrCommands.cpp) ----
    void TntPopupMenu1Popup();
    void mnuUserCopyClick();
    void mnuGroupCopyClick();
    void mnuUserDeleteClick();
    void mnuGroupDeleteClick();
    void mnuUserDisableToggleClick();
    void mnuResetValidDateClick();
    void mnuShowOEMInfoClick();
    void mnuViewClick();
    void mnuGrpShowInActiveUsersClick();
    void grdGroupsKeyDown(QWidget* sender, std::uint16_t& key, ui::TShiftState shift);
    void grdGroupsMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    // A membership chosen in a picker is stored once the editor has gone, as leaving the row
    // would store it.
    static void StoreRowOncePickerClosed(TVuskDrawGrid* grid);
    void grdMembersBtnClick(QWidget* sender, void* ptr, int index);
    void grdMembersMouseMove(QWidget* sender, ui::TShiftState shift, int x, int y);
    void mnuUserResetPasswordClick();
    void ExportExcel1Click();
    void Export1Click();
    // The text export's lines, header first, each without its line end.
    QStringList UserExportLines() const;
    // Writes the text export to `fileName`; false when the file cannot be written.
    bool WriteUserExport(const QString& fileName) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void BuildUsersGrid();
    void BuildGroupsGrid();
    void BuildDropDowns();
    void BuildMembersPanel();
    void BuildPasswordPanel();
    void BuildMenus();
    void BuildPopupMenus();
    // The users table's record of the user; none when the table holds none.
    const TUserRecord* StoredUser(std::int32_t id) const;
    // The row object under the grid's context menu.
    void* ContextRow(TVuskDrawGrid* grid) const;
    // Deletes what the deleted user or group left behind: memberships and access rules.
    void RemoveSubjectTraces(char kind, std::uint32_t id);
    // The questions every delete of a user or group asks, by menu or by key; whether the answer
    // was yes. A user's question says when he is the one logged in.
    bool ConfirmUserDelete(const TUserRecord& user) const;
    // Whether the user may be deleted from this session, and why not: not the account it is
    // logged in with, one within reach, and not the last who manages users.
    bool MayDeleteUser(const TUserRecord& user) const;
    // Whether the installation keeps an account that manages users once `stored` becomes
    // `changed` (none: deleted); when not, the text `refusalTextID` says so, naming the user.
    bool KeepsUserManagement(const TUserRecord& stored, const TUserRecord* changed, std::int32_t refusalTextID) const;
    static bool ConfirmGroupDelete(const TUserGroupRecord& group);
    // Whether the operator may delete the group: not while it holds a user beyond his reach, whose
    // membership the delete would end; says which user in an error popup.
    bool MayDeleteGroup(const TUserGroupRecord& group) const;
    // Puts the groups grid into edit state for a membership change; false when the operator may
    // not change groups now.
    bool EditCurrentGroup();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormResize();
    void FillGroupOptions(const TUserRow* row);
    void ApplyGroupOptions(TUserRow* row);
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    static void AppEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                         std::intptr_t argument);

    std::array<TUserLevelItem, 6> levelItems;
    sys::MessageTarget messages;
};
