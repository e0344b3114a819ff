/*
 * Shows one selected device of a client session in a window whose device area holds pages, a view
 * list and a tool, beside a panel of task groups and a log. Selections arrive as messages in
 * WndProc, and SetDevice carries a change of session, site or device to the tool, the buttons and
 * the open pages. Session events reach static handlers that find the window through their data
 * pointer, report a lost link and unbind when the session is destroyed. A repeated main task
 * drives the tools of the device list through a small state machine. FDeviceInfos must exist
 * before a device is bound and must outlive the final unbinding, since SetDevice works on it.
 */
#include "devices/FormSystemSetup2.h"
#include "devices/SetupLog.h"

#include "devices/LeastSize.h"
#include "devices/DevicePageBinding.h"
#include "devices/FrameDeviceAppSetup.h"

#include "app/core/EventChannels.h"
#include "app/core/MainWindowLink.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerNode.h"
#include "app/explorer/VuskTreeView.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "controls/BrakvelTaskBox.h"
#include "controls/TaskItems.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskListBox.h"
#include "controls/VuskToolbar.h"
#include "devices/BootblockPanel.h"
#include "devices/DeviceDataView.h"
#include "devices/ExDeviceInfo.h"
#include "devices/FrameDeviceConfig.h"
#include "devices/FrameDeviceFlash.h"
#include "devices/FrameDeviceManual.h"
#include "devices/TaskCaptions.h"
#include "devices/tools/BaseToolApp.h"
#include "devices/tools/BaseToolSubApp.h"
#include "devices/tools/ToolApp_Default.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/SubnetScanWatch.h"
#include "foundation/DefinitionsServices.h"
#include "localdb/DefApplication.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// Offsets from WM_APP keep these numbers out of the range the system uses for its own window
// messages.
constexpr unsigned App(unsigned n)
{
    return sys::WM_APP + n;
}

constexpr unsigned WM_CURRENT_SERVER = App(410);
constexpr unsigned WM_CLOSE_VIEW = App(504);
// This value and the next two are not messages but wParam values under WM_EXPLORER_NOTICE. With
// 200 and 210, lParam carries a node pointer.
constexpr sys::WParam SelectionChanged = 200;
constexpr sys::WParam ToolWantsView = 2001;
constexpr sys::WParam AddNodeCommandsParam = 210;
// A session at this level or below sees no menu-bar entry of the window.
constexpr std::int32_t HighestLevelWithoutMenuBarItem = 29;

constexpr std::int32_t CaptionTextID = 1500;
constexpr std::int32_t TasksTabText = 2007;
constexpr std::int32_t LogTabText = 131009;
constexpr std::int32_t AppSetupTextID = 1521;
constexpr std::int32_t SystemTablesTextID = 1520;
constexpr std::int32_t ShortNameButtonText = 131000;
constexpr std::int32_t NameButtonText = 131001;
constexpr std::int32_t UpdateButtonText = 131002;
constexpr std::int32_t BootblockButtonText = 131003;
constexpr std::int32_t FlashButtonText = 131004;
constexpr std::int32_t TransparentButtonText = 131005;
constexpr std::int32_t ConfigButtonText = 131006;
constexpr std::int32_t DebugButtonText = 131007;
constexpr std::int32_t ManualButtonText = 131008;
constexpr std::int32_t NamePromptText = 131014;
constexpr std::int32_t ShortNamePromptText = 131015;
// The configuration and manual pages are made by class: their buttons carry these tags.
constexpr int ConfigPageTag = 152;
constexpr int ManualPageTag = 153;
// The device area's margin on each side, and the side panel's own width.
constexpr int AreaMargin = 16;
constexpr int SidePanelDesignWidth = 187;
// Both protocol limits are exclusive: the transparent page is enabled from 138 and the debug page
// from 141. Without a session SetButtonStates uses 0, which leaves both disabled.
constexpr std::uint16_t TransparentProtocol = 137;
constexpr std::uint16_t DebugProtocol = 140;

// The capability values are bit positions, not masks: 7 asks for the bit with index seven, not for
// the three lowest bits.
constexpr int CapabilityFlash = 0;
constexpr int CapabilityConfig = 2;
constexpr int CapabilityAppSetup = 7;

// A bit of the capability flags of the device's version definition.
bool HasCapability(const TExBaseDevice* device, int bit)
{
    // A null device or one without a version definition counts as having no capability, so
    // SetButtonStates can pass on the result of a terminal lookup without testing it first.
    const TDeviceVersionRecord* version = device ? device->DeviceVersion : nullptr;
    return version && version->Capabilities.test(static_cast<std::size_t>(bit));
}

TVuskToolbarItem* AddButton(TVuskToolbar* bar, int textID, int top, int left, int width)
{
    TVuskToolbarItem* button = bar->Buttons().Add();
    button->Caption = CoreText(textID);
    button->TextID = textID;
    button->SetStyle(wbsButton);
    button->SetHeight(24);
    button->SetTop(top);
    button->SetLeft(left);
    button->SetWidth(width);
    return button;
}

// Position and width stay unset because LayOutHeader works them out for the whole bar. The tag
// decides which page a click opens, while the text id is kept on the item beside the caption made
// from it.
TVuskToolbarItem* AddPageButton(TVuskToolbar* bar, int textID, int tag)
{
    TVuskToolbarItem* button = bar->Buttons().Add();
    button->Caption = CoreText(textID);
    button->TextID = textID;
    button->Tag = tag;
    button->SetStyle(wbsButton);
    button->SetHeight(24);
    return button;
}

} // namespace

