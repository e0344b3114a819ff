/*
 * Runs the dashboard page, which shows a logo and a waiting text until a session is online and
 * then the tiles of the application kept as viewer singleton 1. Core events and RebuildTiles both
 * end in AttachSession, which joins application and raster. Messages from the main window lock the
 * page, repaint it, allow it to close and keep the explorer panel in step with the arrow button.
 * The controls exist from FormCreate until FormClose, which clears their pointers, so handlers
 * that can run outside that span test them.
 */
#include "views/desktop/FormDashBoard.h"

#include "app/core/EnvironmentChecks.h"
#include "app/core/EventChannels.h"
#include "app/core/FloatPanel.h"
#include "app/core/MainWindowLink.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeServer.h"
#include "client/VuskClient.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "platform/sys/MainForm.h"
#include "platform/ui/KeyCodes.h"
#include "views/desktop/BrakvelRaster.h"
#include "views/desktop/DesktopMessages.h"

#include <QCloseEvent>

using BrakvelControls::TBrakvelControl;
using BrakvelControls::TBrakvelUIHost;

namespace {

constexpr unsigned WM_EXPLORER_ROOT = sys::WM_APP + 416;
constexpr unsigned WM_VIEW_QUERY_ID = sys::WM_APP + 500;
constexpr unsigned WM_APP_ACTIVATED = sys::WM_APP + 509;
constexpr unsigned WM_MAIN_CLOSING = sys::WM_APP + 510;
constexpr unsigned WM_EXPLORER_PANEL = sys::WM_APP + 534;
constexpr sys::WParam AutoConnectStart = 50;
constexpr std::int32_t WaitTextID = 3614;
constexpr std::int32_t RootKind = 99999;
constexpr std::int32_t RasterBoxKind = 5999;
constexpr std::uint8_t UserChangedCode = 8;
constexpr rtl::TColor ArrowStripColour = 0x1FC092;
constexpr rtl::TColor WaitColour = 0xC0C0C0;
const char* const ArrowLeft = "DASHB_ARROWLEFT";
const char* const ArrowRight = "DASHB_ARROWRIGHT";

// Shows a box that may not exist.
bool Showing(const TBox* box)
{
    return box && TBrakvelControl::IsShowing(box);
}

} // namespace

TfrmDashBoard::TfrmDashBoard(QObject* owner)
    : QWidget(nullptr), messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmDashBoard"));
    setWindowTitle(QStringLiteral("DashBoard"));
    setProperty("Tag", 4);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(991, 581);
    // With a main window link the page becomes one of its child windows; otherwise it is parented
    // to an owner that is a widget.
    if (IMainWindowLink* link = MainWindowLink())
        link->AddMdiChild(this);
    else if (auto* parent = qobject_cast<QWidget*>(owner))
        setParent(parent, Qt::Window);
    // An owner that did not become the Qt parent would not free the page, so its destruction is
    // tied on by hand. The connection ends with the page, which avoids a second delete.
    if (owner && !parentWidget())
        QObject::connect(owner, &QObject::destroyed, this, [this] { delete this; });
    SubscribeEvent(2, &TfrmDashBoard::OnCoreEvent, this);
    SubscribeEvent(1, &TfrmDashBoard::OnCoreEvent, this);
    FormCreate();
}

TfrmDashBoard::~TfrmDashBoard()
{
    // Repeats what FormClose does, for a page destroyed without being closed. After a close UIHost
    // is null and the delete does nothing. RootControl, a member, goes after the host that shows
    // it.
    UnsubscribeEvents(this);
    delete UIHost;
}

