// The explorer panel's slide and splitter, the tree's hint, the reaction to another active view,
// the window menu's list of open views, the printer set-up and the data-age switch.
#include "app/mainwindow/MainForm.h"

#include "app/mainwindow/MainPanelEvents.h"
#include "app/core/MessageForm.h"
#include "app/explorer/NodeServer.h"
#include "app/mainwindow/PanelSplitter.h"
#include "app/core/PrintEngine.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/explorer/VuskTreeView.h"
#include "client/VuskClient.h"
#include "controls/ControlColors.h"
#include "controls/VuskStatusBar.h"
#include "platform/sys/ErrorMessage.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int ExplorerSlideStep = 10;
constexpr int SlideInterval = 10;
constexpr int SearchControlsMinWidth = 50;
// A drag narrows the panel no further: dragged to nothing, the tree would vanish with the panel
// still counted open, so that neither its menu item nor the dashboard's strip brought it back.
constexpr int SplitterLeastWidth = 30;
constexpr rtl::TColor SplitterColour = 0xC7D6D8;
constexpr int WindowEntryGroup = 10;
constexpr int ShowDirectoryTextID = 108;
constexpr int ShowDataAgeTextID = 135;
constexpr int WaitFrameLast = 27;
constexpr int DefaultExplorerWidth = 153;
constexpr int CaptionGap = 8;
constexpr int BadgeRoom = 28;

// The kinds the tree shows for a view that names none: CAN terminals only for the views that ask.
TKindSet DefaultViewKinds()
{
    TKindSet kinds;
    for (int kind : {1, 2, 8, 10, 12, 13, 14, 20, 21})
        kinds.set(static_cast<std::size_t>(kind));
    return kinds;
}

} // namespace

