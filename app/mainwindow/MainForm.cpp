/*
 * Builds the main window's widget tree, announces the window to the rest of the program and takes
 * both down again in a set order. The constructor builds the components first, then registers the
 * window and its message target, and runs the start-up code last. Views are held as widgets inside
 * QMdiArea frames, so the view methods translate between a frame and the form in it. Closing asks
 * the views first through messages and close events. The server commands walk the explorer tree
 * and switch the sessions found there.
 */
#include "app/mainwindow/MainForm.h"

#include "app/core/ComponentTranslation.h"
#include "app/core/CoreGlobals.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainPanelEvents.h"
#include "client/VuskClient.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskStatusBar.h"
#include "foundation/CryptedValue.h"
#include "gfx/BrakvelGraphics.h"
#include "gfx/SharedFonts.h"
#include "localdb/SysDB.h"
#include "platform/sys/MainForm.h"
#include "platform/sys/TickCount.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

TfrmMain* frmMain = nullptr;

namespace {

constexpr int ExplorerWidth = 153;
constexpr int ConfigPanelWidth = 204;

} // namespace

TfrmMain::TfrmMain(QWidget* owner)
    : QMainWindow(owner),
      messages([this](unsigned message, sys::WParam wParam, sys::LParam lParam) {
          return WndProc(message, wParam, lParam);
      })
{
    setObjectName(QStringLiteral("frmMain"));
    setProperty("Tag", 1);
    setWindowTitle(ProgramTitle());
    // A negative scale means it has not been set up yet, so a second window would not measure
    // again.
    if (PixelsPerMmX < 0)
        InitPixelsPerMm();
    BuildComponents();
    frmMain = this;
    SetMainWindowLink(this);
    sys::SetMainFormTarget(&messages);
    qApp->installEventFilter(this);
    lastInputTick = sys::GetTickCount();
    // The unsigned difference stays right when the 32-bit tick wraps: from 0xFFFFFF00 to
    // 0x00000100 gives 512 ms.
    IdleMilliseconds = [this] { return sys::GetTickCount() - lastInputTick; };
    // The whole part of the date value is the day: 45000.75 gives 45000 until midnight.
    CurrentDay = [] { return static_cast<std::int32_t>(std::trunc(rtl::Now())); };
    // Runs last, so the start-up code already finds the components, the global window pointer, the
    // message target and both clocks in place.
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The widgets that go with the base class must not call back into this part.
    panelEvents->Detach();
    qApp->removeEventFilter(this);
    // The application, the work area and the event dispatcher can still emit signals while the
    // base class is torn down. Their connections are cut here, before the members their handlers
    // use are gone.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(MdiArea, nullptr, this, nullptr);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        disconnect(dispatcher, nullptr, this, nullptr);
    TimerDisplay->stop();
    FormDestroy();
    // The current tree width goes back into the remembered user's record before the loop below
    // removes the records.
    if (TUserSettings* record = FindUserSettings(StoredUserName))
        record->TreeWidth = CurrentUserSettings.TreeWidth;
    // The loop ends only because each call takes the last record out of the list.
    while (!UserSettingsList.empty())
        RemoveUserSettings(UserSettingsList.back()->UserName);
    delete StoredUserData;
    StoredUserData = nullptr;
    // This and the two checks below clear a global link only while it still points to this window,
    // so a link that has since been given to another object stays.
    if (sys::MainFormTarget() == &messages)
        sys::SetMainFormTarget(nullptr);
    if (MainWindowLink() == this)
        SetMainWindowLink(nullptr);
    if (frmMain == this)
        frmMain = nullptr;
}

// The order matters: the work area must exist before the menus, whose window commands connect
// straight to it, and the status bar must be built before it is added to the column.
void TfrmMain::BuildComponents()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildMenuPanel());
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(BuildExplorerPanel());
    row->addWidget(BuildExplorerSplitter());
    MdiArea = new QMdiArea(central);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    // A view's least width is met by the explorer giving way (`GiveExplorerWay`), never by the
    // window growing past the screen.
    MdiArea->setMinimumWidth(1);
    // With a stretch of 1 the area takes the width the fixed panels leave. In a row of 1000 pixels
    // with the explorer (153) and the configuration panel (204) both showing, that is 643 less the
    // splitter.
    row->addWidget(MdiArea, 1);
    row->addWidget(BuildConfigPanel());
    BuildLockPanels();
    BuildKeypad();
    column->addLayout(row, 1);
    BuildStatusBar();
    column->addWidget(VuskStatusBar1);
    setCentralWidget(central);
    BuildMenus();
    BuildPanelParts();
    WireLocationEdits();
    TimerDisplay = new QTimer(this);
    // Only the interval is set here; the timer is not started yet.
    TimerDisplay->setInterval(1000);
    connect(TimerDisplay, &QTimer::timeout, this, [this] { DisplayTick(); });
    // What the display tick reads changes only by work of this thread, and that work wakes it: a
    // tick that found nothing new leaves the next one to whatever wakes the thread again.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { WakeRestingDisplay(); });
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this] { ActiveFormChanged(); });
}