void TfrmDashBoard::FormCreate()
{
    RootControl = std::make_unique<TBrakvelControl>();
    RootControl->KindCode = RootKind;
    UIHost = new TBrakvelUIHost(this, RootControl.get());
    UIHost->setObjectName(QStringLiteral("UIHost"));
    UIHost->setGeometry(rect());
    UIHost->ShowHint = CurrentUserSettings.ShowHints;

    LogoImage = new bkv::controls::TBrakvelImage(RootControl.get());
    // The picture comes from the shared resource images, so the control must not free it.
    LogoImage->ImageNotOwned = true;
    LogoImage->SetImage(GetResourceImage(QStringLiteral("BGLOGOMDIPARENT"), 464, 90));
    LogoImage->SetVAlign(ui::alNone);
    LogoImage->SetHAlign(ui::alNone);
    LogoImage->SetWidth(464);
    LogoImage->SetHeight(90);

    WaitLabel = new bkv::controls::TBrakvelLabel(RootControl.get());
    WaitLabel->SetTop(150);
    WaitLabel->SetHAlign(ui::alNone);
    WaitLabel->SetCaption(VuskCore ? VuskCore->GetText(WaitTextID) : QString());
    if (G_Font8Bold)
        WaitLabel->SetFont(*G_Font8Bold);
    WaitLabel->SetFontColor(WaitColour);
    WaitLabel->SetAlignment(static_cast<int>(StringAlignment::Center));

    ExplorerButton = new bkv::controls::TBrakvelOptionsButton(RootControl.get());
    ExplorerButton->SetHAlign(ui::alLeft);
    ExplorerButton->SetVAlign(ui::alNone);
    ExplorerButton->SetHeight(BoxSizeAuto);
    ExplorerButton->SetTop(0);
    ExplorerButton->SetBottom(0);
    ExplorerButton->SetWidth(13);
    ExplorerButton->SetColor(ArrowStripColour);
    ExplorerButton->SetColor2(ArrowStripColour);
    ExplorerButton->OnClick = rtl::TNotifyEvent(this, &TfrmDashBoard::ExplorerButtonClick);
    // The right arrow is cached with its own size first; the left one is what shows.
    GetResourceImage(QString::fromLatin1(ArrowRight), 13, 38);
    ShowArrow(ArrowLeft);

    auto* rasterBox = new TBrakvelControl(RootControl.get());
    rasterBox->KindCode = RasterBoxKind;
    rasterBox->SetVAlign(ui::alTop);
    rasterBox->SetHAlign(ui::alLeft);
    rasterBox->Options.Include(BrakvelControls::coTransparent);
    Raster = NewBrakvelRaster(rasterBox);
    if (Raster) {
        // Hidden until AttachSession has an application to show or SetLocked unlocks the page.
        Raster->SetVisible(false);
        Raster->Options.Include(BrakvelControls::coTransparent);
    }
    ExplorerShown = true;
}

void TfrmDashBoard::ShowArrow(const char* name)
{
    if (!ExplorerButton)
        return;
    const QImage* arrow = GetResourceImage(QString::fromLatin1(name), 13, 31);
    ExplorerButton->Image = arrow;
    ExplorerButton->HotImage = arrow;
    ExplorerButton->Invalidate();
}

bool TfrmDashBoard::ExplorerButtonShowing() const
{
    // The button's own state is not enough, as its host can be hidden with the button still marked
    // visible.
    return Showing(ExplorerButton) && UIHost && UIHost->isVisible();
}

void TfrmDashBoard::TellExplorerPanel(bool shown)
{
    if (sys::MessageTarget* main = sys::MainFormTarget())
        main->SendMessage(WM_EXPLORER_PANEL, 1, shown ? 1 : 0);
}

void TfrmDashBoard::SetExplorerArrow(bool open)
{
    // While a remote desktop is running the explorer counts as shown whatever was asked, so a
    // click cannot collapse it. ExplorerShown and the arrow are set together to stay in agreement.
    ExplorerShown = open || IsRemoteDesktopRunning();
    ShowArrow(ExplorerShown ? ArrowLeft : ArrowRight);
}

void TfrmDashBoard::ExplorerButtonClick(rtl::TObject*)
{
    if (!ExplorerButton)
        return;
    SetExplorerArrow(!ExplorerShown);
    // Sends the state that SetExplorerArrow settled on, which may differ from the one the click
    // asked for.
    TellExplorerPanel(ExplorerShown);
    // An automatic width means detail mode, where the raster fills its parent. Otherwise the grid
    // may have been scrolled and goes back to the top left corner.
    if (Raster && !Raster->Width.IsAuto()) {
        Raster->SetTop(0);
        Raster->SetLeft(0);
    }
}