TfrmSystemSetup2::TfrmSystemSetup2(QObject* owner)
    : QWidget(nullptr), messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmSystemSetup2"));
    setProperty("Tag", CaptionTextID);
    setWindowTitle(CoreText(CaptionTextID));
    // Closing the window also deletes it, so a pointer to it must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1008, 512);
    // The parts are built before the window is handed to the main window, so a resize or message
    // that comes from there finds them in place.
    FormCreate();
    // With a main window this becomes one of its MDI children. Without one it stays a separate
    // window, tied to the owner if that is a widget.
    if (IMainWindowLink* link = MainWindowLink())
        link->AddMdiChild(this);
    else if (auto* parent = qobject_cast<QWidget*>(owner))
        setParent(parent, Qt::Window);
}

TfrmSystemSetup2::~TfrmSystemSetup2()
{
    FormDestroy();
}

// ---- creation ----

void TfrmSystemSetup2::FormCreate()
{
    FDeviceInfos = std::make_unique<TExDeviceInfosList>();
    // Behind another view the window keeps its tools' kinds for its own turn: the explorer shows
    // the kinds of the view in front (a user switch reselects the tree, which this window follows).
    FDeviceInfos->ExplorerFollows = [this] {
        IMainWindowLink* link = MainWindowLink();
        const QWidget* active = link ? link->ActiveMdiChild() : nullptr;
        // Without a main window, or with no active child in it, this window counts as the one in
        // front, so the explorer still follows its tools.
        return !active || active == this;
    };
    // Qt does not paint a child widget's palette background unless auto fill is set, so the white
    // colour below depends on this.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    BuildSidePanel();
    panDevice = new QWidget(this);
    panDevice->setObjectName(QStringLiteral("panDevice"));
    // A page that comes to need another width relays its layout here.
    panDevice->installEventFilter(this);
    auto* layout = new QVBoxLayout(panDevice);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildHeader();
    layout->addWidget(panDeviceInfo, 0, Qt::AlignTop);
    lstView = new TVuskListBox(panDevice);
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setFrameShape(QFrame::NoFrame);
    lstView->Font.Name = QStringLiteral("Arial");
    lstView->Font.Size = 8;
    lstView->OnDrawItem = ui::TDrawItemEvent(this, &TfrmSystemSetup2::lstViewDrawItem);
    // Qt reports mouse moves without a pressed button only where tracking is on. The viewport is
    // the widget under the pointer, so it needs tracking and the event filter as well as the list
    // itself.
    lstView->setMouseTracking(true);
    lstView->viewport()->setMouseTracking(true);
    lstView->viewport()->installEventFilter(this);
    lstView->installEventFilter(this);
    lstView->hide();
    layout->addWidget(lstView, 1);
    // Needs the two bars from BuildHeader and has to come before the FormResize at the end, which
    // measures the captions of the buttons made here.
    BuildToolbars();
    FillApplicationTypes();
    BuildTaskBox();
    ShowKeptLog();
    panBootblock = new TBootblockPanel(this);
    // Subscriptions and the main task come after the parts are built, because their handlers use
    // the header, the task box and the device list directly.
    SubscribeEvent(TVuskClient::SessionChannel, &TfrmSystemSetup2::OnServerEvent, this);
    SubscribeEvent(TVuskClient::ApplicationChannel, &TfrmSystemSetup2::OnApplicationEvent, this);
    if (VuskCore)
        VuskCore->AddMainTask(TMainTaskEvent(this, &TfrmSystemSetup2::OnMainTask));
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    // The header has no layout of its own, so the page buttons get their first width and place
    // from this call.
    FormResize();
}

void TfrmSystemSetup2::BuildHeader()
{
    panDeviceInfo = new QWidget(panDevice);
    panDeviceInfo->setObjectName(QStringLiteral("panDeviceInfo"));
    panDeviceInfo->setFixedHeight(HeaderHeight);
    // No layout: `LayOutHeader` places the parts, the page buttons beside the device's identity
    // or, where they do not fit there, in a band of their own below it.
    pbDeviceInfo = new QWidget(panDeviceInfo);
    pbDeviceInfo->setObjectName(QStringLiteral("pbDeviceInfo"));
    pbDeviceInfo->setGeometry(0, 0, 380, HeaderHeight);
    pbDeviceInfo->installEventFilter(this);
    tbMainDeviceInfo = new TVuskToolbar(panDeviceInfo);
    tbMainDeviceInfo->setObjectName(QStringLiteral("tbMainDeviceInfo"));
    // The bar starts where the identity area ends, at 380, and is 80 wide. LayOutHeader takes the
    // sum of both widths, 460, as the room that the page buttons cannot use beside them.
    tbMainDeviceInfo->setGeometry(pbDeviceInfo->width(), 0, 80, HeaderHeight);
    tbMainDeviceInfo->setFont(QFont(QStringLiteral("Arial"), 8));
    tbDeviceInfo = new TVuskToolbar(panDeviceInfo);
    tbDeviceInfo->setObjectName(QStringLiteral("tbDeviceInfo"));
    tbDeviceInfo->setFont(QFont(QStringLiteral("Arial"), 8));
    for (TVuskToolbar* bar : {tbMainDeviceInfo, tbDeviceInfo}) {
        bar->OnPaint = TVuskNotifyEvent(this, &TfrmSystemSetup2::tbDeviceInfoPaint);
        bar->OnDrawItem = TVuskToolbarDrawItemEvent(this, &TfrmSystemSetup2::tbDeviceInfoDrawItem);
    }
    tbMainDeviceInfo->OnClickItem = TVuskPanelClickEvent(this, &TfrmSystemSetup2::tbMainDeviceInfoClickItem);
    tbDeviceInfo->OnClickItem = TVuskPanelClickEvent(this, &TfrmSystemSetup2::tbDeviceInfoClickItem);
    Image1 = new QWidget(panDeviceInfo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 20, 20);
    Image1->hide();
    // Two diagnostic labels: the number of active tools, and the state of the current tool or
    // the number of the list entry last picked. They are the developer's: hidden until the
    // diagnostic timer finds the user at that level; one above the other, so they never overlap.
    Label1 = new QLabel(tbDeviceInfo);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(4, 20);
    Label1->hide();
    Label2 = new QLabel(tbDeviceInfo);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(4, 4);
    Label2->hide();
    for (TVuskComboBox** box : {&cboApplicationType, &cboAppVersions}) {
        *box = new TVuskComboBox(pbDeviceInfo);
        (*box)->SetStyle(ui::csDropDownList);
        (*box)->setFont(QFont(QStringLiteral("Arial"), 8));
        (*box)->hide();
        (*box)->OnCloseUp = ui::TControlNotifyEvent(this, &TfrmSystemSetup2::cboApplicationTypeCloseUp);
    }
    cboApplicationType->setObjectName(QStringLiteral("cboApplicationType"));
    // The entries stand in sorted order, not in table order, so an index in this box is no index
    // into the applications table. The record attached to an entry identifies it.
    cboApplicationType->SetSorted(true);
    cboAppVersions->setObjectName(QStringLiteral("cboAppVersions"));
    cboAppVersions->OnDropDown = ui::TControlNotifyEvent(this, &TfrmSystemSetup2::cboAppVersionsDropDown);
    // Qt emits activated when the user picks an entry and not when code changes the index, so
    // filling or presetting the box does not run the click handler.
    QObject::connect(cboApplicationType, qOverload<int>(&QComboBox::activated), this,
                     [this](int) { cboApplicationTypeClick(); });
    QObject::connect(cboAppVersions, qOverload<int>(&QComboBox::activated), this, [this](int) { cboAppVersionsClick(); });
}

