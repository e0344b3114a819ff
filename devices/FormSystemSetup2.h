#pragma once
#include "app/core/MessageForm.h"
#include "devices/ExDeviceInfosList.h"
#include "devices/tools/BaseToolApp.h"
#include "platform/rtl/Method.h"
#include "platform/rtl/Rect.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace ui {
class TCanvas;
}
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class TSetupLog;
class QTabWidget;
class QTimer;
class QAction;
class TBaseDeviceData;
class TBootblockPanel;
class TBaseNode;
class TBrakvelTaskBox;
class TExBaseDevice;
class TfrmDeviceConfig;
class TfrmDeviceManual;
class TNotificationList;
class TSubnetScanWatch;
enum class TSubnetScanEnd : int;
class TTaskGroup;
class TVuskClient;
class TVuskComboBox;
class TVuskListBox;
class TVuskToolbar;
class TVuskToolbarItem;
struct TVersionEntry;

// The system set-up window (view 18): a service engineer's view of the CAN terminals and devices of
// one server session, narrowed to a site or bound to one terminal or device as the explorer's
// selection goes. Its header shows the selected device's identity, its device area the terminal
// list, a device page or the device's tool application, and its side panel the tasks and the log.
class TfrmSystemSetup2 : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 18;
    static constexpr int HeaderHeight = 105;
    // The view ids of the device pages.
    static constexpr std::int32_t AppSetupView = 110;
    static constexpr std::int32_t FlashView = 111;
    static constexpr std::int32_t TransparentView = 112;
    static constexpr std::int32_t DebugView = 114;
    static constexpr std::int32_t SystemTablesView = 116;
    // The period of the diagnostic labels' refresh for windows made from now on; 0 leaves the
    // timer stopped, so a test drives it.
    static inline int DiagnosticIntervalMs = 1000;
    // Item painter of the device list: (canvas, entry object, owner-draw state, rectangle).
    using TDrawViewItem = rtl::TMethod<void(ui::TCanvas& canvas, void* object, unsigned state, const rtl::TRect& rect)>;

    explicit TfrmSystemSetup2(QObject* owner);
    ~TfrmSystemSetup2() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    QWidget* Image1 = nullptr;
    QWidget* panDevice = nullptr;
    QWidget* panDeviceInfo = nullptr;
    QWidget* pbDeviceInfo = nullptr;
    TVuskToolbar* tbMainDeviceInfo = nullptr;
    TVuskToolbar* tbDeviceInfo = nullptr;
    TVuskComboBox* cboApplicationType = nullptr;
    TVuskComboBox* cboAppVersions = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TVuskListBox* lstView = nullptr;
    QWidget* panTasks = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TBrakvelTaskBox* boxTasks = nullptr;
    QPlainTextEdit* txtAppLog = nullptr;
    QMenu* mnuAppLog = nullptr;
    QAction* Clear1 = nullptr;
    QAction* ExDevicesList1 = nullptr;
    QAction* Showlog1 = nullptr;
    QAction* Segmentfuncties1 = nullptr;
    // Refreshes the two diagnostic labels every second.
    QTimer* Timer1 = nullptr;

    // ---- binding and switching ----
    void SetDevice(TVuskClient* client, std::int32_t siteID, TExBaseDevice* device);
    void SetToolApp(TBaseToolApp* toolApp);
    void SelectNode(TBaseNode* node);
    void ShowView(int kind);
    void ShowPage(QWidget* page);
    void HostToolHeader();
    // Tells the tools and the shown page whether the engineer sees the page: the page shown, the
    // window's tab in front of the main window, no window minimized. Before every poll of the
    // tools, so whatever road hid the page, their rounds rest from the next poll on.
    void FollowSight();
    // The task groups a page offers while it is shown (none for a page that offers none).
    static std::vector<TTaskGroup*> PageTaskGroups(QWidget* page);
    void CheckSelectedDevice(TNotificationList* list);
    void OnDeviceListChanged(TNotificationList* list);
    void RefillViewList(TNotificationList* list);
    void OnToolAppTasksChanged(TNotificationList* list);

    // ---- header, toolbars and list ----
    void PaintDeviceHeader(ui::TCanvas& canvas, const rtl::TRect& rect, TExBaseDevice* device);
    void tbDeviceInfoClickItem(QObject* sender, int index);
    void tbMainDeviceInfoClickItem(QObject* sender, int index);
    void EditDeviceName(TVuskToolbarItem* button);
    void pbDeviceInfoPaint();
    void tbDeviceInfoPaint(QWidget* sender);
    void tbDeviceInfoDrawItem(QObject* sender, int index, ui::TCanvas& canvas, rtl::TRect rect, unsigned state);
    void pbDeviceInfoMouseDown(const QPoint& point);
    void pbDeviceInfoDblClick();
    void cboApplicationTypeCloseUp(QWidget* sender);
    void cboApplicationTypeClick();
    void cboAppVersionsDropDown(QWidget* sender);
    void cboAppVersionsClick();
    void lstViewDrawItem(QWidget* control, int index, const rtl::TRect& rect, unsigned state);
    void lstViewMouseUp(Qt::MouseButton button, const QPoint& point);
    void lstViewMouseMove(const QPoint& point);
    void lstViewKeyPress(QChar key);
    void DrawDeviceItem(ui::TCanvas& canvas, void* object, unsigned state, const rtl::TRect& rect);
    void DrawToolItem(ui::TCanvas& canvas, void* object, unsigned state, const rtl::TRect& rect);

    // ---- log and tool diagnostics ----
    void Clear1Click();
    void ExDevicesList1Click();
    void Showlog1Click();
    void Segmentfuncties1Click();
    // Shows the diagnostic labels to a developer and runs their refresh only while they show.
    void FollowDiagnostics();
    void Timer1Timer();

    // ---- main task ----
    void OnMainTask(bool& flag);

    // ---- task box ----
    void BuildTaskBox();
    void OnTroubleshootTask(rtl::TObject* item);
    void OnTerminalTask(rtl::TObject* item);
    void OnDeviceTask(rtl::TObject* item);
    void UpdateConfigValidTask(rtl::TObject* item);
    // "IO_List_Term" and the terminal number's last three digits (leading zeros below 1000).
    static QString IOListFilePrefix(std::uint16_t terminal);

    // ---- explorer commands and the boot block ----
    // Adds the window's commands to a terminal (kind 50) or device node (kind 51); 1 for a terminal.
    sys::LResult AddNodeCommands(TBaseNode* node);
    void ExecuteNodeCommand(QAction* action);
    void UpdateNodeCommand(QAction* action);
    void AskCO2CalibrationGas(std::uint16_t terminal);
    void ShowBootblockDialog(TExBaseDevice* device);
    void SendBootblock();
    TBootblockPanel* panBootblock = nullptr;
    TExBaseDevice* FBootblockDevice = nullptr; // counted reference while the dialog shows
    TVuskClient* FBootblockSession = nullptr;  // the session of the device the dialog edits

    // ---- state ----
    TBaseNode* FMenuNode = nullptr;
    TVuskClient* FClient = nullptr;
    std::int32_t FSiteID = -1;
    TExBaseDevice* FDevice = nullptr; // counted reference
    TExDeviceInfo* FDeviceInfo = nullptr;
    QWidget* FActivePage = nullptr;
    // The page last told whether it is seen, and what it was told.
    QPointer<QWidget> FSightPage;
    bool FSightSeen = false;
    // The tool goes with its record; the window must not keep it past that.
    QPointer<TBaseToolApp> FToolApp;
    TNotificationList* FViewList = nullptr;
    TDrawViewItem FOnDrawViewItem;
    std::unique_ptr<TExDeviceInfosList> FDeviceInfos;
    QWidget* FPageAppSetup = nullptr;
    QWidget* FPageDebug = nullptr;
    QWidget* FPageFlash = nullptr;
    QWidget* FPageSystemTables = nullptr;
    QWidget* FPageTransparent = nullptr;
    // Made by class on their buttons' first click; told the session only.
    TfrmDeviceConfig* FPageConfig = nullptr;
    TfrmDeviceManual* FPageManual = nullptr;
    std::int32_t FMainTaskState = 0;
    bool FInMainTask = false;
    QPoint FMouseDownPoint;
    rtl::TRect FAppTypeRect{0, 0, 0, 0};
    rtl::TRect FAppVersionRect{0, 0, 0, 0};
    TVuskToolbarItem* FBtnName = nullptr;
    TVuskToolbarItem* FBtnShortName = nullptr;
    TVuskToolbarItem* FBtnUpdate = nullptr;
    TVuskToolbarItem* FBtnBootblock = nullptr;
    TVuskToolbarItem* FBtnAppSetup = nullptr;
    TVuskToolbarItem* FBtnFlash = nullptr;
    TVuskToolbarItem* FBtnTransparent = nullptr;
    TVuskToolbarItem* FBtnConfig = nullptr;
    TVuskToolbarItem* FBtnDebug = nullptr;
    TVuskToolbarItem* FBtnManual = nullptr;
    TVuskToolbarItem* FBtnSystemTables = nullptr;
    std::unique_ptr<TTaskGroup> FTasksDevice;
    std::unique_ptr<TTaskGroup> FTasksTerminal;
    std::unique_ptr<TTaskGroup> FTasksServer;
    std::unique_ptr<TTaskGroup> FTasksTroubleshoot;
    // Follows the rescan last started from the window, till its end is told.
    TSubnetScanWatch* FScanWatch = nullptr;
    // The loss of the bound server was told; told again only after it was back.
    bool FServerLostTold = false;
    // The log's lines, kept above the window so that it shows them again when opened again.
    QPointer<TSetupLog> FLog;
    // The least width the main window was last asked to leave the window.
    int FLeastWidth = -1;

    // The shown page's least width, and the side panel's, with the margins around the page.
    QSize minimumSizeHint() const override;
    // Keeps an outcome told in the strip in the log, under the moment it was told.
    void LogOutcome(const QString& text);

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void FormResize();
    // The room the device area cannot do with less of: the device's identity, the shown page.
    int DeviceAreaLeastWidth() const;
    // The least width of the page changed: laid out again, and the main window
    // asked again for the room.
    void LeastWidthChanged();
    void LayOutHeader(int areaWidth);
    void BuildHeader();
    void BuildToolbars();
    void BuildSidePanel();
    void BuildLogMenu();
    // Appends lines at the end of the log and shows them from their beginnings: the log does not
    // wrap, and a line wider than the panel scrolls within it.
    void AppendToLog(const QString& lines);
    // Shows lines at the end of the log panel, kept or not.
    void ShowInLog(const QString& lines);
    // Finds the log kept above the window and shows what it holds.
    void ShowKeptLog();
    void FillApplicationTypes();
    void SetButtonStates();
    void DetachToolApp();
    void ObserveSession(bool observe);
    void SwitchViewList(TNotificationList* list, int itemHeight, const TDrawViewItem& painter);
    void DropViewList();
    // The tool whose list is shown went, and its list with it: forgotten without a word to it.
    void ForgetToolViewList();
    // Sends the binding (WM_APP+407) to a page.
    void TellPage(QWidget* page);
    void OpenPage(QWidget*& page, std::int32_t viewID);
    void OpenConfigPage();
    void OpenManualPage();
    void TellClassPages();
    void AnswerViewQuery(sys::WParam wParam);
    void Unbind();
    // Commands that reach a device need level 30 and a server; without either the user is told
    // why and nothing is sent.
    bool MayCommandDevices() const;
    void ExportIOList(std::uint16_t terminal);
    void AskAndReset(TBaseDeviceData* data);
    // Device commands that tell the engineer what the server answered: done, refused or none.
    void ResetAndTell(TVuskClient& session, TBaseDeviceData& data);
    void ScanAndTell(TVuskClient& session, TBaseDeviceData& data);
    void ClearAndTell(TVuskClient& session, TBaseDeviceData& data);
    void TellCommandFailed(TVuskClient& session, std::int32_t commandText);
    void TellScanEnd(TSubnetScanEnd end, int devices);
    // Shows a command's outcome to the engineer and keeps it in the window's log.
    void Tell(const QString& text, int kind);
    void TellServerLost();
    // The log that told the loss tells the return, so it does not read as lost still.
    void TellServerBack();
    QString ServerName() const;
    void SetTerminalServiceMode(std::uint16_t terminal);
    int DeviceAreaRows() const;
    static void OnServerEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                              std::intptr_t argument);
    static void OnApplicationEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t argument);
    void ApplyLanguage();
    // Gives the window's task groups and tasks their captions in the current language.
    void CaptionTasks();

    sys::MessageTarget messages;
    // Pages in the order they are told the binding; null while not made.
    std::vector<QWidget**> PagesInOrder() { return {&FPageAppSetup, &FPageDebug, &FPageFlash, &FPageTransparent, &FPageSystemTables}; }
    std::vector<const TVersionEntry*> FVersionEntries;
    QMetaObject::Connection FViewListOwnerGone;
};

// Enters the window in the view registry under view 18.
void RegisterSystemSetupView();