void TfrmDashBoard::TranslateTexts()
{
    if (WaitLabel && VuskCore)
        WaitLabel->SetCaption(VuskCore->GetText(WaitTextID));
}

void TfrmDashBoard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes can arrive before FormCreate has built the host or after FormClose has freed it.
    if (UIHost)
        UIHost->setGeometry(rect());
    FormResize();
}

void TfrmDashBoard::FormResize()
{
    if (LogoImage)
        LogoImage->SetBounds(rtl::TRect{0, 0, frameGeometry().width(), frameGeometry().height()});
    for (TBrakvelControl* control : {static_cast<TBrakvelControl*>(LogoImage), static_cast<TBrakvelControl*>(WaitLabel),
                                     static_cast<TBrakvelControl*>(Raster)})
        if (control)
            control->Invalidate();
}

bool TfrmDashBoard::FormCloseQuery()
{
    // Until the main window announces its own closing, a close request is passed to the host as
    // Ctrl+F4 and the page stays open.
    if (ClosingAllowed)
        return true;
    if (UIHost) {
        UIHost->CancelMode(this);
        std::uint16_t key = ui::VK_F4;
        UIHost->KeyDown(key, ui::TShiftState{ui::ssCtrl});
    }
    return false;
}

void TfrmDashBoard::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfrmDashBoard::FormClose()
{
    // Events stop first, so none arrives at a half-dismantled page. The singletons are freed while
    // the raster still exists, and the host goes before the control tree it shows.
    UnsubscribeEvents(this);
    if (LogoImage)
        LogoImage->SetImage(nullptr);
    // Asked for before they are freed, as a page that never met them would make them.
    GetViewerSingleton(2);
    FreeViewerSingleton(2);
    GetViewerSingleton(1);
    FreeViewerSingleton(1);
    delete UIHost;
    UIHost = nullptr;
    RootControl.reset();
    // These controls belonged to the tree just freed. Qt deletes the page later, after the close
    // event, so messages can still come and must find null pointers.
    LogoImage = nullptr;
    WaitLabel = nullptr;
    ExplorerButton = nullptr;
    Raster = nullptr;
}

void TfrmDashBoard::SetLocked(bool locked, std::int32_t activeViewID)
{
    if (Raster)
        Raster->SetVisible(!locked);
    if (!ExplorerButton)
        return;
    ExplorerButton->SetVisible(!locked);
    // The waiting text returns on unlocking just when no application has been attached to the
    // raster yet.
    if (WaitLabel)
        WaitLabel->SetVisible(!locked && Raster && !Raster->App());
    // Unlocking the dashboard with the explorer collapsed sends the collapsed state again, so that
    // the panel follows the arrow.
    if (!locked && activeViewID == DashboardViewID && !ExplorerShown)
        TellExplorerPanel(false);
}

// Going offline is reported to the application and changes nothing on the page itself. Going
// online also hides the waiting text, shows the raster and refreshes the tiles.
void TfrmDashBoard::AttachSession(TVuskClient* session, bool online)
{
    auto* application = dynamic_cast<IRasterApp*>(GetViewerSingleton(1));
    if (!session || !application)
        return;
    application->ServerStateChanged(Raster, session, online, session->Online);
    if (!online)
        return;
    if (WaitLabel)
        WaitLabel->SetVisible(false);
    if (Raster) {
        // The application is attached before Arrange, which lays out no grid without one.
        Raster->SetApp(application);
        // On a locked page the button is hidden, so the raster stays hidden too and SetLocked
        // shows it later.
        if (ExplorerButtonShowing())
            Raster->SetVisible(true);
        Raster->Arrange();
    }
    application->RefreshSession(session);
}

namespace {

TBaseNode* ExplorerRoot()
{
    sys::MessageTarget* main = sys::MainFormTarget();
    // The main form answers with the root node's address as the message result; without a main
    // form there is no root.
    return main ? reinterpret_cast<TBaseNode*>(main->SendMessage(WM_EXPLORER_ROOT, 0, 0)) : nullptr;
}

} // namespace

