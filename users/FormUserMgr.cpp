/*
 * Builds and runs the user management window, with one grid for users and one for groups, shown in
 * turn by mnuSelectTab. The grids show FUsersInfo and FGroupsInfo, which call back into the window
 * to ask whether a change, deletion or store is allowed. SetSession connects both lists to the
 * tables of a TVuskClient and disconnects them again; sessions arrive as window messages in
 * WndProc, and AppEvent reacts to application and server events. Rights are checked against
 * FSession, so without a session nothing can be changed.
 */
#include "users/FormUserMgr.h"

#include "app/core/EventChannels.h"
#include "app/core/MainWindowLink.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewOpenRecord.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/mainwindow/MainForm.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "foundation/NotificationList.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskSimpleMenu.h"
#include "foundation/GlobalDataList.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/KeyCodes.h"
#include "users/GroupsInfoList.h"
#include "users/UserFormCodes.h"
#include "users/UsersInfoList.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <cmath>

namespace {

constexpr unsigned WM_VIEW_RECORD = sys::WM_APP + 505;
constexpr int UserManagementRight = 1;
// The effective level a user must have, besides the management right, before CanChangeNow allows
// changes.
constexpr std::int32_t LowestChangingLevel = 10;
constexpr int GroupsFeature = 1;
// From this level on, UpdateOEMColumns may show the OEM number columns.
constexpr int OEMLevel = 50;
// The level columns' designed width; a language with longer level names widens them.
constexpr int LevelColumnWidth = 96;
constexpr int RowHeight = 23;
// Results handed to the grid's inplace editor to close its drop-down: the calendar accepts with 1,
// and event code 9 cancels with 2.
constexpr int DropDownCancel = 2;
constexpr int DropDownAccept = 1;
constexpr std::int32_t NoChangeRightTextID = 28711;
constexpr std::int32_t PastDateTextID = 3226;
constexpr std::int32_t ClickNewLineTextID = 2870;

// One grid column as the Build methods list it. With a textId of 0 the caption is used literally
// and stays the same in every language; otherwise the caption is looked up and the literal only
// tells the reader what the column is.
struct TUserColumnSpec {
    int id;
    const char* caption;
    int textId;
    int width;
    TColumnEditControl editor;
    bool sorts;
};

// Replaces the columns of the grid with a narrow indicator column followed by the given ones. The
// indicator has ID -1, so it cannot be mistaken for a data column, whose IDs start at 0.
void AddUserColumns(TVuskDrawGrid* grid, std::initializer_list<TUserColumnSpec> specs)
{
    grid->BeginColumnsUpdate();
    // A new grid comes with columns of its own.
    grid->Columns().Clear();
    TVuskColumn* indicator = grid->Columns().Add();
    indicator->ColumnID = -1;
    indicator->SetWidth(13);
    indicator->AllowSorting = false;
    for (const TUserColumnSpec& spec : specs) {
        TVuskColumn* column = grid->Columns().Add();
        column->ColumnID = spec.id;
        column->TextID = spec.textId;
        column->SetCaption(spec.textId ? CoreText(spec.textId) : QString::fromUtf8(spec.caption));
        column->SetWidth(spec.width);
        column->EditControl = spec.editor;
        column->AllowSorting = spec.sorts;
    }
    grid->EndColumnsUpdate();
    grid->Loaded();
}

TVuskDrawGrid* MakeGrid(QWidget* parent, const char* name)
{
    auto* grid = new TVuskDrawGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->FixedColor = FixedColor;
    grid->SetDefaultRowHeight(RowHeight);
    // The two fixed columns are the indicator and the first data column, which holds the record's
    // number.
    grid->SetFixedCols(2);
    grid->setFrameShape(QFrame::NoFrame);
    ui::TGridOptions options;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goColSizing,
                        ui::goEditing, ui::goTabs})
        options.Include(option);
    grid->SetOptions(options);
    grid->SetShowEditState(true);
    grid->SetSorted(bkv::controls::grids::csmAscending);
    grid->setMouseTracking(true);
    return grid;
}

} // namespace