void TfrmSystemSetup2::BuildToolbars()
{
    tbMainDeviceInfo->Buttons().Clear();
    FBtnShortName = AddButton(tbMainDeviceInfo, ShortNameButtonText, 12, 8, 35);
    // The first button runs from 8 to 43, so 35 + 9 puts this one at 44, one pixel to its right.
    FBtnName = AddButton(tbMainDeviceInfo, NameButtonText, 12, FBtnShortName->Width() + 9, 35);
    FBtnUpdate = AddButton(tbMainDeviceInfo, UpdateButtonText, 40, 8, 64);
    FBtnBootblock = AddButton(tbMainDeviceInfo, BootblockButtonText, 68, 8, 64);
    tbDeviceInfo->Buttons().Clear();
    // The order of these calls is the order on screen, read row by row, so the last button added
    // stands at the bottom right. Clicks go by tag, so reordering needs no change in the click
    // handler.
    FBtnAppSetup = AddPageButton(tbDeviceInfo, AppSetupTextID, AppSetupView);
    FBtnFlash = AddPageButton(tbDeviceInfo, FlashButtonText, FlashView);
    FBtnTransparent = AddPageButton(tbDeviceInfo, TransparentButtonText, TransparentView);
    FBtnConfig = AddPageButton(tbDeviceInfo, ConfigButtonText, ConfigPageTag);
    FBtnDebug = AddPageButton(tbDeviceInfo, DebugButtonText, DebugView);
    FBtnManual = AddPageButton(tbDeviceInfo, ManualButtonText, ManualPageTag);
    FBtnSystemTables = AddPageButton(tbDeviceInfo, SystemTablesTextID, SystemTablesView);
}

void TfrmSystemSetup2::BuildSidePanel()
{
    panTasks = new QWidget(this);
    panTasks->setObjectName(QStringLiteral("panTasks"));
    auto* layout = new QVBoxLayout(panTasks);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(panTasks);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    // Made without a parent because addTab gives it one; from then on the tab widget deletes it.
    // The log's text box below is handled the same way.
    boxTasks = new TBrakvelTaskBox();
    boxTasks->setObjectName(QStringLiteral("boxTasks"));
    boxTasks->SetItemHeight(22);
    boxTasks->Font.Name = QStringLiteral("Arial");
    boxTasks->Font.Size = 10;
    PageControl1->addTab(boxTasks, CoreText(TasksTabText));
    txtAppLog = new QPlainTextEdit();
    txtAppLog->setObjectName(QStringLiteral("txtAppLog"));
    txtAppLog->setReadOnly(true);
    txtAppLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    PageControl1->addTab(txtAppLog, CoreText(LogTabText));
    BuildLogMenu();
}

void TfrmSystemSetup2::ShowKeptLog()
{
    // The main window keeps the log for the next window; without one the window keeps its own.
    QWidget* main = MainFormWidget();
    // The log hangs on the main window when there is one, so it outlasts this window and its
    // earlier lines can be shown again when the next window opens.
    FLog = TSetupLog::Of(main ? static_cast<QObject*>(main) : this);
    if (!FLog->Lines().isEmpty())
        ShowInLog(FLog->Lines().join(QLatin1Char('\n')));
}

void TfrmSystemSetup2::FillApplicationTypes()
{
    cboApplicationType->Items().Clear();
    const TDefinitionsServices* services = DefinitionsServices();
    // Without the database, its applications table or the definitions services the box stays
    // empty; it was cleared beforehand, so no old entries remain.
    if (!SysDB || !SysDB->Applications || !services)
        return;
    TTableApplications& applications = *SysDB->Applications;
    for (int i = 0; i < applications.Count(); ++i) {
        auto* application = static_cast<TDefApplication*>(static_cast<rtl::TObject*>(applications.Get(i)));
        // Empty slots and records whose AT is 0 do not become a choice. The others carry their
        // record with the text, so a picked entry leads straight back to it.
        if (application && application->AT != 0)
            cboApplicationType->Items().AddObject(
                services->ApplicationText(*application), application);
    }
}

// ---- destruction and closing ----