QWidget* TfrmMain::BuildExplorerSplitter()
{
    Splitter1 = new TPanelSplitter(PanelExplorer, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->OnMoved = [this] { Splitter1Moved(); };
    Splitter1->LeastWidth = SplitterLeastWidth;
    Splitter1->WidestWidth = [this] { return std::max(ExplorerRoom(), DefaultExplorerWidth); };
    Splitter1->OnPaint = [this](QPainter& canvas, const QRect& clip) { Splitter1Paint(canvas, clip); };
    return Splitter1;
}

void TfrmMain::BuildPanelParts()
{
    panelEvents = new TMainPanelEvents(this);
    for (QObject* watched : std::initializer_list<QObject*>{PanelExplorer, edtTreeSearch, imgSearchDown, imgSearchUp,
                                                                   VuskStatusBar1, MdiArea})
        panelEvents->Watch(watched);

    // Runs only while a slide does; idle it would wake the program a hundred times a second.
    Timer10ms = new QTimer(this);
    Timer10ms->setInterval(SlideInterval);
    connect(Timer10ms, &QTimer::timeout, this, [this] { Timer10msTimer(); });
    TimerAutoConnect = new QTimer(this);
    TimerAutoConnect->setInterval(1);
    connect(TimerAutoConnect, &QTimer::timeout, this, [this] { TimerAutoConnectTimer(); });

    WindowShowDirectory = new QAction(this);
    WindowShowDirectory->setObjectName(QStringLiteral("WindowShowDirectory"));
    WindowShowDirectory->setProperty("Tag", ShowDirectoryTextID);
    WindowShowDirectory->setCheckable(true);
    connect(WindowShowDirectory, &QAction::triggered, this, [this] { WindowShowDirectoryExecute(); });
    ShowDataAge = new QAction(this);
    ShowDataAge->setObjectName(QStringLiteral("ShowDataAge"));
    ShowDataAge->setProperty("Tag", ShowDataAgeTextID);
    ShowDataAge->setCheckable(true);
    connect(ShowDataAge, &QAction::triggered, this, [this] { ShowDataAgeExecute(); });
    const QList<QAction*> designed = mnuWindow->actions();
    mnuWindow->insertActions(designed.isEmpty() ? nullptr : designed.first(), {WindowShowDirectory, ShowDataAge});
    // The one-line menu runs the entry's action before it copies the entries.
    const auto openWindowMenu = [this] {
        mnuWindowClick();
        WindowShowDirectoryUpdate();
        ShowDataAgeUpdate();
    };
    connect(mnuWindow, &QMenu::aboutToShow, this, openWindowMenu);
    connect(mnuWindow->menuAction(), &QAction::triggered, this, openWindowMenu);

    Printersetup2 = new QAction(this);
    Printersetup2->setObjectName(QStringLiteral("Printersetup2"));
    Printersetup2->setProperty("Tag", 3685);
    const QList<QAction*> fileItems = mnuFile->actions();
    mnuFile->insertAction(fileItems.value(fileItems.indexOf(mnuFilePrintPreview) + 1), Printersetup2);
    connect(Printersetup2, &QAction::triggered, this, [this] { Printersetup2Click(); });

    // Looks at single frames of the wait animation; nothing moves it.
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(0, WaitFrameLast);
    TrackBar1->setValue(WaitFrameLast);
    TrackBar1->hide();
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->hide();
}

void TfrmMain::WireExplorerTree()
{
    panelEvents->WatchTreeViewport(explorerTree->viewport());
    connect(explorerTree, &QTreeWidget::itemExpanded, this, [this] {
        QTimer::singleShot(0, this, [this] { FitExplorerToCaptions(); });
    });
}

void TfrmMain::FitExplorerToCaptions()
{
    // A width the operator chose (any but the default) stays; a panel sliding or shut is left alone.
    if (!explorerTree || CurrentUserSettings.TreeWidth != DefaultExplorerWidth || !FExplorerShown || FExplorerSliding)
        return;
    const QFontMetrics metrics(explorerTree->font());
    int needed = 0;
    for (QTreeWidgetItemIterator it(explorerTree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const QRect row = explorerTree->visualItemRect(item);
        if (row.isEmpty())
            continue;
        // Indentation, glyph, caption and the room of an alarm badge.
        needed = std::max(needed, row.left() + explorerTree->GlyphSize() + CaptionGap +
                                      metrics.horizontalAdvance(item->text(0)) + BadgeRoom);
    }
    const int frame = PanelExplorer->width() - explorerTree->viewport()->width();
    const int width = std::min(needed + frame, std::max(DefaultExplorerWidth, this->width() / 4));
    if (width <= PanelExplorer->width())
        return;
    PanelExplorer->setFixedWidth(width);
    FExplorerWidth = width;
    GiveExplorerWay();
    FormResize();
}

void TfrmMain::KeepExplorerRoomAcrossUserChange()
{
    // A user who never chose a width has the default, which the panel may have outgrown for the
    // tree's names: that room stays (the panel may be hidden by a lock now, where nothing can be
    // measured), and the new user's tree is fitted once it is laid out.
    const int fitted = FExplorerShown && !FExplorerSliding ? PanelExplorer->width() : 0;
    ApplyTreeWidth();
    if (CurrentUserSettings.TreeWidth == DefaultExplorerWidth && fitted > FExplorerWidth) {
        PanelExplorer->setFixedWidth(fitted);
        FExplorerWidth = fitted;
    }
    QTimer::singleShot(0, this, [this] { FitExplorerToCaptions(); });
}

void TfrmMain::StartExplorerSlide(int step)
{
    FExplorerStep = step;
    FExplorerSliding = true;
    Timer10ms->start();
}

void TfrmMain::WindowShowDirectoryExecute()
{
    if (FExplorerShown) {
        // A second click while the panel closes keeps the width it closes from: the width it
        // has half-way would otherwise be the one it reopens to. A panel narrowed for the view
        // reopens to the width the user gave it.
        if (!FExplorerSliding)
            FExplorerWidth = std::max(FExplorerWidth, PanelExplorer->width());
        StartExplorerSlide(-ExplorerSlideStep);
    } else {
        StartExplorerSlide(ExplorerSlideStep);
    }
}

void TfrmMain::WindowShowDirectoryUpdate()
{
    WindowShowDirectory->setChecked(PanelExplorer->width() > 0);
}

void TfrmMain::Timer10msTimer()
{
    if (!FExplorerSliding) {
        Timer10ms->stop();
        return;
    }
    // An opening slide stops where the view leaves the panel room.
    const int open = ExplorerOpenWidth();
    const int width = std::clamp(PanelExplorer->width() + FExplorerStep, 0, std::max(open, 0));
    PanelExplorer->setFixedWidth(width);
    // Laid out at once: under load the row's own request could be lost, leaving the area where
    // the panel's last step was.
    centralWidget()->layout()->activate();
    if (width != 0 && width != open)
        return;
    FExplorerShown = width != 0 && width == open;
    FExplorerSliding = false;
    Timer10ms->stop();
    WindowShowDirectoryUpdate();
}

void TfrmMain::Splitter1Moved()
{
    FExplorerWidth = PanelExplorer->width();
    CurrentUserSettings.TreeWidth = FExplorerWidth;
    FormResize();
}

int TfrmMain::ViewLeastWidth() const
{
    QMdiSubWindow* window = MdiArea->currentSubWindow();
    if (!window || !window->isMaximized())
        return 0;
    // The view's own hint is asked as well: the frame's layout may still hold the one it had
    // before the view's page changed.
    int least = window->minimumSizeHint().width();
    if (const QWidget* view = window->widget())
        least = std::max(least, view->minimumSizeHint().width() + window->width() - view->width());
    return least + AreaFrameWidth();
}

int TfrmMain::AreaFrameWidth() const
{
    // Taken from the area's own width: in its resize the viewport still has the old one.
    return MdiArea->width() - MdiArea->maximumViewportSize().width();
}

int TfrmMain::ExplorerRowWidth() const
{
    // Taken from the row's width, not from the area's: while a drag or a slide runs the area has
    // not yet been given what the panel took.
    return PanelExplorer->parentWidget()->width() - Splitter1->width() -
           (PanelConfig->isHidden() ? 0 : PanelConfig->width());
}

int TfrmMain::ExplorerRoom() const
{
    return std::max(0, ExplorerRowWidth() - ViewLeastWidth());
}

int TfrmMain::ExplorerLeastWidth() const
{
    return std::min(FExplorerWidth, DefaultExplorerWidth);
}

int TfrmMain::ExplorerOpenWidth() const
{
    return std::clamp(ExplorerRoom(), ExplorerLeastWidth(), std::max(FExplorerWidth, 0));
}

int TfrmMain::WidestAreaWidth() const
{
    // Whether the explorer shows now or not: it may be opened beside the view at any time.
    return std::max(0, ExplorerRowWidth() - std::max(ExplorerLeastWidth(), 0) - AreaFrameWidth());
}

void TfrmMain::TellViewsTheirRoom()
{
    const int widest = WidestAreaWidth();
    if (widest == FWidestAreaWidth)
        return;
    FWidestAreaWidth = widest;
    // A frame keeps the least width its view had; asked again, the frame follows the view's new one.
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        if (QWidget* view = window->widget())
            view->updateGeometry();
}

void TfrmMain::GiveExplorerWay()
{
    // A slide sets the width where it ends; a shut panel has nothing to give.
    if (FExplorerSliding || !FExplorerShown)
        return;
    if (const int width = ExplorerOpenWidth(); width != PanelExplorer->width())
        PanelExplorer->setFixedWidth(width);
}

void TfrmMain::Splitter1Paint(QPainter& canvas, const QRect& clip)
{
    canvas.fillRect(clip, bkv::controls::OpaqueColor(SplitterColour));
}

void TfrmMain::PanelExplorerResize()
{
    if (explorerTree && !explorerTree->IsUpdating())
        explorerTree->RepaintVisibleItems();
    // The search row keeps to the panel's bottom, the edit stretching, the images at the right.
    const int width = PanelExplorer->width();
    const int height = PanelExplorer->height();
    panMainContainer->setGeometry(4, 8, std::max(width - 16, 0), std::max(height - 36, 0));
    edtTreeSearch->setGeometry(4, height - 24, std::max(width - 48, 0), edtTreeSearch->height());
    imgSearchUp->move(width - 40, edtTreeSearch->y() + 3);
    imgSearchDown->move(width - 22, imgSearchUp->y());
    const bool room = width > SearchControlsMinWidth;
    for (QWidget* control : std::initializer_list<QWidget*>{imgSearchUp, imgSearchDown, edtTreeSearch})
        control->setVisible(room);
}

void TfrmMain::ExplorerTreeMouseMove(int x, int y)
{
    if (!explorerTree)
        return;
    TBaseNode* node = TVuskTreeView::NodeOf(explorerTree->itemAt(x, y));
    if (!node)
        return;
    try {
        QString hint;
        if (auto* server = dynamic_cast<TNodeServer*>(node); server && server->Session())
            if (const std::int32_t code = server->Session()->FailureCode.load(); code != 0)
                hint = node->Caption + QStringLiteral(": ") + server->Session()->GetFailureText(code);
        explorerTree->setToolTip(hint);
    } catch (const std::exception&) {
        // A hint that cannot be built keeps the previous one.
    }
}

void TfrmMain::ActiveViewChanged()
{
    try {
        if (QWidget* child = ActiveMdiChild())
            AdoptActiveView(child);
        GiveExplorerWay();
        UpdateSimpleMenu();
    } catch (const std::exception& error) {
        sys::ShowErrorMessage(QString::fromUtf8(error.what()));
    }
}

void TfrmMain::AdoptActiveView(QWidget* child)
{
    TViewQueryInfo info;
    if (SendFormMessage(child, WM_VIEW_QUERY, reinterpret_cast<sys::WParam>(&info), 0) != 0)
        SelectViewTab(info.ViewID);
    if (explorerTree) {
        // The tree shows again and its bracket closes even when a step fails.
        struct TShowAgain {
            TVuskTreeView* tree;
            ~TShowAgain()
            {
                tree->show();
                tree->EndUpdate();
            }
        };
        explorerTree->BeginUpdate();
        explorerTree->hide();
        TShowAgain showAgain{explorerTree};
        explorerTree->SetAlarmSummaryFlag(info.ExplorerFlag != 0);
        explorerTree->SetVisibleKinds(info.ExplorerKinds.none() ? DefaultViewKinds() : info.ExplorerKinds);
    }
    SendFormMessage(child, sys::WM_APP + 402, 50, 0);
    if (FConfigPanelOwnedByView && SendFormMessage(child, sys::WM_APP + 535, 0, 0) != 1)
        CloseConfigPanel(false);
}

void TfrmMain::mnuWindowClick()
{
    for (QAction* entry : mnuWindow->actions())
        if (entry->property("GroupIndex").toInt() == WindowEntryGroup) {
            mnuWindow->removeAction(entry);
            entry->deleteLater();
        }
    for (QMdiSubWindow* window : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* child = window->widget();
        if (!child)
            continue;
        auto* entry = new QAction(child->windowTitle(), mnuWindow);
        entry->setProperty("GroupIndex", WindowEntryGroup);
        entry->setProperty("Tag", QVariant::fromValue<qintptr>(reinterpret_cast<qintptr>(child)));
        connect(entry, &QAction::triggered, this, [this, entry] { WindowListItemClick(entry); });
        mnuWindow->addAction(entry);
    }
}

void TfrmMain::WindowEntryClick(QAction* sender)
{
    auto* form = reinterpret_cast<QWidget*>(sender->property("Tag").value<qintptr>());
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        if (window->widget() == form) {
            MdiArea->setActiveSubWindow(window);
            window->showMaximized();
        }
}

void TfrmMain::Printersetup2Click()
{
    IPrintEngine* printer = VuskPrinter();
    if (!printer)
        return;
    try {
        printer->SetupPrinter(this);
    } catch (const std::exception& error) {
        sys::ShowErrorMessage(QString::fromUtf8(error.what()));
    }
}

void TfrmMain::ShowDataAgeExecute()
{
    FShowDataAge = !FShowDataAge;
    FollowDataAge();
    ShowDataAgeUpdate();
}

void TfrmMain::ShowDataAgeUpdate()
{
    ShowDataAge->setChecked(FShowDataAge);
}