QWidget* TfrmMain::BuildMenuPanel()
{
    panMenu = new QWidget(this);
    panMenu->setObjectName(QStringLiteral("panMenu"));
    auto* layout = new QHBoxLayout(panMenu);
    layout->setContentsMargins(0, 0, 4, 0);
    mnuBar = new TVuskMenuBar(panMenu);
    mnuBar->setObjectName(QStringLiteral("mnuBar"));
    mnuBar->setFixedHeight(36);
    layout->addWidget(mnuBar, 1);
    VuskSimpleMenu1 = new TVuskSimpleMenu(panMenu);
    VuskSimpleMenu1->setObjectName(QStringLiteral("VuskSimpleMenu1"));
    layout->addWidget(VuskSimpleMenu1);
    labInDebug = new QLabel(panMenu);
    labInDebug->setObjectName(QStringLiteral("labInDebug"));
    labInDebug->hide();
    layout->addWidget(labInDebug);
    lblUsername = new QLabel(QStringLiteral("-"), panMenu);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    layout->addWidget(lblUsername);
    imgKeyBoard = new QLabel(panMenu);
    imgKeyBoard->setObjectName(QStringLiteral("imgKeyBoard"));
    imgKeyBoard->hide();
    // QLabel has no click signal, so the window gets at the label's mouse events through its event
    // filter.
    imgKeyBoard->installEventFilter(this);
    layout->addWidget(imgKeyBoard);
    return panMenu;
}

QWidget* TfrmMain::BuildExplorerPanel()
{
    PanelExplorer = new QWidget(this);
    PanelExplorer->setObjectName(QStringLiteral("PanelExplorer"));
    PanelExplorer->setFixedWidth(ExplorerWidth);
    panMainContainer = new QWidget(PanelExplorer);
    panMainContainer->setObjectName(QStringLiteral("panMainContainer"));
    auto* treeLayout = new QVBoxLayout(panMainContainer);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    edtTreeSearch = new QLineEdit(PanelExplorer);
    edtTreeSearch->setObjectName(QStringLiteral("edtTreeSearch"));
    // The search row under the tree is 24 pixels high; the style's taller default was cut.
    edtTreeSearch->setFixedHeight(22);
    // The signal comes for the user's typing but not for setText, so text the program puts into
    // the box leaves the mark alone.
    connect(edtTreeSearch, &QLineEdit::textEdited, this, [this] { MarkSearchNotFound(false); });
    imgSearchDown = new QLabel(PanelExplorer);
    imgSearchDown->setObjectName(QStringLiteral("imgSearchDown"));
    imgSearchUp = new QLabel(PanelExplorer);
    imgSearchUp->setObjectName(QStringLiteral("imgSearchUp"));
    // The tree container, the search box and the two search images are not put into a layout of
    // the panel here; the filter lets the window see the panel's events, its resizes among them.
    PanelExplorer->installEventFilter(this);
    return PanelExplorer;
}

QWidget* TfrmMain::BuildConfigPanel()
{
    PanelConfig = new QWidget(this);
    PanelConfig->setObjectName(QStringLiteral("PanelConfig"));
    PanelConfig->setFixedWidth(ConfigPanelWidth);
    BuildSidePanel();
    return PanelConfig;
}