// The window is fully built by FormCreate before it is handed to the main window, which may then
// address it at once. Without a main window link it stays a window of its own, with the owner as
// parent if that is a widget.
TfrmUserMgr::TfrmUserMgr(QObject* owner)
    : QWidget(nullptr), messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmUserMgr"));
    setProperty("Tag", 3200);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1118, 482);
    // Levels go up in steps of ten, so item 0 is level 0 and item 5 is level 50.
    for (std::size_t i = 0; i < levelItems.size(); ++i)
        levelItems[i].Level = static_cast<std::uint16_t>(10 * i);
    FormCreate();
    if (IMainWindowLink* link = MainWindowLink())
        link->AddMdiChild(this);
    else if (auto* parent = qobject_cast<QWidget*>(owner))
        setParent(parent, Qt::Window);
}

// The grids are child widgets and are destroyed after this body, while the info lists are freed in
// it, so the links between them are cut in both directions first. The filter on panMembers goes
// before anything else: hiding the panel during destruction would otherwise call
// MembersPickerClosed. SetSession(nullptr) needs grids and lists still alive.
TfrmUserMgr::~TfrmUserMgr()
{
    panMembers->removeEventFilter(this);
    SetSession(nullptr);
    UnsubscribeEvents(this);
    grdUsers->SetDataList(nullptr);
    grdGroups->SetDataList(nullptr);
    grdMembers->SetDataList(nullptr);
    FGroupsInfo->OnRowFreed = nullptr;
    FUsersInfo->Grid = nullptr;
    FGroupsInfo->Grid = nullptr;
    FUsersInfo.reset();
    FGroupsInfo.reset();
}

// The order matters. The info lists must exist before the grids take them as data, and the popup
// menus before the grids refer to them. UpdateTabs uses the calendar and FormResize all three
// grids, so both run at the end.
void TfrmUserMgr::FormCreate()
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    static const char* const rightGlyphs[] = {"AUTHALARMS_GLYPHS", "USERGREEN_GLYPH", "AUTHTREE_GLYPHS",
                                              "AUTHCHATMSGS_GLYPHS", "AUTHMONACCNT_GLYPHS"};
    for (std::size_t i = 0; i < FRightGlyphs.size(); ++i)
        FRightGlyphs[i] = GetResourceImage(QString::fromLatin1(rightGlyphs[i]), 16, 16);
    FLockImage = GetResourceImage(QStringLiteral("LOCKED_GLYPHS"), 16, 16);
    FLockRedImage = GetResourceImage(QStringLiteral("LOCKED_RED_GLYPHS"), 16, 16);
    BuildMenus();
    mnuSelectTab = new TVuskSimpleMenu(this);
    mnuSelectTab->setObjectName(QStringLiteral("mnuSelectTab"));
    mnuSelectTab->SetHoldSelected(true);
    mnuSelectTab->setFont(QFont(QStringLiteral("Arial"), 9));
    mnuSelectTab->OnClick = {this, &TfrmUserMgr::mnuSelectTabClick};
    FUsersInfo = std::make_unique<TUsersInfoList>();
    FGroupsInfo = std::make_unique<TGroupsInfoList>();
    // Both lists share these questions to the window, so users and groups follow the same rules on
    // rights and reach. The lambdas capture the window, which owns the lists and therefore
    // outlives them.
    for (TEditedRowsList* list : std::initializer_list<TEditedRowsList*>{FUsersInfo.get(), FGroupsInfo.get()}) {
        list->CanChange = [this] { return MayChange(); };
        list->CanActOn = [this](const TUserRecord& user) { return InReach(user.Rank(), true); };
        list->SubjectDeleted = [this](char kind, std::uint32_t id) { RemoveSubjectTraces(kind, id); };
    }
    FUsersInfo->ConfirmDelete = [this](const TUserRecord& user) { return ConfirmUserDelete(user); };
    FUsersInfo->MayDelete = [this](const TUserRecord& user) { return MayDeleteUser(user); };
    // Asked before a changed user is stored; the stored and the changed record are both passed so
    // that KeepsUserManagement can compare them.
    FUsersInfo->MayStore = [this](const TUserRecord& stored, const TUserRecord& changed) {
        return KeepsUserManagement(stored, &changed, LastManagerChangeTextID);
    };
    FGroupsInfo->ConfirmDelete = &TfrmUserMgr::ConfirmGroupDelete;
    FGroupsInfo->MayDelete = [this](const TUserGroupRecord& group) { return MayDeleteGroup(group); };
    BuildPopupMenus();
    BuildUsersGrid();
    BuildGroupsGrid();
    BuildDropDowns();
    BuildMembersPanel();
    BuildPasswordPanel();
    mnuSelectTab->SetSelectedIndex(0);
    bool showOEM = false;
    // Applies the remembered choice. When none is stored, the lists keep their own default and the
    // menu items stay as they were built.
    if (GetGlobalBool(QStringLiteral("ShowOEMUsers"), showOEM)) {
        if (showOEM != FUsersInfo->FShowOEM) {
            FUsersInfo->FShowOEM = showOEM;
            FUsersInfo->Refresh();
        }
        if (showOEM != FGroupsInfo->FShowOEM) {
            FGroupsInfo->FShowOEM = showOEM;
            FGroupsInfo->Refresh();
        }
        for (QAction* action : {mnuShowOEMInfo, mnuShowOEMUsers, mnuGrpShowOEMInfo})
            action->setChecked(showOEM);
    }
    // Events are subscribed to once everything is built, since AppEvent touches the grids, tabs
    // and calendar. The window's address serves as the data pointer, and the destructor
    // unsubscribes with the same one.
    SubscribeEvent(1, &TfrmUserMgr::AppEvent, this);
    SubscribeEvent(2, &TfrmUserMgr::AppEvent, this);
    UpdateOEMColumns();
    UpdateTabs();
    FormResize();
}

