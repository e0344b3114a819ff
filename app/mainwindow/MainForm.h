#pragma once
#include "app/core/MainWindowLink.h"
#include "app/core/MessageForm.h"
#include "controls/VuskMenuBar.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rect.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <vector>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QPushButton;
class THostedPanel;
class TPaintBox;
class TKeypadKey;
class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QLineEdit;
class QKeyEvent;
class QPainter;
class QProgressBar;
class QPushButton;
class QRect;
class QMdiArea;
class QSlider;
class QMenu;
class QVBoxLayout;
class QTimer;
namespace ui {
class TCanvas;
}
class TBaseNode;
class TLanguageRec;
class TLanguagesList;
class TCryptedValue;
class THostedPanel;
class TSysDB;
class TVuskClient;
class TScadaUserInfo;
class TVuskMenuBar;
class TVuskSimpleMenu;
class TVuskStatusBar;
class TVuskStatusBarPanel;
struct TPrintSource;
class TVuskTreeView;
class TPanelSplitter;
class TMainPanelEvents;

// The program's single main window: the menu panel with the menu bar and the one-line menu at the
// top, the explorer panel on the left, the configuration panel on the right, the status bar at the
// bottom and the views as maximised MDI children in between. It owns the explorer tree (and with
// it the server sessions), the definitions database and the shared fonts, and it is the program's
// post office for numbered messages (`sys::MainFormTarget()`). Window timers 1-12 keep their ids.
class TfrmMain : public QMainWindow, public IMainWindowLink, public IMessageForm {
public:
    // Message ids relative to WM_APP, and the plain ones the window procedure takes first.
    static constexpr unsigned WM_TIMER = 0x0113;
    static constexpr unsigned LoginPanelDone = 1690;
    static constexpr unsigned LoginPanelClose = 1691;

    // Where the definitions database is opened: "sysDB/sysDB.sqlite" beside the executable unless
    // another file was set (tests; empty restores the default).
    static QString SysDBPath();
    static void SetSysDBPath(const QString& path);

    explicit TfrmMain(QWidget* owner = nullptr);
    ~TfrmMain() override;

    // Components named as the window's parts call them.
    QWidget* panMenu;
    TVuskMenuBar* mnuBar;
    TVuskSimpleMenu* VuskSimpleMenu1;
    QLabel* lblUsername;
    QLabel* imgKeyBoard;
    QLabel* labInDebug;
    QWidget* PanelExplorer;
    QWidget* panMainContainer;
    QLineEdit* edtTreeSearch;
    QLabel* imgSearchDown;
    QLabel* imgSearchUp;
    QWidget* PanelConfig;
    QLabel* labConfigTitle;
    QMdiArea* MdiArea;
    TVuskStatusBar* VuskStatusBar1;
    QCheckBox* chkDefaultAutoDefUpdate;
    QCheckBox* ckbDefaultMgmtMode;
    QComboBox* cboDefaultUserLevel;
    QLineEdit* editLongitude1;
    QLineEdit* editLatitude1;
    QWidget* panUnlock;
    QLineEdit* txtUnlockPassword;
    QLabel* labByPassword;
    std::array<QWidget*, 4> panIsLocked{};
    QTimer* TimerDisplay;
    QMenu* TntMainMenu1;
    QMenu* mnuWindow;
    QAction* mnuAnimation;
    QAction* actWindowCloseAll;
    QAction* WindowCascade1;
    QAction* WindowTileHorizontal1;
    QAction* WindowTileVertical1;
    QAction* WindowMinimizeAll1;
    QAction* Applicatiesetup2;
    QWidget* panChatMsg;
    QLabel* labChatMsg;
    QMenu* mnuShortlist;
    QMenu* mnuLanguages;
    QMenu* mnuUserLevel;
    QMenu* mnuFile;
    QMenu* mnuFormlist;
    QAction* mnuFilePrint;
    QAction* mnuFilePrintPreview;
    QAction* mnuClose;
    QAction* mnuManagementMode;