void TfrmSystemSetup2::FormDestroy()
{
    // The main task and the events go first, so neither can call into the window while the steps
    // below take it apart. The method pair must match the one given to AddMainTask.
    if (VuskCore)
        VuskCore->RemoveMainTask(TMainTaskEvent(this, &TfrmSystemSetup2::OnMainTask));
    UnsubscribeEvents(this);
    // SetDevice returns before its own detach when no device is bound, so the tool is let go here
    // explicitly; detaching a second time does nothing.
    DetachToolApp();
    // Runs while the session, the pages and FDeviceInfos still exist: it takes back the session's
    // list notices and tells the pages and the list that the device is gone.
    SetDevice(nullptr, -1, nullptr);
    DropViewList();
    TVuskTreeView* tree = nullptr;
    if (QWidget* main = MainFormWidget())
        if (auto* root = reinterpret_cast<TBaseNode*>(SendFormMessage(main, WM_EXPLORER_ROOT, 0, 0)))
            tree = root->Tree;
    // The explorer tree and the task box are both held in an update while groups and tools go, so
    // that the removals are not drawn one by one. Without a root node the tree is simply not held.
    if (tree)
        tree->BeginUpdate();
    boxTasks->Items().BeginUpdate();
    FTasksServer.reset();
    FTasksTerminal.reset();
    FTasksDevice.reset();
    FTasksTroubleshoot.reset();
    FDeviceInfos.reset();
    boxTasks->Items().EndUpdate();
    if (tree)
        tree->EndUpdate();
    // Deals with the pages that OpenPage makes on demand. One that was never opened is null, which
    // delete accepts.
    for (QWidget** page : {&FPageAppSetup, &FPageDebug, &FPageFlash, &FPageSystemTables, &FPageTransparent}) {
        delete *page;
        *page = nullptr;
    }
}

void TfrmSystemSetup2::closeEvent(QCloseEvent* event)
{
    // The message carries the view's id and no pointer, because the window is deleted after the
    // close and a pointer could be stale by the time the message is handled.
    if (QWidget* main = MainFormWidget())
        PostFormMessage(main, WM_CLOSE_VIEW, ViewID, 0);
    QWidget::closeEvent(event);
}

// ---- layout ----

void TfrmSystemSetup2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

int TfrmSystemSetup2::DeviceAreaRows() const
{
    // Counts the whole rows of HeaderHeight that fit between the top and bottom margins of 16. The
    // division drops a partial row, and a very low window still gets one row.
    return std::max(1, (height() - 32) / HeaderHeight);
}

int TfrmSystemSetup2::DeviceAreaLeastWidth() const
{
    const int identity = pbDeviceInfo->width() + tbMainDeviceInfo->width();
    // A hidden page makes no demand on the width. A page without a size hint reports -1, which the
    // larger identity width overrides.
    return std::max(identity, FActivePage && !FActivePage->isHidden() ? FActivePage->minimumSizeHint().width() : 0);
}

QSize TfrmSystemSetup2::minimumSizeHint() const
{
    // With the identity at 380 + 80 and no wider page this gives 32 + 460 + 187 = 679. The height
    // of 0 makes no demand.
    return {2 * AreaMargin + DeviceAreaLeastWidth() + SidePanelDesignWidth, 0};
}

void TfrmSystemSetup2::LeastWidthChanged()
{
    FormResize();
    // Asked only when it changed: laying the page out again tells this window once more.
    const int least = minimumSizeHint().width();
    if (least == FLeastWidth)
        return;
    // Stored before the main window is told, so a call that comes back here during the telling
    // finds equal widths and stops instead of going round again.
    FLeastWidth = least;
    // The main window reads the room from the frame's layout request.
    TellLeastSizeChanged(*this);
}

void TfrmSystemSetup2::FormResize()
{
    // A resize can arrive before FormCreate has built the parts. The side panel is made before
    // panDevice, so this one test covers both.
    if (!panDevice)
        return;
    // The side panel keeps its own width whichever tab is chosen: the log's long lines scroll
    // within it rather than take the page's room.
    const int side = SidePanelDesignWidth;
    panTasks->setGeometry(width() - side, 0, side, height());
    // At the starting width of 1008 this is 1008 - 187 - 32 = 789. A window narrower than the
    // panel and margins gives 0 rather than a negative width.
    const int areaWidth = std::max(0, width() - side - 2 * AreaMargin);
    // With the header hidden the area is cut to whole rows of HeaderHeight; with the header shown
    // it takes the full height between the margins.
    const int areaHeight =
        panDeviceInfo->isHidden() ? DeviceAreaRows() * HeaderHeight : std::max(0, height() - 32);
    panDevice->setGeometry(16, 16, areaWidth, areaHeight);
    LayOutHeader(areaWidth);
}