void TfrmUserMgr::BuildMenus()
{
    TntMainMenu1 = new QMenuBar(this);
    TntMainMenu1->setObjectName(QStringLiteral("TntMainMenu1"));
    mnuView = TntMainMenu1->addMenu(CoreText(123));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuView->menuAction()->setProperty("Tag", 123);
    mnuShowOEMInfo = mnuView->addAction(CoreText(3201));
    mnuShowOEMInfo->setObjectName(QStringLiteral("mnuShowOEMInfo"));
    mnuShowOEMInfo->setProperty("Tag", 3201);
    mnuShowOEMInfo->setCheckable(true);
}

// The column IDs are used elsewhere by number: FitLevelColumns widens 4 and 5, UpdateOEMColumns
// shows or hides 6, and SetSession does so for 8 and 9. Renumbering a column means changing those
// methods too.
void TfrmUserMgr::BuildUsersGrid()
{
    grdUsers = MakeGrid(this, "grdUsers");
    AddUserColumns(grdUsers, {{0, "UserID", 0, 50, cecText, true},
                          {1, "Gebruikersnaam", 3208, 112, cecText, true},
                          {2, "Naam", 3209, 160, cecText, true},
                          {3, "Email adres", 3212, 250, cecText, false},
                          {4, "Level", 3210, LevelColumnWidth, cecListBox, true},
                          {5, "MaxLevel", 3211, LevelColumnWidth, cecListBox, true},
                          {6, "OEMID", 0, 64, cecText, true},
                          {7, "*Last Valid Date", 3225, 100, cecCustomDropDown, false},
                          {8, "*Authorization", 3220, 138, cecText, false},
                          {9, "*Lid van Group", 3234, 140, cecCustomDropDown, false}});
    grdUsers->FindColumnById(0)->SetTextAlignment(ui::taRightJustify);
    grdUsers->SetTextClickNewLine(CoreText(ClickNewLineTextID));
    FUsersInfo->Grid = grdUsers;
    grdUsers->SetDataList(FUsersInfo.get());
    grdUsers->OnGetBoundText = {this, &TfrmUserMgr::grdUsersGetBoundText};
    grdUsers->OnBoundDrawCell = {this, &TfrmUserMgr::grdUsersBoundDrawCell};
    grdUsers->OnMouseMove = {this, &TfrmUserMgr::grdUsersMouseMove};
    grdUsers->OnMouseDown = {this, &TfrmUserMgr::grdUsersMouseDown};
    grdUsers->OnCanEdit = {this, &TfrmUserMgr::grdUsersCanEdit};
    grdUsers->OnGetBoundEditText = {this, &TfrmUserMgr::grdUsersGetBoundEditText};
    grdUsers->OnSetBoundEditText = {this, &TfrmUserMgr::grdUsersSetBoundEditText};
    grdUsers->OnBtnClick = {this, &TfrmUserMgr::grdUsersBtnClick};
    grdUsers->OnKeyPress = {this, &TfrmUserMgr::grdUsersKeyPress};
    grdUsers->PopupMenu = TntPopupMenu1;
}