    // The configuration side panel: its frame, the configuration page and the account page.
    QWidget* Shape1;
    QWidget* cfgPanTopPanel;
    TPaintBox* cfgPanTop;
    QWidget* panConfigPages;
    QWidget* panConfig;
    QComboBox* cboTemperatureScale;
    QComboBox* cboPressureUnit;
    QCheckBox* ckbRememDesktopLoc;
    QAction* Configuratie1211;
    QWidget* panSettings;
    QLineEdit* txtValueMinutes;
    QCheckBox* cboAutoLock;
    QCheckBox* cboAutoLogoff;
    QLineEdit* txtPincode;
    QLabel* labMsg;
    QLineEdit* txtSettingsOldPincode;
    QPushButton* btnSaveUserSettings;
    QLabel* labSavedMsg;
    THostedPanel* panAskPassword;
    QLabel* labPincodePW;
    QLineEdit* txtPincodePW;
    // The unlock keypad: keys 0-9 (`shapeNo0`..`shapeNo9`), C and esc; `Shape2`-`Shape4` are
    // shapes of the window that share the digit handler and stand for no digit.
    std::array<TKeypadKey*, 10> shapeNo{};
    TKeypadKey* shapeClear;
    TKeypadKey* shapeEscape;
    TKeypadKey* Shape2;
    TKeypadKey* Shape3;
    TKeypadKey* Shape4;
    // Connection settings files: the export and import buttons of the configuration page.
    QPushButton* btnExportConnectionSettings;
    QPushButton* btnImportConnectionSettings;
    void btnExportConnectionSettingsClick();
    void btnImportConnectionSettingsClick();

    // IMainWindowLink
    QWidget* MainForm() override { return this; }
    QList<QWidget*> MdiChildren() override;
    void AddMdiChild(QWidget* form) override;
    void MaximizeMdiChild(QWidget* form) override;
    QWidget* ActiveMdiChild() override;
    const QFont* SharedCaptionFont() override;
    TVuskClient* ActiveConnection() override { return FActiveConnection; }
    // IMessageForm
    sys::MessageTarget& Messages() override { return messages; }

    // The explorer tree, or null before `CreateExplorerTree` and after the form's destruction.
    TVuskTreeView* ExplorerTree() const { return explorerTree; }
    bool Locked() const { return FLocked; }
    bool AutoLockAllowed() const { return FAutoLockAllowed; }
    int BellFrame() const { return FBellFrame; }
    std::int32_t Today() const { return FToday; }
    rtl::TDateTime DataStamp() const { return FDataStamp; }
    bool AlarmBellOn() const { return FAlarmBellOn; }
    // Whether the window timer of that id runs.
    bool WindowTimerRunning(int id) const;

    // The message layers: the window procedure first, then the message map.
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    sys::LResult Dispatch(unsigned message, sys::WParam wParam, sys::LParam lParam);
    // One tick of a window timer.
    void TimerTick(int id);

    bool CloseQuery();
    void FormClose();
    // Explorer commands and window commands.
    void actWindowCloseAllExecute();
    void actWindowCloseAllUpdate();
    void WindowListItemClick(QAction* sender);
    QAction* AddSubMenuItem(QMenu* parent, const QString& caption, const std::function<void()>& onClick,
                            std::intptr_t tag, const QString& hint);
    void CopyMenuItems(QMenu* target, const QMenu* source);
    void Applicatiesetup2Click();
    bool SetExplorerVisible(bool visible);
    void cmdClosePanelClick();
    void ApplicationActivate();
    void DisconnectAllServers();
    bool ConnectAutoConnectServers();