// The page buttons share one width, that of the widest caption. Four columns of them stand in the
// header's rest beside the device's identity, right-aligned, the last row full; where that rest
// is too narrow they move to a band of the header's full width below the identity, in as many
// columns as fit there, so that no caption is ever cut. Only a band narrower than one button
// narrows the buttons.
void TfrmSystemSetup2::LayOutHeader(int areaWidth)
{
    constexpr int Gap = 8;
    constexpr int RowPitch = 28;
    constexpr int BesideColumns = 4;
    // Below the last row of buttons: the button's height, a margin and the strip under the header.
    constexpr int BelowLastRow = 37;
    TVuskToolbarItems& buttons = tbDeviceInfo->Buttons();
    const int count = buttons.Count();
    int a = 64;
    const QFontMetrics metrics(tbDeviceInfo->font());
    // The widest caption plus 8 pixels sets the common width, with 64 as the least. It is measured
    // anew on each layout, so longer captions after a language change are taken into account.
    for (int i = 0; i < count; ++i)
        a = std::max(a, metrics.horizontalAdvance(buttons.GetItem(i)->Caption) + 8);
    const int identity = pbDeviceInfo->width() + tbMainDeviceInfo->width();
    const int rest = areaWidth - identity;
    // For an area of 789 the rest is 789 - 460 = 329. Four columns of 64 + 8 need 288 and fit;
    // with buttons of 75 they would need 332 and the band below is used instead.
    const bool beside = rest >= BesideColumns * (a + Gap);
    int columns = BesideColumns;
    int bandWidth = rest;
    if (!beside) {
        bandWidth = areaWidth;
        // An area of 460 holds 460 / 72 = 6 columns of 64-pixel buttons. The upper bound is kept
        // at 1 or more because std::clamp requires it not to lie below the lower one, even for an
        // empty bar.
        columns = std::clamp(bandWidth / (a + Gap), 1, std::max(count, 1));
        // Leaves one gap on either side of a single narrow column: a band of 60 cuts a 64-pixel
        // button to 44. The width does not go below 8.
        a = std::min(a, std::max(Gap, bandWidth - 2 * Gap));
    }
    // Rounds up, so a partly filled row counts: 7 buttons in 4 columns give (7 + 3) / 4 = 2 rows.
    // As a band below the identity, two rows are 4 + 28 + 37 = 69 pixels high.
    const int rows = (count + columns - 1) / columns;
    const int bandHeight = beside ? HeaderHeight : 4 + (rows - 1) * RowPitch + BelowLastRow;
    panDeviceInfo->setFixedHeight(beside ? HeaderHeight : HeaderHeight + bandHeight);
    tbDeviceInfo->setGeometry(beside ? identity : 0, beside ? 0 : HeaderHeight, std::max(0, bandWidth), bandHeight);
    // The room left over goes to the left side, which aligns the columns right: 460 - 6 * 72 = 28
    // for six columns.
    const int left = std::max(0, bandWidth - columns * (a + Gap));
    const int lastRowTop = bandHeight - BelowLastRow;
    buttons.BeginUpdate();
    for (int i = 0; i < count; ++i) {
        // Counted from the last button, which stands bottom right.
        const int fromEnd = count - 1 - i;
        // With 7 buttons in 4 columns, button 0 has fromEnd 6: column 3 - 6 % 4 = 1, one row above
        // the last. The upper row thus starts at the second column, and button 6 lands in column 3
        // of the last row.
        TVuskToolbarItem* button = buttons.GetItem(i);
        button->SetWidth(a);
        button->SetLeft(left + (columns - 1 - fromEnd % columns) * (a + Gap));
        button->SetTop(lastRowTop - (fromEnd / columns) * RowPitch);
    }
    buttons.EndUpdate();
}

// ---- binding ----

void TfrmSystemSetup2::ObserveSession(bool observe)
{
    // Works on the current FClient, so a session has to be released before FClient changes and
    // observed after it is set. Without a session or its terminals list there is nothing to do.
    if (!FClient || !FClient->Terminals)
        return;
    TTerminalsList& terminals = *FClient->Terminals;
    for (int i = 0; i < terminals.Count(); ++i) {
        const TBaseDeviceData* data = terminals.EntryAt(i)->GetData();
        const auto* terminal = dynamic_cast<const TTerminalDeviceData*>(data);
        // The cast gives null for missing data as well as for another kind of data, so this test
        // skips both, along with terminals that have no device list.
        if (!terminal || !terminal->Devices)
            continue;
        // Built anew for both directions: the object and method together name the registration, so
        // the pair used to unregister must be the one that was registered.
        const TListNotifyMethod check(this, &TfrmSystemSetup2::CheckSelectedDevice);
        if (observe)
            terminal->Devices->RegisterNotify(check);
        else
            terminal->Devices->UnregisterNotify(check);
    }
    const TListNotifyMethod changed(this, &TfrmSystemSetup2::OnDeviceListChanged);
    if (observe)
        terminals.RegisterNotify(changed);
    else
        terminals.UnregisterNotify(changed);
}

void TfrmSystemSetup2::SetDevice(TVuskClient* client, std::int32_t siteID, TExBaseDevice* device)
{
    // Must come before FClient is overwritten, since ObserveSession would otherwise look for the
    // notices in the new session and leave them in the old one.
    if (client != FClient && FClient)
        ObserveSession(false);
    // The flag belongs to one session: a loss reported for the old one must not silence the report
    // for the new one or announce its return.
    if (client != FClient)
        FServerLostTold = false;
    if (client != FClient || siteID != FSiteID) {
        FClient = client;
        FSiteID = siteID;
        if (FClient) {
            TBaseNode* root = nullptr;
            if (QWidget* main = MainFormWidget())
                root = reinterpret_cast<TBaseNode*>(SendFormMessage(main, WM_EXPLORER_ROOT, 0, 0));
            // Brings the device list in line with the new session before FindByDevice below looks
            // in it for the selected device.
            FDeviceInfos->Synchronize(FClient, root);
            ObserveSession(true);
        }
        FollowDiagnostics();
    }
    // Selecting the bound device again ends here, so its tool is not hidden and shown again and
    // the pages are not told twice.
    if (device == FDevice)
        return;
    FDeviceInfo = nullptr;
    // The old tool leaves the device area before the device changes. If the new device has no
    // entry or no tool, none is shown.
    DetachToolApp();
    AssignListItem(FDevice, device);
    if (FDevice) {
        FDeviceInfo = FDeviceInfos->FindByDevice(FDevice);
        if (FDeviceInfo)
            SetToolApp(FDeviceInfo->Tool());
        // Called just for a bound device, because SetButtonStates dereferences FDevice without a
        // test.
        SetButtonStates();
    }
    // The open pages hear of the change last, when FDevice, the tool and the buttons already
    // agree. A null device is passed on too, which tells a page that nothing is bound.
    for (QWidget** page : PagesInOrder())
        if (*page)
            TellPage(*page);
    TellClassPages();
    FDeviceInfos->CurrentItem = FDevice ? FDeviceInfos->FindByDevice(FDevice) : nullptr;
}