// As in the users grid, the IDs count: UpdateOEMColumns looks up column 1. The grid starts hidden
// because the first tab shows the users.
void TfrmUserMgr::BuildGroupsGrid()
{
    grdGroups = MakeGrid(this, "grdGroups");
    AddUserColumns(grdGroups, {{0, "ID", 0, 50, cecText, true},
                           {1, "OEMUserGroupID", 0, 64, cecText, true},
                           {2, "Groepsnaam", 3231, 163, cecText, true},
                           {3, "* Opmerking", 3232, 163, cecText, false},
                           {4, "* Leden", 3233, 207, cecCustomDropDown, false},
                           {5, "*Alle Users", 3265, 207, cecListBox, false}});
    grdGroups->FindColumnById(0)->SetTextAlignment(ui::taRightJustify);
    grdGroups->SetTextClickNewLine(CoreText(ClickNewLineTextID));
    FGroupsInfo->Grid = grdGroups;
    grdGroups->SetDataList(FGroupsInfo.get());
    grdGroups->SetSortColumn(grdGroups->FindColumnById(0));
    grdGroups->OnGetBoundText = {this, &TfrmUserMgr::grdGroupsGetBoundText};
    grdGroups->OnBoundDrawCell = {this, &TfrmUserMgr::grdGroupsBoundDrawCell};
    grdGroups->OnCanEdit = {this, &TfrmUserMgr::grdGroupsCanEdit};
    grdGroups->OnGetBoundEditText = {this, &TfrmUserMgr::grdGroupsGetBoundEditText};
    grdGroups->OnSetBoundEditText = {this, &TfrmUserMgr::grdGroupsSetBoundEditText};
    grdGroups->OnKeyDown = {this, &TfrmUserMgr::grdGroupsKeyDown};
    grdGroups->OnMouseDown = {this, &TfrmUserMgr::grdGroupsMouseDown};
    grdGroups->PopupMenu = TntPopupMenu2;
    grdGroups->hide();
}

// Makes the check list and the calendar hidden, for the grid cells that drop them down. The panel
// is sized to the calendar after its options are set, as today button and week numbers can change
// its size.
void TfrmUserMgr::BuildDropDowns()
{
    lstOptions = new TVuskCheckListBox(this);
    lstOptions->setObjectName(QStringLiteral("lstOptions"));
    lstOptions->resize(180, 100);
    lstOptions->hide();
    panCalendar = new QWidget(this);
    panCalendar->setObjectName(QStringLiteral("panCalendar"));
    VuskCalendar1 = new TVuskCalendar(panCalendar);
    VuskCalendar1->setObjectName(QStringLiteral("VuskCalendar1"));
    VuskCalendar1->SetShowTodayButton(true);
    VuskCalendar1->SetShowWeekNumbers(true);
    VuskCalendar1->SetTodayCaption(CoreText(2210));
    VuskCalendar1->SetLocaleID(static_cast<rtl::LCID>(CurrentUserSettings.LocaleID));
    VuskCalendar1->OnClick = {this, &TfrmUserMgr::CalendarDateSelected};
    VuskCalendar1->move(0, 0);
    panCalendar->resize(VuskCalendar1->size());
    panCalendar->hide();
}

// All grids get the same rectangle, as they take each other's place. With a menu 22 high the tabs
// start at 26 and the grids at 26 + 18 + 4 = 48; a window 482 high then leaves 482 - 48 - 8 = 426
// for them. A very small window gives size 0 instead of a negative one.
void TfrmUserMgr::FormResize()
{
    const int menuHeight = TntMainMenu1->sizeHint().height();
    TntMainMenu1->setGeometry(0, 0, width(), menuHeight);
    mnuSelectTab->setGeometry(8, menuHeight + 4, 400, 18);
    const int top = mnuSelectTab->y() + mnuSelectTab->height() + 4;
    for (TVuskDrawGrid* grid : {grdUsers, grdGroups, grdMembers})
        grid->setGeometry(8, top, std::max(0, width() - 16), std::max(0, height() - top - 8));
}

void TfrmUserMgr::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize before the grids exist is skipped; FormCreate does the layout itself when it is
    // done.
    if (grdGroups)
        FormResize();
}

