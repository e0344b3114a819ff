#pragma once
#include "app/MainWindowLink.h"
#include "app/MessageForm.h"
#include "controls/VuskMenuBar.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rect.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QLineEdit;
class QPainter;
class QRect;
class QMdiArea;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QTimer;
namespace ui {
class TCanvas;
}
class TBaseNode;
class TLanguageRec;
class TLanguagesList;
class TCryptedValue;
class TSysDB;
class TVuskClient;
class TVuskMenuBar;
class TVuskSimpleMenu;
class TVuskStatusBar;
class TVuskStatusBarPanel;
struct TPrintEvents;
class TVuskTreeView;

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

    // Connection settings files: the configuration panel's export and import buttons.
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
    void ViewClosed(std::int32_t viewId, QObject* view);
    void CloseViewTab(std::int32_t viewId);
    void ToggleShowHints();
    void UpdateMenuBarVisibility();
    void UpdateAlarmTab();

    // The time since the last user input; tests put their own clock in.
    std::function<std::uint32_t()> IdleMilliseconds;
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

private:
    void BuildComponents();
    QWidget* BuildMenuPanel();
    QWidget* BuildExplorerPanel();
    QWidget* BuildConfigPanel();
    void BuildConnectionSettingsButtons(QVBoxLayout* layout);
    void BuildStatusBar();
    void BuildMenus();

    void FormCreate();
    void LoadMainFormSettings();
    void OpenDefinitionsDatabase();
    void MakeAnimationImages();
    void CreateExplorerTree();
    void LoadServers();
    void ApplyTreeWidth();
    void NotifyInitialUserLevel();
    void SetupMenuBar();
    void FormShow();
    void FormDestroy();
    void ReportDamagedSettings();

    static void ChannelEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                             std::intptr_t argument);
    void OnChannelEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument);
    void ServerConnected(std::uint32_t source);
    void ServerDisconnected(std::uint32_t source, std::intptr_t argument);
    void OpenDefaultForm(TBaseNode* serverNode, std::uint32_t source);
    void ActiveFormChanged();

    void HandleUserNotice(sys::WParam code, sys::LParam lParam, bool& passOn);
    sys::LResult ConfigPanelContent(sys::WParam wParam, sys::LParam lParam);
    void ForwardToActiveChild(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void ShowConnectionFailure(std::uint32_t serverNumber, std::int32_t code);
    void ShowDesktopItem(sys::WParam wParam, sys::LParam lParam);

    void SetWindowTimer(int id, std::uint32_t interval);
    void KillWindowTimer(int id);
    void AnimateAlarmBell();
    void SlideConfigPanel();
    void ShowDataAge();
    void PrepareLockTick();
    void DelayedLogOff();
    void NewServerOnce();
    void CheckDateChange();
    void IdleTimeOut(int id);
    void IdleLockCheck(std::int32_t timerID, std::int32_t value, std::int32_t flags);

    void FormKeyDown(QKeyEvent* event);
    void FormKeyPress(QKeyEvent* event);
    void FormKeyUp(QKeyEvent* event);
    void imgKeyBoardClick();

    // Behaviour that belongs to the window's later parts: the status bar and simple menu, the user
    // label, the lock and unlock panels, the configuration panel's content, the language menu, the
    // explorer search, the log-off and password commands and the wait animation.
    void UpdateSimpleMenu();
    void RefreshUserDisplay(bool force);
    void ApplyUserChange(const QString& userName);
    void ApplyOnlySite(TBaseNode* serverNode);
    void RetranslateMainForm();
    void FormResize();
    void TimerDisplayTimer();
    void SetLocked(bool locked, bool store);
    void RequestLockChange();
    void ShowUnlockBusy(bool busy);
    TVuskClient* FindUserSession(const QString& userName);
    void CheckUnlockCode(const QString& candidate, bool isPincode);
    void imgSearchDownClick();
    void ActiveViewChanged();
    sys::LResult ShowConfigView(std::int32_t viewId, bool show);
    void ShowConfigControl(QWidget* control);
    sys::LResult CloseConfigPanel();
    void UpdateOnlinePanel();
    void LogOffUser(const QString& userName);
    void ChangeUserPassword();
    void StepWaitAnimation();
    void ShowMenuBarView(int index);
    void mnuBarClickItem(QObject* sender, int index);
    void mnuBarCloseItem(QObject* sender, int index, bool& allow);
    void ApplicationMessageHook();
    void BuildLoggedInUsersMenu();

    // The status bar and the one-line menu.
    void LoadStatusTexts();
    void VuskStatusBar1PanelDraw(QObject* sender, ui::TCanvas& canvas, TVuskStatusBarPanel* panel, rtl::TRect rect,
                                 bool hot);
    void DrawServerPanel(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TRect text);
    void DrawAlarmPanel(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TRect text, bool hot);
    void DrawUserPanel(ui::TCanvas& canvas, TVuskStatusBarPanel* panel, rtl::TRect text, bool hot);
    void DrawMessagesPanel(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TRect text, bool hot);
    void VuskStatusBar1PanelClick(QObject* sender, int index);
    void VuskStatusBar1ContextPopup(QObject* sender, const QPoint& mousePos, bool& handled);
    void VuskStatusBar1DblClick(QWidget* sender);
    void VuskSimpleMenu1Click(QWidget* sender);
    void PositionLockLabels();
    void ShowChatMessagePopup();

    // The menu bar's view tabs and the File menu.
    void BuildFileMenu();
    void SelectServerOfSelectedNode();
    void mnuBarAdvancedDrawItem(TVuskMenuBar* sender, int index, rtl::TRect& rect, TCustomDrawStage stage,
                                bool& defaultDraw);
    void mnuAnimationClick();
    // The active view and its print job; false when there is no view or it cannot print.
    bool QueryActivePrintJob(QWidget*& view, TPrintEvents& job);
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

    sys::MessageTarget messages;
    std::array<std::uint32_t, 13> windowTimers{};
    TVuskTreeView* explorerTree = nullptr;
    std::unique_ptr<TSysDB> sysDB;
    std::unique_ptr<QImage> closePanelGlyph;
    std::unique_ptr<QImage> closePanelGlyphHot;
    bool shownOnce = false;
    bool closing = false;
    std::uint32_t lastInputTick = 0;
    QPointer<QWidget> previousActiveForm;

    // Explorer collapse and window-list state.
    int FSubMenuExtra = 0;
    int FSubMenuWidth = 0;
    bool FExplorerSliding = false;
    int FExplorerSlideWidth = 0;
    int FExplorerSlideStep = 0;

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
    bool FShowDataAge = false;
    bool FLocked = false;
    bool FUnlockOnUserChange = false;
    bool FLevelTimerArmed = false;
    QString FMessageUser;
    int FUnreadCount = 0;
    std::uint32_t FKeypadValue = 0;
    int FKeypadDigits = 0;
    rtl::TDateTime FPrepLockStart = 0;
    TVuskClient* FLockSession = nullptr;
    bool FCloseGlyphHot = false;
    bool FAlarmBellOn = false;
    QImage* FAlarmGlyphs = nullptr;
    QImage* FChatGlyphs = nullptr;
    QImage* FLogoffGlyph = nullptr;
    QImage* FUserGrayGlyph = nullptr;
    QImage* FUserGreenGlyph = nullptr;
    // Texts 100, 101, 102, 181, 182 and 183, fetched again with every retranslation.
    std::array<QString, 6> FStatusTexts;
};

// The granted user level: the highest level the operator may choose (50 in management mode).
extern std::int32_t GrantedUserLevel;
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