void TfrmDashBoard::RebuildTiles()
{
    TBaseNode* root = ExplorerRoot();
    if (!root)
        return;
    TNodeList servers;
    FindNodesOfKind(root, servers, TNodeServer::NodeKind, true);
    // Sessions that are not ready are passed over; they reach AttachSession through their own
    // event once connected.
    for (TBaseNode* node : servers)
        if (TVuskClient* session = static_cast<TNodeServer*>(node)->Session(); session && session->IsReady())
            AttachSession(session, true);
}

// A static callback whose data is the page given at subscription. Channel 1 brings changes of
// texts and user; on channel 2, code 2 means a session went online and code 3 that it closed, with
// source identifying the server node.
void TfrmDashBoard::OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                std::intptr_t)
{
    auto* page = static_cast<TfrmDashBoard*>(data);
    if (channel == 1 && code == 1) {
        page->TranslateTexts();
        return;
    }
    // Whatever came for the previous user, the tiles are the new user's to see.
    if (channel == 1 && code == UserChangedCode) {
        page->RebuildTiles();
        return;
    }
    if (channel != 2 || (code != 2 && code != 3))
        return;
    TBaseNode* root = ExplorerRoot();
    // The server may have no node in the explorer, or a node without a session, and then the event
    // is dropped.
    auto* server = root ? dynamic_cast<TNodeServer*>(FindNodeByData<TNodeServer>(root, static_cast<std::int32_t>(source)))
                        : nullptr;
    if (!server || !server->Session())
        return;
    // A link closed late, of a session that has since connected again, does not take the tiles
    // of the live one.
    if (code == 3 && server->Session()->IsReady())
        return;
    page->AttachSession(server->Session(), code == 2);
}

sys::LResult TfrmDashBoard::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    switch (message) {
    case WM_VIEW_QUERY_ID: {
        // The message carries the address of a structure that the page fills in for the sender; 1
        // tells that it was answered.
        auto* info = reinterpret_cast<TViewQueryInfo*>(wParam);
        if (!info)
            return 0;
        info->ViewID = DashboardViewID;
        info->ShowMenuBarItem = true;
        return 1;
    }
    case WM_PANEL_COMMAND:
        if (wParam == AutoConnectStart && ExplorerButtonShowing()) {
            // An lParam of 1 opens the explorer first; any other value just repeats the present
            // state to the panel.
            if (lParam == 1) {
                ExplorerShown = true;
                ShowArrow(ArrowLeft);
            }
            TellExplorerPanel(ExplorerShown);
        }
        return 0;
    case WM_VIEWER_LOCK:
        SetLocked(wParam != 0, static_cast<std::int32_t>(lParam));
        return 0;
    case WM_APP_ACTIVATED:
        if (Raster) {
            // A hidden raster paints nothing, so the box around it is repainted in its place.
            if (Showing(Raster))
                Raster->Invalidate();
            else if (auto* box = dynamic_cast<TBrakvelControl*>(Raster->Parent))
                box->Invalidate();
        }
        return 0;
    case WM_MAIN_CLOSING:
        ClosingAllowed = true;
        return 0;
    case WM_VIEW_ACTIVE:
        if (!ExplorerButtonShowing())
            return 0;
        // Leaving the dashboard shows the explorer panel for the other views without touching
        // ExplorerShown, so coming back restores the state the user had chosen here.
        if (wParam == 0) {
            TellExplorerPanel(true);
        } else {
            if (Raster)
                Raster->Invalidate();
            ExplorerButton->Invalidate();
            TellExplorerPanel(ExplorerShown);
        }
        return 0;
    default:
        return 0;
    }
}

void RegisterDashboardView()
{
    // Registers a maker for the page; no page is built until the registry calls it.
    RegisterViewerObject(TfrmDashBoard::DashboardViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmDashBoard(owner); }, true})
        .CaptionTextID = 1800;
}