// The main window's level takes precedence over that of the session; with neither, the level is 0.
// This one serves what is shown, while CanChangeNow asks the session itself.
std::int32_t TfrmUserMgr::CurrentUserLevel() const
{
    if (IMainWindowLink* link = MainWindowLink())
        if (auto* main = dynamic_cast<TfrmMain*>(link))
            return main->CurrentUserLevel();
    return FSession ? FSession->GetEffectiveUserLevel() : 0;
}

bool TfrmUserMgr::CanChangeNow() const
{
    return FSession && FSession->HasRight(UserManagementRight) &&
           FSession->GetEffectiveUserLevel() >= LowestChangingLevel;
}

// The same test as CanChangeNow, but a refusal is told to the user. Use this one when the user
// tries something, and CanChangeNow to find out quietly.
bool TfrmUserMgr::MayChange() const
{
    if (CanChangeNow())
        return true;
    ShowPopupMessage(CoreText(NoChangeRightTextID), ErrorPopup);
    return false;
}

// The session decides whether its user reaches the given rank. Without a session nobody is in
// reach; report adds a popup on refusal.
bool TfrmUserMgr::InReach(const TUserRank& rank, bool report) const
{
    const bool reached = FSession && FSession->Reaches(rank);
    if (!reached && report)
        ShowPopupMessage(CoreText(OutOfReachTextID), ErrorPopup);
    return reached;
}

// Candidates that are not users have no rank and pass. A user who cannot be found is refused,
// without a popup.
bool TfrmUserMgr::MemberInReach(const TMemberCandidate& candidate, bool report) const
{
    if (candidate.Kind != 'U')
        return true;
    const TUserRecord* user = FGroupsInfo->CandidateUser(candidate);
    return user && InReach(user->Rank(), report);
}

bool TfrmUserMgr::CanActOnNow(const TUserRecord* user) const
{
    return user && CanChangeNow() && InReach(user->Rank());
}

// The tests run in this order so that the user sees at most one popup: when MayChange refuses, the
// reach is not asked any more. A null user is refused silently.
bool TfrmUserMgr::MayActOn(const TUserRecord* user) const
{
    return user && MayChange() && InReach(user->Rank(), true);
}

// Connects the window to a session, or disconnects it when given nullptr. Passing the current
// session again does nothing, so the tables are not reopened on a repeated bind.
void TfrmUserMgr::SetSession(TVuskClient* session)
{
    if (session == FSession)
        return;
    if (session) {
        FSession = session;
        TUsersList* users = session->Tables->Users.get();
        TUserGroupsList* groups = session->Tables->UserGroups.get();
        // The session keeps its copies from when they were read, and a server need not tell it
        // what another station wrote since: the window asks for both tables afresh.
        users->Open();
        groups->Open();
        // When one session directly follows another, FGroupsList still points at the former table;
        // its notification is removed before the new table is registered, or the window would keep
        // listening to both.
        if (FUsersInfo->FGroupsList)
            FUsersInfo->FGroupsList->UnregisterNotify({this, &TfrmUserMgr::GroupsTableChanged});
        groups->RegisterNotify({this, &TfrmUserMgr::GroupsTableChanged});
        FUsersInfo->FGroupsList = groups;
        FUsersInfo->SetUsersList(users);
        // A negative level is raised to 0 before the cast, as -1 would turn into 65535 and lift
        // the limit.
        FUsersInfo->FLevelLimit = static_cast<std::uint16_t>(std::max(0, session->GetUserLevel()));
        FUsersInfo->Refresh();
        grdUsers->SetConnected(session->IsReady());
        FGroupsInfo->FUsersList = users;
        FGroupsInfo->SetGroupsList(groups);
        grdGroups->SetConnected(session->IsReady());
        // A server without groups gets no columns for authorization and membership, and UpdateTabs
        // leaves out the groups tab.
        const bool groupsSupported = session->ServerSupports(GroupsFeature);
        grdUsers->FindColumnById(8)->SetVisible(groupsSupported);
        grdUsers->FindColumnById(9)->SetVisible(groupsSupported);
        UpdateTabs();
        return;
    }
    FUsersInfo->SetUsersList(nullptr);
    if (FUsersInfo->FGroupsList)
        FUsersInfo->FGroupsList->UnregisterNotify({this, &TfrmUserMgr::GroupsTableChanged});
    FUsersInfo->FGroupsList = nullptr;
    grdUsers->SetConnected(false);
    // A group row still being edited is finished while its table is attached. FSession is cleared
    // at the very end for the same reason: MayChange and InReach refuse everything without it.
    if (grdGroups->EditState() != 0)
        grdGroups->CheckBrowseMode();
    FGroupsInfo->SetGroupsList(nullptr);
    FGroupsInfo->ClearRows();
    FGroupsInfo->FUsersList = nullptr;
    grdGroups->SetConnected(false);
    FSession = nullptr;
}