    // Menu-bar view tabs.
    void OpenFormNode(std::int32_t formId);
    void SetActiveConnection(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void ShowConnectionAlarms(sys::WParam wParam, sys::LParam lParam);
    void SelectViewTab(std::int32_t viewId);
    // A tab for the registered view, not made the active one; its index, or -1.
    int AddViewTab(std::int32_t viewId);
    void ViewClosed(std::int32_t viewId, QObject* view);
    void CloseViewTab(std::int32_t viewId);
    void ToggleShowHints();
    void UpdateMenuBarVisibility();
    void FollowOpenViews();
    // The tab of the view in front, when it shows; else the home view when no shown tab is.
    void HighlightTabInFront();
    void CloseViewsTheUserMayNotOpen();
    // At a user change: at once while the active server says what the new user may open, else
    // once it is ready again for him.
    void CloseViewsOnceTheRightsAreKnown();
    void UpdateAlarmTab();

    // ---- explorer panel, window menu, active view, configuration view, wait animation, search ----
    TPanelSplitter* Splitter1;
    QTimer* Timer10ms;
    QTimer* TimerAutoConnect;
    QAction* WindowShowDirectory;
    QAction* ShowDataAge;
    QAction* Printersetup2;
    QSlider* TrackBar1;
    QLabel* Label4;

    bool ExplorerShown() const { return FExplorerShown; }
    bool ExplorerSliding() const { return FExplorerSliding; }
    bool ConfigPanelOwnedByView() const { return FConfigPanelOwnedByView; }
    void WindowShowDirectoryExecute();
    void WindowShowDirectoryUpdate();
    void Timer10msTimer();
    void Splitter1Moved();
    void Splitter1Paint(QPainter& canvas, const QRect& clip);
    void PanelExplorerResize();
    // The explorer narrows to leave the current view its least width and widens again to the
    // width the user gave it once the view needs less; never below its own least width.
    void GiveExplorerWay();
    // The widest the explorer may be dragged or shown beside the current view.
    int ExplorerRoom() const;
    void ExplorerTreeMouseMove(int x, int y);
    void mnuWindowClick();
    void WindowEntryClick(QAction* sender);
    void Printersetup2Click();
    void ShowDataAgeExecute();
    void ShowDataAgeUpdate();
    void TimerAutoConnectTimer();
    void TrackBar1Change();
    void edtTreeSearchEnter();
    void edtTreeSearchExit();
    void edtTreeSearchKeyDown(QKeyEvent* event);
    // ---- end of explorer panel ... search ----
    // The configuration side panel and its pages. A null page closes the panel; `byUser` tells
    // the docked view that the user closed it. True when the panel starts to close.
    void ShowInConfigPanel(QWidget* page);
    bool CloseConfigPanel(bool byUser);
    void Configuratie1211Click();
    void mnuUserSettingsClick();
    // True for an empty text or a whole number in [min, max]; marks the edit light red otherwise.
    static bool CheckIntEdit(QLineEdit* edit, int min, int max);

    // The operator's menus: the log-in pop-up at the user label, the logged-in users, the user
    // menu, the user levels, management mode, the password change and the About box.
    QMenu* PopupMenuLogin = nullptr;
    QAction* mnuLoginAs = nullptr;
    QAction* mnuUserSettings = nullptr;
    QAction* mnuForgetPassword = nullptr;
    QAction* mnuLogoff2 = nullptr;
    QMenu* mnuLoggedInUsers = nullptr;
    QAction* mnuSwitchUser = nullptr;
    QAction* mnuLogOff = nullptr;
    QAction* mnuUserChangePassword = nullptr;
    // mnuUserLevel00 to mnuUserLevel50, their level in "GroupIndex".
    std::array<QAction*, 6> mnuUserLevelItems{};
    QMenu* Help1051 = nullptr;
    QAction* mnuAbout = nullptr;
    THostedPanel* panPassword = nullptr;
    QLineEdit* txtNewPassword1 = nullptr;
    QLineEdit* txtNewPassword2 = nullptr;
    QLineEdit* txtOldPassword = nullptr;

    void lblUsernameClick();
    void lblUsernameContextPopup(const QPoint& mousePos, bool& handled);
    void mnuLogoff2DrawItem(QAction* sender, QPainter& canvas, const QRect& rect, bool selected);
    static void mnuLogoff2MeasureItem(QAction* sender, int& width, int& height);
    // A click on an operator entry: at the entry's right end it logs that operator off, elsewhere
    // it asks for that operator's code.
    void mnuLogoff2OtherUserClick(QAction* sender);
    void LogOffUser(const QString& userName);
    void mnuLoginAsClick();
    void mnuLogoff2Click();
    // The log-off asked for by the menus: on a locked station only after the operator's code.
    void LogOffCommand();
    // Tells a station that nobody is logged in on how to log in again, until someone is.
    void ShowLoginHint();
    void WithdrawLoginHint();
    void RetranslateLoginHint();
    bool mnuLoggedInUsersConfirm(std::int32_t userID);
    void mnuLoggedInUsersLogoffClick(QAction* sender);
    void mnuLoggedInUsersSendMsgClick(QAction* sender);
    void BuildLoggedInUsersMenu();
    void mnuForgetPasswordClick();
    void mnuUserLevelPopup();
    void mnuUserLevel00Click(QAction* sender);
    void mnuManagementModeClick();
    void ToggleManagementMode();
    // Raises the station to the management level (timer 10 watches the idle time) or gives the
    // saved level back; nothing when the mode is already so.
    void SetManagementMode(bool on);
    void mnuUserClick();
    void mnuUserChangePasswordClick();
    void ChangeUserPassword();
    void CheckChangePasswordInput(QObject* sender, int& modalResult);
    void mnuAboutClick();
    // The program file whose date the About box shows; empty: the running program.
    QString ProgramFile;
    // The level every command goes by: the active connection's effective level, 0 without one.
    std::int32_t CurrentUserLevel();

    // ---- Locking, unlocking, the user in charge and the location edits ----
    QWidget* panPrepLock = nullptr;
    QWidget* panPrepLockInner = nullptr;
    QLabel* labPrepLock = nullptr;
    QLabel* labNewPincode = nullptr;
    QLineEdit* txtNewPincode = nullptr;
    QLabel* labOldPincode = nullptr;
    QLineEdit* txtOldPincode = nullptr;
    QLabel* labPrepLockMsg = nullptr;
    QProgressBar* ProgressPrepLock = nullptr;
    QPushButton* btnPrepLockOk = nullptr;
    std::array<QLabel*, 4> labIsLocked{};
    // Under the first row of lock labels: how the station is unlocked.
    QLabel* labLockHint = nullptr;
    QLabel* imgLogoAnim = nullptr;
    QWidget* panKeyBoard = nullptr;
    QLabel* labUnlockTitle = nullptr;
    QLabel* labUnlockFullname = nullptr;
    QMenu* mnuUser = nullptr;
    QMenu* mnuDatabase = nullptr;
    QAction* mnuLock = nullptr;
    QAction* mnuUserLock = nullptr;

    // Enters or leaves the locked state; `persist` keeps the lock mark of the remembered user.
    void SetLocked(bool locked, bool persist);
    // Locked: shows the unlock panel; otherwise starts the countdown of the prepare-lock panel.
    void mnuToggleLockClick();
    // Mode 1: the countdown; mode 2: the pincode change.
    void PanelPrepLockVisible(int mode);
    void btnPrepLockOkClick();
    void ArrangeLockLabels();
    // The application's look at every key before anyone else; true when the key is used up.
    bool ApplicationMessage(QKeyEvent* key);
    // A key on the locked window shows the unlock panel, and what it types is the code's start.
    void WakeUnlockPanel(const QKeyEvent* key);
    // While the countdown runs, a key meant for a field behind the band goes nowhere.
    bool KeyHeldByCountdown() const;
    // The bands and pages a user typed into are hidden and emptied, the search field shows its
    // placeholder again. Run by `FollowStationUser` alone.
    void ForgetWhatWasTyped();
    // The one place that sees the station's user become nobody or someone else, whatever the
    // road: it forgets what the one who left typed. Called wherever what it reads changes.
    void FollowStationUser();
    QString StationUserKey() const;
    // The user record the station serves and its label names; none when its session is gone
    // offline, whatever record that session still holds.
    const TScadaUserInfo* StationUserRecord() const;
    void ForgetAccountPageInput();
    void ForgetSearchText();
    // Checks a pincode (isPin) or password typed on the unlock panel against `FUnlockSession`.
    void UnlockWithCode(const QString& code, bool isPin);
    void ShowWaitAnimation(bool show);
    void AfterUnlock();
    // The first ready server session in tree order that supports pincodes and has `userName`
    // logged in (exact name); fills `labUnlockFullname` and `FUnlockEntryID`. Null when none.
    TVuskClient* FindSessionOfUser(const QString& userName);
    // The operator at the station: the owner of the current settings, or, while those are the
    // nameless operator's, the user logged in on the active connection.
    QString CurrentOperatorName() const;
    void ShowUnlockPanel(const QString& userName);
    void ClearKeypad();
    // Once a minute: locks the window, or logs the user off, after the user's idle time.
    void IdleLockCheck(std::int32_t timerID, std::int32_t value, std::int32_t flags);
    // The session for an unlock: that user's, else the first known user's; `userName` becomes
    // the name found. Null when no known user has a session that can check a code.
    TVuskClient* FindUnlockSession(QString& userName);
    void UpdateSimpleMenu();
    void RefreshUserDisplay(bool rebuildTree);
    void ApplyUserChange(const QString& userName);
    void ApplyOnlySite(TBaseNode* serverNode);
    void SelectMenuBarItemByTag(int tag);
    // Enter and Tab store the edit's value; other keys do nothing.
    void editLatitude1KeyUp(int key);
    void editLongitude1KeyUp(int key);
    void editLatitude1Exit();
    void editLongitude1Exit();

    TVuskClient* UnlockSession() const { return FUnlockSession; }
    std::int32_t UnlockEntryID() const { return FUnlockEntryID; }
    const QString& UnlockUserName() const { return FUnlockUserName; }
    bool ConfigPanelWasOpen() const { return FConfigPanelWasOpen; }
    // The saved tab's index now, -1 when it has gone.
    int SavedMenuBarItem();
    // The tick the prepare-lock countdown counts from; tests move it.
    std::uint32_t& PrepLockStart() { return FPrepLockStart; }

    // The time since the last user input; tests put their own clock in.
    std::function<std::uint32_t()> IdleMilliseconds;
    // Today's day number (the whole days of the date); tests put their own calendar in.
    std::function<std::int32_t()> CurrentDay;
    // The program started to show the on-screen keyboard; empty: none configured.
    QString OnScreenKeyboardCommand;

    // The window was shown for the first time (after `FormShow`).
    std::function<void()> OnFirstShown;
    // The window closed; the program's loop ends.
    std::function<void()> OnClosed;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the status bar's drawn panels show of the active connection. The display timer
    // repaints the bar only when it changed: a quiet station paints nothing each second.
    struct TStatusBarLook {
        const TVuskClient* Connection = nullptr;
        bool Ready = false;
        bool Online = false;
        bool Restricted = false;
        bool AlarmsShown = false;
        int AlarmState = 1;
        QString ServerName;
        bool LoginRequired = false;
        QString UserName;
        bool ChatShown = false;
        int Unread = 0;
        bool operator==(const TStatusBarLook&) const = default;
    };
    TStatusBarLook StatusBarLook();

    void BuildComponents();
    QWidget* BuildMenuPanel();
    QWidget* BuildExplorerPanel();
    QWidget* BuildConfigPanel();
    void BuildConnectionSettingsButtons(QVBoxLayout* layout);
    void BuildStatusBar();
    void BuildMenus();
    void BuildLockPanels();
    void BuildUserMenu();
    void WireLocationEdits();
    // Stores an edited latitude or longitude for the current session and shows the stored value.
    void StoreLocation(QLineEdit* edit, double limit, bool latitude);

    void FormCreate();
    void LoadMainFormSettings();
    void OpenDefinitionsDatabase();
    void MakeAnimationImages();
    void CreateExplorerTree();
    void LoadServers();
    void ApplyTreeWidth();
    // The new user's stored width, never narrower than the tree's names need.
    void KeepExplorerRoomAcrossUserChange();
    void NotifyInitialUserLevel();
    // Widens the explorer to the captions it shows, up to a quarter of the window, while it has
    // the default width.
    void FitExplorerToCaptions();
    void SetupMenuBar();
    void FormShow();
    void FormDestroy();
    void NoteDamagedSettings();
    // Problems found while the window was made, each shown in a box the user dismisses.
    void ShowStartNotices();
    // Settings files that could not be written: each is told once, with where it is.
    void ReportUnsavableSettings();

    static void ChannelEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                             std::intptr_t argument);
    void OnChannelEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument);
    void ServerConnected(std::uint32_t source);
    void ServerDisconnected(std::uint32_t source, std::intptr_t argument);
    // Nobody is logged in any more: nobody's settings, menus and user label.
    void HandStationToNobody();
    void ForgetDestroyedSession(std::uint32_t source);
    // Both location edits from the current session.
    void ShowSessionLocation();
    void OpenDefaultForm(TBaseNode* serverNode, std::uint32_t source);
    void ActiveFormChanged();

    void HandleUserNotice(sys::WParam code, sys::LParam lParam, bool& passOn);
    sys::LResult ConfigPanelContent(sys::WParam wParam, sys::LParam lParam);
    void ForwardToActiveChild(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void ShowConnectionFailure(std::uint32_t serverNumber, std::int32_t code);
    // A notice of a connection that stays as it is: shown in the status bar, not as a failure.
    void ShowConnectionNotice(std::uint32_t serverNumber, std::int32_t code);
    // The notice of damaged frames says how many since when, every second, until the session
    // says the spell is over (or is gone); without one, that of links ended after each login,
    // until a link stays up.
    void RefreshConnectionNotice();
    QTimer* NoticeRefresh = nullptr;
    std::uint32_t NoticeServer = 0;
    TVuskClient* SessionOfServer(std::uint32_t serverNumber, QString* serverName = nullptr) const;
    // "server:  text of the code", or empty when no session of that server number exists.
    QString ConnectionText(std::uint32_t serverNumber, std::int32_t code) const;
    static constexpr int NoticePanel = 7;
    static constexpr int DamagedSinceCaption = 129002; // "%s1 bad since %s2"
    void ShowDesktopItem(sys::WParam wParam, sys::LParam lParam);

    void SetWindowTimer(int id, std::uint32_t interval);
    void KillWindowTimer(int id);
    void AnimateAlarmBell();
    // Timer 1 runs while what it animates shows: a ticking explorer, the alarm bell, an alarmed
    // status bar, the wait animation, on a window the user can see.
    bool AnimationsShown() const;
    void StartAnimationsWhenShown();
    // Shown, not minimized and exposed: what the window draws can be seen.
    bool OnScreen() const;
    // The window came back on screen: its animations and the explorer's go on at once.
    void ResumeAnimations();
    void SlideConfigPanel();
    void UpdateDataAgePanel();
    // Timer 3 ticks only while the shown age counts: shown and stamped. Otherwise the panel holds
    // "-" (shown, no stamp) or nothing (hidden) without waking the program.
    void FollowDataAge();
    void PrepareLockTick();
    void DelayedLogOff();
    void NewServerOnce();
    void CheckDateChange();
    void IdleTimeOut(int id);

    void FormKeyDown(QKeyEvent* event);
    void FormKeyPress(QKeyEvent* event);
    void FormKeyUp(QKeyEvent* event);
    void imgKeyBoardClick();

    // Behaviour that belongs to the window's later parts: the status bar and simple menu, the user
    // label, the lock and unlock panels, the configuration panel's content, the language menu, the
    // explorer search, the log-off and password commands and the wait animation.
    void RetranslateMainForm();
    void FormResize();
    // Whether the server panel shows the connection online: ready, with values shown as current.
    static bool ShowsOnline(TVuskClient* connection);
    // The notice panel's width: its design width, or more when its caption needs it.
    int NoticePanelWidth() const;
    void TimerDisplayTimer();
    void DisplayTick();
    void WakeRestingDisplay();
    void imgSearchDownClick(QObject* sender);
    void ActiveViewChanged();
    sys::LResult ShowConfigView(std::int32_t viewId, bool show);
    void UpdateOnlinePanel();
    void StepWaitAnimation();
    void ShowMenuBarView(int index);
    void mnuBarClickItem(QObject* sender, int index);
    void mnuBarCloseItem(QObject* sender, int index, bool& allow);

    // The status bar and the one-line menu.
    void LoadStatusTexts();
    void VuskStatusBar1PanelDraw(QObject* sender, ui::TCanvas& canvas, TVuskStatusBarPanel* panel, rtl::TRect rect,
                                 bool hot);
    void DrawServerPanel(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TRect text);
    void DrawAlarmPanel(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TRect text, bool hot);
    // The bell's next frame: the alarm panel alone is painted again.
    void RepaintAlarmPanel();
    void DrawUserPanel(ui::TCanvas& canvas, TVuskStatusBarPanel* panel, rtl::TRect text, bool hot);
    void DrawMessagesPanel(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TRect text, bool hot);
    void VuskStatusBar1PanelClick(QObject* sender, int index);
    void VuskStatusBar1ContextPopup(QObject* sender, const QPoint& mousePos, bool& handled);
    void VuskStatusBar1DblClick(QWidget* sender);
    void VuskSimpleMenu1Click(QWidget* sender);
    void ShowChatMessagePopup();

    // The menu bar's view tabs and the File menu.
    void BuildFileMenu();
    void SelectServerOfSelectedNode();
    void mnuBarAdvancedDrawItem(TVuskMenuBar* sender, int index, rtl::TRect& rect, TCustomDrawStage stage,
                                bool& defaultDraw);
    // The bell's square in the alarms tab's rectangle `item`, left of its close button when it shows one.
    rtl::TRect AlarmTabBell(const rtl::TRect& item) const;
    void mnuAnimationClick();
    // The active view and its print job; false when there is no view or it cannot print.
    bool QueryActivePrintJob(TPrintSource& source);
    void mnuFileClick();
    void mnuFilePrintClick();
    void mnuFilePrintPreviewClick();
    void mnuCloseClick();

    // The language popup.
    void BuildLanguageMenu();
    void mnuSelectLanguageClick(QAction* sender);
    static void mnuSelectLanguageDrawItem(QAction* sender, QPainter& canvas, const QRect& rect, bool selected);
    static void mnuSelectLanguageMeasureItem(QAction* sender, int& width, int& height);
    void UpdateAccountSettingsPanel();

    // The operator's menus.
    void BuildUserMenus();
    void BuildLoginPopup();
    void BuildUserLevelMenu();
    void BuildPasswordPanel();
    // The password-free limit and the highest level offered, by the active connection.
    std::int32_t LevelLimitWithoutPassword();
    std::int32_t HighestSelectableLevel();
    void SelectUserLevel(std::int32_t level);
    // The sessions of the explorer's server nodes, in tree order.
    std::vector<TVuskClient*> ServerSessions() const;

    // The configuration side panel, its configuration page and the account page.
    void BuildSidePanel();
    void BuildConfigPage();
    void BuildAccountPage();
    void PlaceInConfigPanel(QWidget* page);
    // Shows the page under that title and slides the panel open when it is closed.
    void OpenConfigPage(QWidget* page, const QString& title);
    void cfgPanTopPaint(QPainter& painter);
    void cfgPanTopMouseMove(int x, int y);
    void cfgPanTopMouseDown();
    void cboTemperatureScaleChange();
    void cboPressureUnitChange();
    void cboDefaultUserLevelClick();
    void SelectStoredDefaultUserLevel();
    void ckbDefaultMgmtModeClick();
    void ckbRememDesktopLocClick();
    void chkDefaultAutoDefUpdateClick();
    // `saving`: an empty lock time is refused as well.
    bool ValidateUserSettings(bool saving);
    void ChooseAutoAction(QCheckBox* chosen, QCheckBox* other, int usualMinutes);
    void cboAutoLockClick();
    void cboAutoLogoffClick();
    void btnSaveUserSettingsClick();
    bool AskCurrentPincode();
    void txtPincodeChange();
    void txtValueMinutesChange();
    void txtSettingsOldPincodeKeyUp(int key);

    // The unlock keypad and the pincode edits of the prepare-lock panel.
    void BuildKeypad();
    void shapeNoMouseDown(QObject* sender);
    void shapeClearMouseDown();
    void shapeEscapeMouseDown();
    void KeypadDigit(int digit, bool show);
    // True swallows the key.
    bool txtNewPincodeKeyPress(QKeyEvent* event);
    void txtOldPincodeKeyUp(int key);

    sys::MessageTarget messages;
    std::array<std::uint32_t, 13> windowTimers{};
    TVuskTreeView* explorerTree = nullptr;
    std::unique_ptr<TSysDB> sysDB;
    std::unique_ptr<QImage> closePanelGlyph;
    std::unique_ptr<QImage> closePanelGlyphHot;
    QStringList startNotices;
    bool shownOnce = false;
    bool closing = false;
    // The window's close began: nobody is at the station any more.
    bool closedDown = false;
    // Who was at the station when `FollowStationUser` last looked, empty for nobody, and
    // whether it was locked.
    QString stationUserKey;
    bool stationLocked = false;
    std::uint32_t lastInputTick = 0;
    QPointer<QWidget> previousActiveForm;

    // Explorer collapse and window-list state.
    int FSubMenuExtra = 0;
    int FSubMenuWidth = 0;
    bool FExplorerSliding = false;

    TVuskClient* FActiveConnection = nullptr;
    int FAlarmState = 1;
    bool FAutoLockAllowed = false;
    int FBellFrame = 0;
    int FPanelStep = 0;
    std::uint32_t FPanelTick = 0;
    std::int32_t FToday = 0;
    bool FDefaultFormOpened = false;
    bool FDestroying = false;
    QPointer<QWidget> FLastMDIChild;
    rtl::TDateTime FDataStamp = -1.0;
    // The same moment by the tick, which counts the data age where the calendar moves.
    std::uint32_t FDataStampTick = 0;
    bool FShowDataAge = false;
    bool FLocked = false;
    bool FUnlockOnUserChange = false;
    bool FUserChangeAwaitsRights = false;
    // The unlock panel was shown for a log-off, which follows the accepted code.
    bool FLogOffOnUnlock = false;
    bool FLevelTimerArmed = false;
    QString FMessageUser;
    int FUnreadCount = 0;
    std::uint32_t FKeypadValue = 0;
    int FKeypadDigits = 0;
    // A tick: a clock set back an hour, as when summer time ends, must not hold the lock back.
    std::uint32_t FPrepLockStart = 0;
    TVuskClient* FUnlockSession = nullptr;
    std::int32_t FUnlockEntryID = -1;
    QString FUnlockUserName;
    // The login hint as shown, in the language of its moment; empty while none stands.
    QString FLoginHint;
    // The view id of the tab to bring back at the unlock; 0 for none.
    std::int32_t FSavedMenuBarTag = 0;
    void SaveMenuBarItem();
    bool FConfigPanelWasOpen = false;
    bool FCloseGlyphHot = false;
    bool FAlarmBellOn = false;
    QImage* FAlarmGlyphs = nullptr;
    QImage* FChatGlyphs = nullptr;
    QImage* FLogoffGlyph = nullptr;
    QImage* FUserGrayGlyph = nullptr;
    QImage* FUserGreenGlyph = nullptr;
    TStatusBarLook FShownLook;
    // The display timer stopped itself while the window was off screen.
    bool FDisplayPaused = false;
    bool FDisplayResting = false; // the display tick found nothing new and waits for a wake-up
    bool FDisplayRestWake = false; // the wake-up of that tick is still to be reported
    // Texts 100, 101, 102, 181, 182 and 183, fetched again with every retranslation.
    std::array<QString, 6> FStatusTexts;

    // ---- explorer panel, window menu, active view, configuration view, wait animation, search ----
    friend class TMainPanelEvents;
    QWidget* BuildExplorerSplitter();
    void BuildPanelParts();
    void WireExplorerTree();
    void StartExplorerSlide(int step);
    int ViewLeastWidth() const;
    int ExplorerOpenWidth() const;
    // The explorer's own least width: the default one, or the narrower one the user chose.
    int ExplorerLeastWidth() const;
    // The width the explorer, its splitter and the area share.
    int ExplorerRowWidth() const;
    // The area's inner width with the explorer at its own least width.
    int WidestAreaWidth() const;
    int AreaFrameWidth() const;
    // The views' widest room changed with the window or its panels: each is asked its least
    // width again, which may follow that room.
    void TellViewsTheirRoom();
    // What the newly active view asks of the tab, the tree and the configuration panel.
    void AdoptActiveView(QWidget* child);
    void SetSearchPlaceholderColour(bool placeholder);
    // A search that found nothing marks the box and says so; typing takes the mark away.
    void MarkSearchNotFound(bool notFound);

    TMainPanelEvents* panelEvents = nullptr;
    bool FExplorerShown = true;
    int FExplorerWidth = 0;
    // The widest area the views were last asked their least width in.
    int FWidestAreaWidth = -1;
    int FExplorerStep = 0;
    // The side panel shows a page that a view handed over; the window's own pages clear it.
    bool FConfigPanelOwnedByView = false;
    int FWaitFrame = 0;
    int FWaitPause = 0;
    // ---- end of explorer panel ... search ----
};

// The site shown while no server is current (degrees east and north).
extern double DefaultLongitude;
extern double DefaultLatitude;
// The remembered login of the main form's settings ("UserData").
extern TCryptedValue* StoredUserData;
// "v" + the version text, stamped by views on printed and copied pictures.
extern QString VersionLabel;

// The language record of an id in the list, or null (also without a list).
TLanguageRec* FindLanguageByID(TLanguagesList* list, std::int32_t id);

// The main window while it exists.
extern TfrmMain* frmMain;