void TfrmMain::BuildMenus()
{
    TntMainMenu1 = new QMenu(this);
    TntMainMenu1->setObjectName(QStringLiteral("TntMainMenu1"));
    mnuAnimation = new QAction(this);
    mnuAnimation->setObjectName(QStringLiteral("mnuAnimation"));
    mnuAnimation->setCheckable(true);
    mnuWindow = TntMainMenu1->addMenu(QString());
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    // A submenu's caption belongs to its menuAction(), so the tag is set on that action and not on
    // the menu.
    SetComponentTag(mnuWindow->menuAction(), 107);
    actWindowCloseAll = new QAction(this);
    actWindowCloseAll->setObjectName(QStringLiteral("actWindowCloseAll"));
    SetComponentTag(actWindowCloseAll, 114);
    connect(actWindowCloseAll, &QAction::triggered, this, [this] { actWindowCloseAllExecute(); });
    WindowCascade1 = new QAction(this);
    connect(WindowCascade1, &QAction::triggered, MdiArea, &QMdiArea::cascadeSubWindows);
    WindowTileHorizontal1 = new QAction(this);
    connect(WindowTileHorizontal1, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    WindowTileVertical1 = new QAction(this);
    connect(WindowTileVertical1, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    WindowMinimizeAll1 = new QAction(this);
    for (QAction* action : {actWindowCloseAll, WindowCascade1, WindowTileHorizontal1, WindowTileVertical1,
                            WindowMinimizeAll1})
        mnuWindow->addAction(action);
    // The enabled state is worked out anew each time the menu opens, so opening and closing views
    // need not keep it up to date.
    connect(mnuWindow, &QMenu::aboutToShow, this, [this] { actWindowCloseAllUpdate(); });
    mnuDatabase = TntMainMenu1->addMenu(QString());
    mnuDatabase->setObjectName(QStringLiteral("mnuDatabase"));
    SetComponentTag(mnuDatabase->menuAction(), 99764);
    Applicatiesetup2 = mnuDatabase->addAction(QString());
    Applicatiesetup2->setObjectName(QStringLiteral("Applicatiesetup2"));
    SetComponentTag(Applicatiesetup2, 137);
    connect(Applicatiesetup2, &QAction::triggered, this, [this] { Applicatiesetup2Click(); });
    BuildUserMenu();
    BuildFileMenu();
    BuildUserMenus();
}

// Returns the views and not their frames, oldest first whatever was activated since; a frame
// without a widget is left out.
QList<QWidget*> TfrmMain::MdiChildren()
{
    QList<QWidget*> children;
    for (QMdiSubWindow* window : MdiArea->subWindowList(QMdiArea::CreationOrder))
        if (QWidget* form = window->widget())
            children.append(form);
    return children;
}

void TfrmMain::AddMdiChild(QWidget* form)
{
    QMdiSubWindow* window = MdiArea->addSubWindow(form);
    // Closing the frame also deletes it, and with it the view, which is its child.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A view that comes to need more room than it had asks its frame to lay it out again.
    panelEvents->Watch(window);
    // A form that closes itself takes its frame with it.
    connect(form, &QObject::destroyed, window, [window] { window->close(); });
}

void TfrmMain::MaximizeMdiChild(QWidget* form)
{
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        if (window->widget() == form)
            window->showMaximized();
}

QWidget* TfrmMain::ActiveMdiChild()
{
    QMdiSubWindow* window = MdiArea->activeSubWindow();
    return window ? window->widget() : nullptr;
}

const QFont* TfrmMain::SharedCaptionFont()
{
    return G_Font12;
}

// Asks the views whether the window may close, without closing them. Each view is first told that
// a close is being tried, then asked; after a refusal the views are told that it is off. If the
// second of three refuses, the third is still asked, the result is false and the message with 0
// goes to the views still open.
bool TfrmMain::CloseQuery()
{
    const QList<QWidget*> children = MdiChildren();
    for (QWidget* child : children)
        SendFormMessage(child, sys::WM_APP + 510, 1, 0);
    bool result = true;
    for (QWidget* child : children) {
        // The event starts out accepted, so a view refuses by ignoring it. Sending it directly
        // runs the view's close handler but by itself neither hides nor deletes the view.
        QCloseEvent query;
        QApplication::sendEvent(child, &query);
        if (!query.isAccepted())
            result = false;
    }
    if (!result)
        for (QWidget* child : MdiChildren())
            SendFormMessage(child, sys::WM_APP + 510, 0, 0);
    return result;
}

void TfrmMain::actWindowCloseAllExecute()
{
    // The list is a copy, so frames that go away while it is walked do not disturb the loop. The
    // newest closes first, and one that refuses does not stop the others.
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        (*it)->close();
}

void TfrmMain::actWindowCloseAllUpdate()
{
    actWindowCloseAll->setEnabled(!MdiArea->subWindowList().isEmpty());
}

void TfrmMain::WindowListItemClick(QAction* sender)
{
    // The tag holds the view's address as a number. It is only compared with the open views and
    // not followed, so an entry whose view has gone does nothing.
    auto* form = reinterpret_cast<QWidget*>(sender->property("Tag").value<qintptr>());
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        if (window->widget() == form)
            MdiArea->setActiveSubWindow(window);
}

// Adds an entry owned by the menu and returns it; an empty `onClick` gives an entry without a
// handler.
QAction* TfrmMain::AddSubMenuItem(QMenu* parent, const QString& caption, const std::function<void()>& onClick,
                                  std::intptr_t tag, const QString& hint)
{
    auto* item = new QAction(caption, parent);
    item->setProperty("Tag", QVariant::fromValue<qintptr>(tag));
    item->setToolTip(hint);
    item->setEnabled(true);
    if (onClick)
        connect(item, &QAction::triggered, parent, onClick);
    parent->addAction(item);
    // The geometry is known only once the entry is in the menu. The width is capped at the
    // window's: an entry of 1200 in a window of 1024 gives 1024. Each call overwrites the value,
    // so it describes the entry added last.
    FSubMenuWidth = std::min(parent->actionGeometry(item).width() + FSubMenuExtra, width());
    return item;
}

// Appends the visible entries of `source` to `target`, going down into submenus. Separators are
// copied as they come, so two around a hidden entry both arrive.
void TfrmMain::CopyMenuItems(QMenu* target, const QMenu* source)
{
    for (QAction* item : source->actions()) {
        if (!item->isVisible())
            continue;
        if (item->isSeparator()) {
            target->addSeparator();
            continue;
        }
        // Submenus must be caught before the plain case: sharing their action would hang the
        // original submenu into the copy. The new submenu holds the entries as they are at this
        // moment.
        if (QMenu* sub = item->menu()) {
            QMenu* copy = target->addMenu(sub->title());
            CopyMenuItems(copy, sub);
            continue;
        }
        // A QAction is its own action: the copy shares it, and with it caption, state and handler.
        target->addAction(item);
    }
}

void TfrmMain::Applicatiesetup2Click()
{
    auto* form = qobject_cast<QWidget*>(ShowViewerForm(22));
    if (!form)
        return;
    if (!PanelExplorer->isVisible()) {
        PanelExplorer->show();
        PanelExplorer->repaint();
    }
    // The form lives in a window of the work area: that window comes to the front.
    if (auto* window = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        MdiArea->setActiveSubWindow(window);
    else
        form->raise();
}

// Both paths return true, so the result does not tell whether anything changed.
bool TfrmMain::SetExplorerVisible(bool visible)
{
    if (PanelExplorer->isVisible() == visible)
        return true;
    PanelExplorer->setVisible(visible);
    if (visible)
        PanelExplorer->repaint();
    return true;
}

void TfrmMain::cmdClosePanelClick()
{
    // Keeps the larger width, because the panel may be narrower just now than it was before: with
    // 220 remembered and 180 on screen, 220 stays. This has to happen before the slide starts.
    FExplorerWidth = std::max(FExplorerWidth, PanelExplorer->width());
    StartExplorerSlide(-10);
}

void TfrmMain::ApplicationActivate()
{
    // A locked window is painted at once instead of waiting for a queued update.
    if (FLocked)
        repaint();
    if (QWidget* child = ActiveMdiChild())
        SendFormMessage(child, sys::WM_APP + 509, 0, 0);
}

// Takes the session of each server node offline; does nothing before the tree exists. The nodes
// are collected first, so the tree is not being walked while sessions change state.
void TfrmMain::DisconnectAllServers()
{
    if (!explorerTree)
        return;
    TNodeList servers;
    FindNodesOfKind(explorerTree->Root(), servers, TNodeServer::NodeKind, true);
    for (TBaseNode* node : servers)
        if (auto* server = dynamic_cast<TNodeServer*>(node); server && server->Session())
            server->Session()->SetOnline(false);
}

// Brings the sessions marked for automatic connection online. True means that at least one was
// told to connect, not that a connection stands: with three servers and one of them marked, one is
// started and the result is true.
bool TfrmMain::ConnectAutoConnectServers()
{
    if (!explorerTree)
        return false;
    TNodeList servers;
    FindNodesOfKind(explorerTree->Root(), servers, TNodeServer::NodeKind, true);
    bool any = false;
    for (TBaseNode* node : servers) {
        auto* server = dynamic_cast<TNodeServer*>(node);
        TVuskClient* session = server ? server->Session() : nullptr;
        if (!session || !session->AutoConnect)
            continue;
        // Both login flags are set before the session goes online, so that the connection this
        // starts already finds them.
        session->AutoLogin = true;
        session->TryStoredLogin = true;
        session->SetOnline(true);
        any = true;
    }
    return any;
}