// Group names appear in the users grid, so a repaint is enough; the user rows themselves have not
// changed.
void TfrmUserMgr::GroupsTableChanged(TNotificationList*)
{
    grdUsers->viewport()->update();
}

// Sets all texts again after a language change and rebuilds the tabs for the current session.
// Columns with TextID 0 keep their fixed caption. FitLevelColumns follows because translated level
// names can be wider.
void TfrmUserMgr::UpdateTabs()
{
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    setWindowTitle(CoreText(3200));
    FGroupPrefix = CoreText(3238);
    for (QMenu* menu : {TntPopupMenu1, TntPopupMenu2, mnuView})
        TranslateMenuItems(menu);
    mnuUserDisableToggle->setText(CoreText(mnuUserDisableToggle->isChecked() ? 3267 : 3203));
    for (TVuskDrawGrid* grid : {grdUsers, grdGroups, grdMembers})
        for (int i = 0; i < grid->Columns().Count(); ++i)
            if (TVuskColumn* column = grid->Columns().GetItem(i); column->TextID != 0)
                column->SetCaption(CoreText(column->TextID));
    FitLevelColumns();
    VuskCalendar1->SetTodayCaption(CoreText(2210));
    const int selected = mnuSelectTab->SelectedIndex();
    rtl::TStringList tabs;
    tabs.Add(CoreText(3229));
    if (!FSession || FSession->ServerSupports(GroupsFeature))
        tabs.Add(CoreText(3230));
    mnuSelectTab->SetMenuItems(tabs);
    // The chosen tab is kept if it still exists. With tab 1 chosen and a server without groups
    // only one tab remains, so the index falls back to 0 and mnuSelectTabClick brings the users
    // grid back.
    mnuSelectTab->SetSelectedIndex(selected >= 0 && selected < tabs.Count() ? selected : 0);
    if (mnuSelectTab->SelectedIndex() != selected)
        mnuSelectTabClick();
}

void TfrmUserMgr::mnuSelectTabClick(QWidget*)
{
    const int selected = mnuSelectTab->SelectedIndex();
    if (selected != 0 && selected != 1)
        return;
    const bool groups = selected == 1;
    grdUsers->setVisible(!groups);
    grdGroups->setVisible(groups);
    if (groups)
        FGroupsInfo->Refresh();
}

// The OEM columns need both a high enough level and the switch to show OEM entries. The level
// limit is refreshed as well, since this runs on events after which the user's level may differ.
void TfrmUserMgr::UpdateOEMColumns()
{
    const bool show = CurrentUserLevel() >= OEMLevel && FUsersInfo->FShowOEM;
    grdUsers->FindColumnById(6)->SetVisible(show);
    grdGroups->FindColumnById(1)->SetVisible(show);
    if (FSession)
        FUsersInfo->FLevelLimit = static_cast<std::uint16_t>(std::max(0, FSession->GetUserLevel()));
}

void TfrmUserMgr::CalendarDateSelected(QWidget*)
{
    TVuskGridInplaceEdit* editor = grdUsers->GetInplaceEditor();
    // Today is accepted and earlier days are refused. If now is 45000.6, the left side is 44999:
    // picking 44999, yesterday, is refused, and 45000 passes. After a refusal the drop-down stays
    // open for another choice.
    if (std::floor(rtl::Now()) - 1 >= VuskCalendar1->SelectedDate()) {
        ShowPopupMessage(CoreText(PastDateTextID), ErrorPopup);
        return;
    }
    if (editor)
        editor->SetDropDownResult(DropDownAccept);
}