void TfrmSystemSetup2::SetButtonStates()
{
    const std::uint16_t protocol = FClient ? FClient->ServerInfo.ProtocolVersion : 0;
    for (TVuskToolbarItem* button : {FBtnName, FBtnUpdate, FBtnBootblock, FBtnManual, FBtnSystemTables})
        button->Enabled = true;
    // The typeid comparison matches this exact class and not one derived from it, unlike the
    // dynamic_cast used elsewhere. On a null device it would throw.
    FBtnAppSetup->Enabled =
        HasCapability(FDevice, CapabilityAppSetup) || typeid(*FDevice) == typeid(TExTerminalDevice);
    bool flash = false;
    // Flashing depends on the terminal that the device's data names, not on the device's own
    // version definition. If the data is missing or the terminal is not found, the button stays
    // disabled.
    if (FClient && FClient->Terminals && FDevice->GetData())
        if (TExTerminalDevice* terminal =
                FClient->Terminals->FindByID(TDeviceDataView(*FDevice->GetData()).TerminalNumber()))
            flash = HasCapability(terminal, CapabilityFlash);
    FBtnFlash->Enabled = flash;
    FBtnTransparent->Enabled = protocol > TransparentProtocol;
    FBtnConfig->Enabled = HasCapability(FDevice, CapabilityConfig);
    FBtnDebug->Enabled = protocol > DebugProtocol;
    tbMainDeviceInfo->update();
    tbDeviceInfo->update();
}

void TfrmSystemSetup2::TellPage(QWidget* page)
{
    SendFormMessage(page, WM_DEVICE_BINDING, reinterpret_cast<sys::WParam>(FClient),
                    reinterpret_cast<sys::LParam>(FDevice));
}

void TfrmSystemSetup2::SetToolApp(TBaseToolApp* toolApp)
{
    // Releases the tool shown so far while FToolApp still points to it; after the assignment below
    // its notice could no longer be taken back.
    DetachToolApp();
    FToolApp = toolApp;
    if (FToolApp) {
        FToolApp->Show(panDevice);
        FToolApp->TaskGroups.RegisterNotify(TListNotifyMethod(this, &TfrmSystemSetup2::OnToolAppTasksChanged));
        // The groups the tool has already go into the box now; later ones when the list tells.
        OnToolAppTasksChanged(&FToolApp->TaskGroups);
    }
}

void TfrmSystemSetup2::DetachToolApp()
{
    if (!FToolApp)
        return;
    // The notice goes before the tool is hidden, so changes to its groups during the hiding no
    // longer reach this window. The tool itself is not deleted: the window just drops its pointer.
    FToolApp->TaskGroups.UnregisterNotify(TListNotifyMethod(this, &TfrmSystemSetup2::OnToolAppTasksChanged));
    FToolApp->Hide();
    FToolApp = nullptr;
}

void TfrmSystemSetup2::OnToolAppTasksChanged(TNotificationList* list)
{
    // A notice from a list other than that of the shown tool is ignored, so a tool already
    // replaced cannot put its groups into the box.
    if (!FToolApp || list != &FToolApp->TaskGroups)
        return;
    // Each notice hands the box to the whole list again, not just to the group that is new, so a
    // group can get the same box repeatedly.
    for (int i = 0; i < list->Count(); ++i)
        if (auto* group = dynamic_cast<TTaskGroup*>(static_cast<rtl::TObject*>(list->Get(i))))
            group->SetTaskBox(boxTasks);
}

// ---- toolbars ----

void TfrmSystemSetup2::OpenPage(QWidget*& page, std::int32_t viewID)
{
    if (!page) {
        // The reference is to the member itself, so the page is made at the first click and kept
        // for later ones. If no widget comes back the member stays null and the next click tries
        // again.
        page = qobject_cast<QWidget*>(CreateViewerForm(viewID, this));
        if (!page)
            return;
        page->hide();
    }
    // The page is told its session and device before it is shown, so it does not first appear with
    // an old binding or none.
    TellPage(page);
    ShowPage(page);
}

void TfrmSystemSetup2::tbDeviceInfoClickItem(QObject*, int index)
{
    if (index < 0 || index >= tbDeviceInfo->Buttons().Count())
        return;
    // The index serves just to find the button. The tags come from BuildToolbars: five are view
    // ids handed on to OpenPage, and the two others open pages that are made directly by class.
    switch (tbDeviceInfo->Buttons().GetItem(index)->Tag) {
    case AppSetupView: OpenPage(FPageAppSetup, AppSetupView); break;
    case FlashView: OpenPage(FPageFlash, FlashView); break;
    case TransparentView: OpenPage(FPageTransparent, TransparentView); break;
    case DebugView: OpenPage(FPageDebug, DebugView); break;
    case SystemTablesView: OpenPage(FPageSystemTables, SystemTablesView); break;
    case ConfigPageTag: OpenConfigPage(); break;
    case ManualPageTag: OpenManualPage(); break;
    default: break;
    }
}

void TfrmSystemSetup2::OpenConfigPage()
{
    if (!FPageConfig) {
        FPageConfig = new TfrmDeviceConfig(this);
        FPageConfig->hide();
    }
    // These two pages get the session through SetClient and not the device message that TellPage
    // sends. As in OpenPage, this comes before the page is shown.
    TellClassPages();
    ShowPage(FPageConfig);
}