// Sessions and query structures travel as pointers in wParam. A bind with a null pointer
// disconnects the window. Only an answered view query returns 1.
sys::LResult TfrmUserMgr::WndProc(unsigned message, sys::WParam wParam, sys::LParam)
{
    switch (message) {
    case WM_BIND_SESSION:
    case WM_REBIND_SESSION:
        SetSession(reinterpret_cast<TVuskClient*>(wParam));
        UpdateOEMColumns();
        return 0;
    case WM_VIEW_QUERY: {
        auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
        if (!query)
            return 0;
        // The caller owns the structure and reads the answer from it. The menu item is shown only
        // to a session with the management right.
        query->ViewID = ViewID;
        query->Session = FSession;
        query->ShowMenuBarItem = FSession && FSession->HasRight(UserManagementRight);
        return 1;
    }
    case WM_VIEW_RECORD:
        if (const auto* record = reinterpret_cast<const TViewOpenRecord*>(wParam))
            SetSession(record->Session);
        return 0;
    // Panel commands are not for this window.
    case WM_PANEL_COMMAND: return 0;
    default: return 0;
    }
}

// The level columns are never narrower than designed. With rows 23 high, a widest name of 90
// pixels needs 90 + 6 + 23 - 3 = 116, while one of 60 needs 86 and leaves the width at 96.
void TfrmUserMgr::FitLevelColumns()
{
    const QFontMetrics metrics(grdUsers->CellFont().ToQFont());
    int widest = 0;
    for (const TUserLevelItem& item : levelItems)
        widest = std::max(widest, metrics.horizontalAdvance(UserLevelText(item.Level)));
    // The cell keeps 3 pixels each side of its text and the pick button's square.
    const int needed = widest + 6 + grdUsers->DefaultRowHeight() - 3;
    for (int id : {4, 5})
        if (TVuskColumn* column = grdUsers->FindColumnById(id))
            column->SetWidth(std::max(LevelColumnWidth, needed));
}

// Registered as a plain function, so the window comes in through data. Channel 1 carries
// application events: 1 renews the texts, 2 the OEM columns, and 9 closes open drop-downs without
// accepting them.
void TfrmUserMgr::AppEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t)
{
    auto* self = static_cast<TfrmUserMgr*>(data);
    if (channel == 1) {
        if (code == 1) {
            self->UpdateTabs();
        } else if (code == 2) {
            self->UpdateOEMColumns();
        } else if (code == 9) {
            for (TVuskDrawGrid* grid : {self->grdUsers, self->grdGroups})
                if (TVuskGridInplaceEdit* editor = grid->GetInplaceEditor())
                    editor->SetDropDownResult(DropDownCancel);
        }
        return;
    }
    // Channel 2 reports on servers; events of servers other than that of the current session are
    // ignored.
    if (channel != 2 || !self->FSession || source != static_cast<std::uint32_t>(self->FSession->ServerID()))
        return;
    // The window must let go of a session that is being destroyed, as FSession and both lists
    // point into it. Codes 2 and 3 only change whether the users grid counts as connected.
    if (code == TVuskClient::SessionDestroyedCode)
        self->SetSession(nullptr);
    else if (code == 2 || code == 3)
        self->grdUsers->SetConnected(self->FSession->IsReady());
}

// Watches the members panel for being hidden, which ends the picking of members however it was
// closed, and the filter combo for keys. The hide event itself is passed on.
bool TfrmUserMgr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panMembers && event->type() == QEvent::Hide) {
        MembersPickerClosed();
        return false;
    }
    if (watched != cboFilter || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QWidget::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    std::uint16_t key = ui::VirtualKeyOf(*keyEvent);
    const ui::TShiftState shift = ui::ShiftFromQt(keyEvent->modifiers());
    if (event->type() == QEvent::KeyPress) {
        // Enter is noted before the handler is called, so the result does not depend on what the
        // handler does with the key.
        const bool enter = key == ui::VK_RETURN;
        cboFilterKeyDown(cboFilter, key, shift);
        // Enter has chosen already; the combo must not choose again.
        return enter;
    }
    cboFilterKeyUp(cboFilter, key, shift);
    // A key code of 0 after the handler means the release is used up and goes no further.
    return key == 0;
}

void TfrmUserMgr::closeEvent(QCloseEvent* event)
{
    // A row still being edited (a member chosen, the row not left) is stored before the window
    // goes, as leaving the row would store it; a refused post is told and the row restored.
    grdUsers->CheckBrowseMode();
    grdGroups->CheckBrowseMode();
    lstOptions->ClearItems();
    // The main window is told by a posted message that this view is closing. It identifies the
    // view by ViewID and not by pointer, as the window deletes itself on closing.
    if (QWidget* main = MainFormWidget())
        PostFormMessage(main, WM_CLOSE_VIEW, ViewID, 0);
    QWidget::closeEvent(event);
}