void TfrmSystemSetup2::OpenManualPage()
{
    if (!FPageManual) {
        FPageManual = new TfrmDeviceManual(this);
        FPageManual->hide();
    }
    TellClassPages();
    ShowPage(FPageManual);
}

void TfrmSystemSetup2::TellClassPages()
{
    if (FPageConfig)
        FPageConfig->SetClient(FClient);
    if (FPageManual)
        FPageManual->SetClient(FClient);
}

void TfrmSystemSetup2::tbMainDeviceInfoClickItem(QObject*, int index)
{
    if (index < 0 || index >= tbMainDeviceInfo->Buttons().Count())
        return;
    TVuskToolbarItem* button = tbMainDeviceInfo->Buttons().GetItem(index);
    if (button == FBtnName || button == FBtnShortName)
        EditDeviceName(button);
    else if (button == FBtnBootblock) {
        // Notes the session at the moment of the click, before the dialog opens, so that it can be
        // told apart from a session bound later.
        FBootblockSession = FClient;
        ShowBootblockDialog(FDevice);
    }
}

void TfrmSystemSetup2::EditDeviceName(TVuskToolbarItem* button)
{
    if (!FDevice || !FClient || !FDevice->GetData())
        return;
    TBaseDeviceData& data = *FDevice->GetData();
    const bool terminal = dynamic_cast<TExTerminalDevice*>(FDevice) != nullptr;
    // If the session holds another kind of terminals object, or none, this is null. A terminal's
    // new name is then changed in its data but not written through the replica.
    auto* replica = dynamic_cast<TVuskClientCanTerminals*>(FClient->CanTerminals.get());
    const bool name = button == FBtnName;
    QString text = name ? data.Name : data.ShortName;
    const QString prompt = CoreText(name ? NamePromptText : ShortNamePromptText);
    // Cancelling or confirming the same text leaves here, so neither causes a write or a change
    // notice.
    if (!InputQuery(QApplication::applicationName(), prompt, text) || text == (name ? data.Name : data.ShortName))
        return;
    if (name) {
        // A terminal's name is written through the replica by its terminal id, while the name of
        // another device is saved with the device data of the session's terminals list.
        data.SetName(text);
        if (terminal && replica)
            replica->WriteTerminalName(data.TerminalID);
        else if (!terminal)
            FClient->Terminals->SaveDeviceData();
    } else {
        data.ShortName = text;
        // ShortName is assigned directly as a member, so the change has to be announced by a call
        // of its own.
        data.Changed();
        if (terminal && replica)
            replica->WriteTerminalShortName(data.TerminalID);
    }
    pbDeviceInfo->update();
}

// ---- messages ----

sys::LResult TfrmSystemSetup2::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    switch (message) {
    case WM_EXPLORER_NOTICE:
        if (wParam == SelectionChanged) {
            auto* node = reinterpret_cast<TBaseNode*>(lParam);
            SelectNode(node);
        } else if (wParam == ToolWantsView) {
            // A tool's view does not take the place of a flash or transparent page in use, as a
            // selected device does not either.
            if (!FActivePage || (FActivePage != FPageFlash && FActivePage != FPageTransparent))
                ShowView(4);
        } else if (wParam == AddNodeCommandsParam) {
            // Returns the answer of AddNodeCommands to the sender, where the other two explorer
            // notices return 0.
            return AddNodeCommands(reinterpret_cast<TBaseNode*>(lParam));
        }
        return 0;
    case WM_VIEW_QUERY:
        AnswerViewQuery(wParam);
        return 1;
    case WM_CURRENT_SERVER:
        // Only a zero value acts here. A switch to another server leaves the current binding as it
        // is.
        if (wParam == 0)
            Unbind();
        return 0;
    default:
        return 0;
    }
}

void TfrmSystemSetup2::AnswerViewQuery(sys::WParam wParam)
{
    // The parameter points to the sender's own structure, which is filled in place. It stays valid
    // for the length of the call and must not be kept.
    auto* info = reinterpret_cast<TViewQueryInfo*>(wParam);
    if (!info)
        return;
    info->ViewID = ViewID;
    info->Session = FClient;
    for (int kind : {1, 2, 8, 50, 51})
        info->ExplorerKinds.set(static_cast<std::size_t>(kind));
    // Adds the node kinds from the device list to the fixed ones above, so what the explorer shows
    // here depends on the list's current content.
    info->ExplorerKinds |= FDeviceInfos->FNodeKinds;
    // The active page receives the same structure, after the window's own entries, and is asked
    // just when the sender wants a print source or task items.
    if (FActivePage && (info->PrintSource || info->TaskItems))
        SendFormMessage(FActivePage, WM_VIEW_QUERY, wParam, 0);
    // Level 29 hides the entry and level 30 shows it. Without a session there is no level to test
    // and the entry is shown.
    info->ShowMenuBarItem = !FClient || FClient->GetEffectiveUserLevel() > HighestLevelWithoutMenuBarItem;
}

void TfrmSystemSetup2::Unbind()
{
    // The device goes first, so that the open pages and the tool let go of it before the view
    // changes and the view list is dropped.
    SetDevice(nullptr, -1, nullptr);
    ShowView(0);
    DropViewList();
}

void TfrmSystemSetup2::OnServerEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                     std::intptr_t)
{
    // The handler is static because the event channel takes a plain function; the window comes
    // back as the data pointer given at subscription. UnsubscribeEvents must therefore run before
    // the window is gone.
    auto* form = static_cast<TfrmSystemSetup2*>(data);
    constexpr std::uint8_t DeviceListChanged = 7;
    if (channel != TVuskClient::SessionChannel)
        return;
    // A terminal's new device list may bring the shown device's own new data, as its version
    // after a firmware upload.
    if (code == DeviceListChanged)
        form->pbDeviceInfo->update();
    const bool bound = form->FClient && static_cast<std::uint32_t>(form->FClient->ServerID()) == source;
    // Told once when the link goes, not again for each attempt to log in anew. A link the
    // station ended itself (a log-off, going offline) is no loss: the session no longer wants it.
    if (code == TVuskClient::SessionClosedCode && bound && !form->FServerLostTold && form->FClient->Online.load()) {
        // Set before the telling, so another close event that arrives while TellServerLost is
        // running does not report the loss a second time.
        form->FServerLostTold = true;
        form->TellServerLost();
    }
    // A return is announced just after a reported loss, so the first login of a session passes in
    // silence.
    if (code == TVuskClient::SessionOnlineCode && bound && form->FServerLostTold) {
        form->FServerLostTold = false;
        form->TellServerBack();
    }
    if (code != TVuskClient::SessionDestroyedCode)
        return;
    // The scan may run on a session other than the bound one, so it is checked by its own server
    // id and stopped before the test for the bound session.
    if (TVuskClient* scanned = form->FScanWatch->Session();
        scanned && static_cast<std::uint32_t>(scanned->ServerID()) == source)
        form->FScanWatch->Stop();
    // A destroyed session must not stay bound, whichever server the main window has current: its
    // lists go with it.
    if (bound)
        form->Unbind();
    // Comes after Unbind, so the window has let go of the device and its tool before the server's
    // entries are removed. It also runs for servers that were not bound here.
    form->FDeviceInfos->RemoveServer(static_cast<std::int32_t>(source));
}

void TfrmSystemSetup2::OnApplicationEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code,
                                          std::intptr_t)
{
    auto* form = static_cast<TfrmSystemSetup2*>(data);
    if (channel != TVuskClient::ApplicationChannel)
        return;
    if (code == TVuskClient::LanguageChangedCode)
        form->ApplyLanguage();
    else if (code == TVuskClient::UserLevelChangedCode)
        form->FollowDiagnostics();
}

// The captions made from text ids follow the language chosen while the window is open; those of
// the pages made so far and of the shown tool follow with them.
void TfrmSystemSetup2::ApplyLanguage()
{
    setWindowTitle(CoreText(CaptionTextID));
    // The tabs are looked up by their widgets, so the captions stay right if the order of the tabs
    // changes.
    PageControl1->setTabText(PageControl1->indexOf(boxTasks), CoreText(TasksTabText));
    PageControl1->setTabText(PageControl1->indexOf(txtAppLog), CoreText(LogTabText));
    CaptionTasks();
    // Goes through the tools of the whole device list and not just the shown one, so a tool
    // brought up later already has the new captions.
    for (int i = 0; i < FDeviceInfos->Count(); ++i)
        if (TBaseToolApp* tool = FDeviceInfos->GetItem(i)->Tool()) {
            CaptionTaskGroupsByTag(tool->TaskGroups);
            // An interface's own captions, the header's among them, are kept by its sub-application.
            if (auto* controller = dynamic_cast<TToolApp_Tarn*>(tool); controller && controller->SubApp)
                controller->SubApp->UpdateTexts();
        }
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    // New captions can change the widest button width, so the header is laid out again after the
    // translation; it may move the buttons between the place beside the identity and the band
    // below.
    FormResize();
    // Captions painted by the window's parts (the toolbars, a tool's header) are drawn anew.
    for (QWidget* part : findChildren<QWidget*>())
        part->update();
}

// ---- main task ----

void TfrmSystemSetup2::OnMainTask(bool& flag)
{
    // A tool's poll may run code that triggers the main task again. The flag turns such a nested
    // call away, so two turns do not work on the tools at once.
    if (!FClient || FInMainTask)
        return;
    FInMainTask = true;
    try {
        FollowSight();
        const bool ready = FClient->IsReady();
        // A ready session goes from -1 to 0, starts, and then stays in 1, stepping on each turn.
        // If readiness is lost in state 1, the state becomes 2, the offline poll runs and leaves
        // -1. If it is still not ready on the next turn, -1 becomes 0 and a start poll runs, so
        // the two alternate until the session is ready.
        if (!ready)
            FMainTaskState = FMainTaskState == -1 ? 0 : 2;
        else if (FMainTaskState == -1)
            FMainTaskState = 0;
        switch (FMainTaskState) {
        case 2:
            FDeviceInfos->RunMainTask(TBaseToolApp::PollOffline, flag);
            FMainTaskState = -1;
            break;
        case 1: FDeviceInfos->RunMainTask(TBaseToolApp::PollStep, flag); break;
        case 0:
            FDeviceInfos->RunMainTask(TBaseToolApp::PollStart, flag);
            // The state advances after the poll has returned. If a tool throws during the start,
            // the state stays 0 and the next turn starts again.
            FMainTaskState = 1;
            // Overrides whatever the tools left in the flag during the start poll; in the other
            // states their value goes back to the caller.
            flag = false;
            break;
        default: break;
        }
    } catch (...) {
    }
    // Reached after an exception too, because the handler above swallows it. Otherwise one failing
    // tool would leave the flag set and stop the polling for good.
    FInMainTask = false;
}

void RegisterSystemSetupView()
{
    // The entry is a reference, so the caption and glyph set below go into the registered
    // definition itself. The factory runs later, when the view is opened.
    TViewerObjectDef& entry = RegisterViewerObject(
        TfrmSystemSetup2::ViewID, {[](QObject* owner) -> QObject* { return new TfrmSystemSetup2(owner); }, true});
    entry.CaptionTextID = CaptionTextID;
    entry.Glyph = QStringLiteral("MENUGLYPH_SETUP");
    // OpenPage makes its pages by view id, so the registrations have to be done before a page
    // button is clicked.
    RegisterDeviceAppSetupView();
    RegisterDevicePages();
    RegisterDeviceTools();
}
