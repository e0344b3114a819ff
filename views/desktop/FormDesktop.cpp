#include "views/desktop/FormDesktop.h"

#include "app/core/ComponentTranslation.h"
#include "platform/rtl/Rect.h"

#include "views/desktop/DesktopIds.h"

#include "app/core/EventChannels.h"
#include "app/core/FloatPanel.h"
#include "app/core/MainWindowLink.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewOpenRecord.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerNode.h"
#include "client/FormsList.h"
#include "client/ObjectsPerFormList.h"
#include "controls/VuskSimpleMenu.h"
#include "platform/sys/MainForm.h"
#include "platform/sys/Timers.h"
#include "platform/ui/DragManager.h"
#include "views/desktop/DesktopClient.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace desktop;

namespace {

constexpr int FormTag = 4;
const QString LogoName = QStringLiteral("BGLOGOMDIPARENT");

QAction* AddItem(QMenu* menu, const char* name, std::int32_t textID)
{
    QAction* item = menu->addAction(QString());
    item->setObjectName(QLatin1String(name));
    SetComponentTag(item, textID);
    return item;
}

// A frame's content rectangle (left, top, right, bottom; right and bottom exclusive).
QRect ContentRect(sys::WParam wParam)
{
    const auto& bounds = *reinterpret_cast<const rtl::TRect*>(wParam);
    return QRect(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

} // namespace

TfrmDesktop::TfrmDesktop(QObject* owner)
    : QWidget(nullptr), messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); }),
      FViews(std::make_unique<TDTViewsInfoList>())
{
    setObjectName(QStringLiteral("frmDesktop"));
    setWindowTitle(QStringLiteral("Desktop"));
    setProperty("Tag", FormTag);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(false);
    CreateComponents();
    if (const QImage* logo = VuskCore ? VuskCore->GetPngImage(LogoName) : nullptr) {
        FBackgroundLogo = QImage(logo->size(), QImage::Format_RGB32);
        FBackgroundLogo.fill(Qt::white);
        QPainter(&FBackgroundLogo).drawImage(0, 0, *logo);
    }
    if (IMainWindowLink* link = MainWindowLink()) {
        link->AddMdiChild(this);
        // The root of the explorer the main window made, when it has its children.
        sys::MessageTarget* main = sys::MainFormTarget();
        const sys::LResult root = main ? main->SendMessage(App(416), 0, 0) : 0;
        auto* node = reinterpret_cast<TBaseNode*>(root);
        FRootNode = node && node->Children ? static_cast<TRootNode*>(node) : nullptr;
    } else if (auto* parent = qobject_cast<QWidget*>(owner)) {
        setParent(parent, Qt::Window);
    }
    if (owner && !parentWidget())
        QObject::connect(owner, &QObject::destroyed, this, [this] { delete this; });
    SubscribeEvent(1, &TfrmDesktop::OnCoreEvent, this);
    SubscribeEvent(2, &TfrmDesktop::OnCoreEvent, this);
    TranslateTexts();
    RecaptionTemporaryViews();
    qApp->installEventFilter(this);
    focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { ActiveChanged(now); });
}

TfrmDesktop::~TfrmDesktop()
{
    // The children go after this body: focus moves made by their going are no longer the form's.
    disconnect(focusWatch);
    qApp->removeEventFilter(this);
    UnsubscribeEvents(this);
    StopFade();
    if (FSelectorMode)
        NotifyMain(App(534), 0, 0);
    FFocusFrame = nullptr;
    SetWindowMenu(nullptr);
    while (FViews->Count() > 0)
        RemoveView(FViews->At(FViews->Count() - 1));
    if (sys::MessageTarget* main = sys::MainFormTarget())
        main->PostMessage(App(504), DesktopViewID, reinterpret_cast<sys::LParam>(this));
}

void TfrmDesktop::CreateComponents()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    mnuViews = new TVuskSimpleMenu(Panel1);
    mnuViews->setObjectName(QStringLiteral("mnuViews"));
    mnuViews->setFont(QFont(QStringLiteral("Arial"), -1));
    QFont menuFont(QStringLiteral("Arial"));
    menuFont.setPixelSize(12);
    mnuViews->setFont(menuFont);
    mnuViews->SetSelectedIndex(-99);
    mnuViews->SetShowCloseBtn(true);
    mnuViews->SetHoldSelected(true);
    mnuViews->OnClick = {this, &TfrmDesktop::mnuViewsClick};

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->horizontalScrollBar()->setSingleStep(78);
    ScrollBox->verticalScrollBar()->setSingleStep(46);
    Client = new TDesktopClient(this);
    ScrollBox->setWidget(Client);
    ScrollBox->setWidgetResizable(true);
    auto keepScroll = [this] {
        Client->setProperty("HorzScrollPosition", ScrollBox->horizontalScrollBar()->value());
        Client->setProperty("VertScrollPosition", ScrollBox->verticalScrollBar()->value());
        Client->update();
    };
    connect(ScrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, this, keepScroll);
    connect(ScrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this, keepScroll);

    pnlSaveDesktop = new QFrame(Client);
    pnlSaveDesktop->setObjectName(QStringLiteral("pnlSaveDesktop"));
    pnlSaveDesktop->setAutoFillBackground(true);
    pnlSaveDesktop->setPalette(white);
    static_cast<QFrame*>(pnlSaveDesktop)->setFrameShape(QFrame::Box);
    pnlSaveDesktop->setGeometry(40, 40, 330, 130);
    labSaveGraphTitle = new QLabel(pnlSaveDesktop);
    labSaveGraphTitle->setObjectName(QStringLiteral("labSaveGraphTitle"));
    SetComponentTag(labSaveGraphTitle, 3009);
    labSaveGraphTitle->setGeometry(10, 8, 300, 18);
    QFont bold = labSaveGraphTitle->font();
    bold.setBold(true);
    labSaveGraphTitle->setFont(bold);
    labName = new QLabel(pnlSaveDesktop);
    labName->setObjectName(QStringLiteral("labName"));
    SetComponentTag(labName, 14007);
    // Wide enough for "Naam formulier:" in the program's font; the field takes the rest.
    labName->setGeometry(10, 36, 120, 20);
    txtName = new QLineEdit(pnlSaveDesktop);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setGeometry(130, 34, 185, 22);
    labMessage = new QLabel(pnlSaveDesktop);
    labMessage->setObjectName(QStringLiteral("labMessage"));
    labMessage->setGeometry(10, 62, 305, 18);
    btnPnlSave = new QPushButton(pnlSaveDesktop);
    btnPnlSave->setObjectName(QStringLiteral("btnPnlSave"));
    SetComponentTag(btnPnlSave, 23);
    btnPnlSave->setGeometry(140, 92, 85, 26);
    btnCancel = new QPushButton(pnlSaveDesktop);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetComponentTag(btnCancel, 10111);
    btnCancel->setGeometry(230, 92, 85, 26);
    pnlSaveDesktop->hide();
    txtName->installEventFilter(this);
    connect(txtName, &QLineEdit::textChanged, this, [this] { txtNameChange(); });
    connect(btnPnlSave, &QPushButton::clicked, this, [this] { btnPnlSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    TntPopupMenu1 = new QMenu(this);
    TntPopupMenu1->setObjectName(QStringLiteral("TntPopupMenu1"));
    actAddClock1 = AddItem(TntPopupMenu1, "actAddClock1", 3002);
    actAddTable1 = AddItem(TntPopupMenu1, "actAddTable1", 3003);
    actAddGraph1 = AddItem(TntPopupMenu1, "actAddGraph1", 3004);
    actAddAlarms1 = AddItem(TntPopupMenu1, "actAddAlarms1", 3005);
    actAddVisual1 = AddItem(TntPopupMenu1, "actAddVisual1", 3006);
    mnuSaveAsDesktop = AddItem(TntPopupMenu1, "mnuSaveAsDesktop", 3009);
    mnuSyncXAxisGraph1 = AddItem(TntPopupMenu1, "mnuSyncXAxisGraph1", 3010);
    mnuSyncXAxisGraph1->setCheckable(true);
    connect(actAddClock1, &QAction::triggered, this, [this] { actAddClockExecute(); });
    connect(actAddTable1, &QAction::triggered, this, [this] { actAddTableExecute(); });
    connect(actAddGraph1, &QAction::triggered, this, [this] { actAddGraphExecute(); });
    connect(actAddAlarms1, &QAction::triggered, this, [this] { actAddAlarmsExecute(); });
    connect(actAddVisual1, &QAction::triggered, this, [this] { actAddVisualExecute(); });
    connect(mnuSaveAsDesktop, &QAction::triggered, this, [this] { mnuSaveAsDesktopClick(); });
    connect(mnuSyncXAxisGraph1, &QAction::triggered, this, [this] { mnuSyncXAxisGraph1Click(); });
    connect(TntPopupMenu1, &QMenu::aboutToShow, this, [this] { TntPopupMenu1Popup(); });
    Client->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Client, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TntPopupMenu1->popup(Client->mapToGlobal(at)); });
    resize(800, 600);
}

void TfrmDesktop::TranslateTexts()
{
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    for (QAction* item : TntPopupMenu1->actions())
        if (VuskCore && item->property("Tag").toInt() > 0)
            item->setText(VuskCore->GetText(item->property("Tag").toInt()));
}

QString TfrmDesktop::CurrentUser() const
{
    return CurrentUserSettings.UserName;
}

void TfrmDesktop::NotifyMain(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (sys::MessageTarget* main = sys::MainFormTarget())
        main->SendMessage(message, wParam, lParam);
}

TVuskFloatPanel* TfrmDesktop::PanelOfFrame(const QObject* frame) const
{
    if (!frame)
        return nullptr;
    return dynamic_cast<TVuskFloatPanel*>(frame->parent());
}

sys::LResult TfrmDesktop::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    TDTViewInfo* current = FViews->Current;
    auto* frame = reinterpret_cast<QObject*>(wParam);
    switch (message) {
    case App(402):
        if (wParam == 50 && current)
            for (TVuskFloatPanel* panel : *current->Panels)
                panel->update();
        else if (wParam == 53 && !ApplicationTerminating() && MainFormWidget() && MainFormWidget()->isEnabled()) {
            const auto* name = reinterpret_cast<const char16_t*>(lParam);
            CloseUserViews(name ? QString::fromUtf16(name) : QString());
        }
        return 0;
    case App(422):
        FSelectorValue = wParam;
        FSelectorMode = true;
        if (current)
            for (TVuskFloatPanel* panel : *current->Panels)
                if (panel->HostedView() != FFocusFrame)
                    panel->SetFrozen(true);
        StartFade(0, 25);
        return 0;
    case App(474):
        if (auto* panel = reinterpret_cast<TVuskFloatPanel*>(wParam); panel && lParam == 2)
            ClosePanel(panel);
        else if (panel && lParam == 3)
            SavePanelAsForm(panel);
        return 0;
    case App(476):
        if (lParam != 0)
            StorePanelLayout(frame);
        // The tab order runs from the focused frame into its own controls: the first of them
        // takes the focus; a frame without one keeps what it has.
        if (auto* widget = qobject_cast<QWidget*>(frame); widget && widget == FFocusFrame)
            for (QWidget* next = widget->nextInFocusChain(); next && widget->isAncestorOf(next);
                 next = next->nextInFocusChain())
                if (next->focusPolicy() & Qt::TabFocus) {
                    next->setFocus(Qt::TabFocusReason);
                    break;
                }
        return 0;
    case App(500):
        AnswerViewID(reinterpret_cast<TViewQueryInfo*>(wParam));
        return 1;
    case App(501):
        if (wParam && *reinterpret_cast<const std::int32_t*>(wParam) != DesktopViewID)
            OpenFormNode(static_cast<std::int32_t>(lParam));
        return 0;
    case App(505):
        if (wParam)
            OpenDesktopView(*reinterpret_cast<const TViewOpenRecord*>(wParam), static_cast<std::int32_t>(lParam));
        return 0;
    case App(507):
        if (current && (current->Kind == TDTViewInfo::TemporaryKind ||
                        (current->FormRecord && current->FormRecord->FormType != 6))) {
            const std::vector<TVuskFloatPanel*> others(current->Panels->begin(), current->Panels->end());
            for (TVuskFloatPanel* panel : others)
                if (panel->HostedView() != frame)
                    ClosePanel(panel);
        }
        return 0;
    case App(509):
        for (const auto& view : FViews->Items)
            for (TVuskFloatPanel* panel : *view->Panels)
                panel->update();
        return 0;
    case App(510):
        FClosingAll = true;
        for (const auto& view : FViews->Items)
            for (TVuskFloatPanel* panel : *view->Panels)
                SendFormMessage(panel->HostedView(), App(510), wParam, 0);
        return 0;
    case App(511):
        if (current)
            for (TVuskFloatPanel* panel : *current->Panels)
                if (panel->HostedView() != frame)
                    panel->ResetHotButton();
        return 0;
    case App(512):
        FocusPanel(PanelOfFrame(reinterpret_cast<QObject*>(lParam)), reinterpret_cast<QMenu*>(wParam), true);
        return 0;
    case App(513):
        if (current)
            for (TVuskFloatPanel* panel : *current->Panels)
                panel->SetFrozen(false);
        StartFade(100, -25);
        return 0;
    case App(514):
        if (TVuskFloatPanel* panel = PanelOfFrame(frame); panel && panel->Editable)
            panel->SetEditMode(true);
        return 0;
    case App(515):
        SetWindowMenu(reinterpret_cast<QMenu*>(wParam));
        NotifyMain(App(402), 51, 0);
        return 0;
    case App(520):
        return wParam && FitPanel(reinterpret_cast<QObject*>(lParam), ContentRect(wParam)) ? 1 : 0;
    case App(521): {
        if (!wParam)
            return 0;
        const auto& bounds = *reinterpret_cast<const rtl::TRect*>(wParam);
        if (width() < bounds.Right || height() < bounds.Bottom)
            resize(std::max(width(), bounds.Right), std::max(height(), bounds.Bottom));
        return FitPanel(reinterpret_cast<QObject*>(lParam), ContentRect(wParam)) ? 1 : 0;
    }
    case App(524):
        FSelectorMode = false;
        if (current)
            for (TVuskFloatPanel* panel : *current->Panels)
                SendFormMessage(panel->HostedView(), App(524), 0, 0);
        FSelectorValue = 0;
        return 0;
    case App(525):
        if (current && !current->Panels->empty())
            SendFormMessage(current->Panels->back()->HostedView(), App(525), 0, 0);
        return 0;
    case App(526):
        if (TVuskFloatPanel* panel = PanelOfFrame(frame); panel && VuskCore)
            VuskCore->CopyControlToClipboard(panel, panel->width(), panel->height());
        return 0;
    case App(528):
        if (TVuskFloatPanel* panel = PanelOfFrame(reinterpret_cast<QObject*>(lParam)); panel && current)
            BringPanelToFront(current, panel);
        return 0;
    case App(532):
        if (TVuskFloatPanel* panel = PanelOfFrame(frame))
            panel->StopBusy();
        return 0;
    case App(534):
        return FSelectorMode ? static_cast<sys::LResult>(FSelectorValue) : 0;
    case App(535):
        if (!current || current->Panels->empty())
            return 0;
        return SendFormMessage(current->Panels->back()->HostedView(), App(535), FSelectorValue, 0);
    case App(536):
        AddViewFromDrag(reinterpret_cast<void*>(wParam), static_cast<std::int32_t>(lParam & 0xFFFF), lParam > 0xFFFF);
        return 0;
    case App(539):
        if (const auto* ids = reinterpret_cast<const std::int32_t*>(wParam))
            FrameReportsForm(ids[0], ids[1], reinterpret_cast<QObject*>(lParam));
        return 0;
    default:
        return 0;
    }
}

void TfrmDesktop::SetWindowMenu(QMenu* menu)
{
    // The main window merges the direct child menu named "MainMenu": a stand-in that shows the
    // focused view's items.
    if (FWindowMenu) {
        delete FWindowMenu;
        FWindowMenu = nullptr;
    }
    if (!menu)
        return;
    FWindowMenu = new QMenu(this);
    FWindowMenu->setObjectName(QStringLiteral("MainMenu"));
    FWindowMenu->setTitle(menu->title());
    FWindowMenu->addActions(menu->actions());
}

// ---- background and geometry ----

void TfrmDesktop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void TfrmDesktop::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Panel1->setGeometry(0, 0, width(), 25);
    mnuViews->setGeometry(0, 0, std::max(0, width() - 40), 25);
    ScrollBox->setGeometry(0, 25, width(), std::max(0, height() - 25));
    UpdateClientSize();
    if (TDTViewInfo* current = FViews->Current)
        for (TVuskFloatPanel* panel : *current->Panels)
            if (panel->isVisible())
                panel->RefitMaximized();
    update();
}

void TfrmDesktop::UpdateClientSize()
{
    // The client fills the visible area and grows past it only to hold the panels of the view.
    QSize extent(0, 0);
    if (TDTViewInfo* current = FViews->Current)
        for (TVuskFloatPanel* panel : *current->Panels)
            if (!panel->isHidden())
                extent = extent.expandedTo(QSize(panel->geometry().right() + 1, panel->geometry().bottom() + 1));
    if (Client->minimumSize() != extent)
        Client->setMinimumSize(extent);
}

// ---- closing ----

void TfrmDesktop::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// ---- keys, mouse and focus ----

bool TfrmDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtName && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            ShowSaveDesktopPanel(false);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!txtName->text().isEmpty())
                SaveAsDesktop();
            return true;
        }
        return false;
    }
    // The form previews the keys of every control inside it, before the MDI area cycles windows.
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool inside = widget && (widget == this || isAncestorOf(widget));
    if (!inside)
        return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (event->type() == QEvent::ShortcutOverride) {
            if (tab && (key->modifiers() & Qt::ControlModifier)) {
                event->accept();
                return true;
            }
            return false;
        }
        if (key->isAutoRepeat() && key->key() == Qt::Key_Control)
            return false;
        FormKeyDown(key->key(), key->modifiers());
        return tab && (key->modifiers() & Qt::ControlModifier);
    }
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            FormKeyUp(key->key());
    }
    if (event->type() == QEvent::MouseMove && (widget == Client || widget == this))
        FormMouseMove();
    return false;
}

void TfrmDesktop::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    TDTViewInfo* current = FViews->Current;
    if (!current)
        return;
    if (key == Qt::Key_Control) {
        FTabList.assign(current->Panels->begin(), current->Panels->end());
        FTabIndex = static_cast<int>(FTabList.size()) - 1;
        FTabCycling = false;
        return;
    }
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (tab && (modifiers & Qt::ControlModifier) && current->Panels->size() >= 2) {
        FTabCycling = true;
        if (FTabList.size() != current->Panels->size()) {
            FTabList.assign(current->Panels->begin(), current->Panels->end());
            FTabIndex = static_cast<int>(FTabList.size()) - 1;
            FTabCycling = false;
        }
        const int count = static_cast<int>(FTabList.size());
        FTabIndex += (modifiers & Qt::ShiftModifier) || key == Qt::Key_Backtab ? 1 : -1;
        if (FTabIndex >= count)
            FTabIndex = 0;
        if (FTabIndex < 0)
            FTabIndex = count - 1;
        FocusPanel(FTabList[static_cast<std::size_t>(FTabIndex)], nullptr, true);
        return;
    }
    if (key == Qt::Key_Escape)
        if (TVuskFloatPanel* panel = PanelOfFrame(FFocusFrame); panel && panel->EditMode()) {
            panel->SetEditMode(false);
            FFocusFrame = nullptr;
            FocusPanel(panel, nullptr, true);
            panel->update();
        }
}

void TfrmDesktop::FormKeyUp(int key)
{
    if (key != Qt::Key_Control || !FTabCycling)
        return;
    FTabCycling = false;
    TDTViewInfo* current = FViews->Current;
    TVuskFloatPanel* focused = PanelOfFrame(FFocusFrame);
    if (!current)
        return;
    for (TVuskFloatPanel* panel : FTabList)
        if (panel != focused)
            BringPanelToFront(current, panel);
    FFocusFrame = nullptr;
    if (focused)
        FocusPanel(focused, nullptr, true);
}

void TfrmDesktop::FormMouseMove()
{
    if (TDTViewInfo* current = FViews->Current)
        for (TVuskFloatPanel* panel : *current->Panels)
            panel->ResetHotButton();
}

void TfrmDesktop::ActiveChanged(QWidget* now)
{
    TDTViewInfo* current = FViews->Current;
    if (arranging > 0 || !current || !now || !isAncestorOf(now))
        return;
    for (QWidget* step = now; step && step != this; step = step->parentWidget()) {
        auto* panel = dynamic_cast<TVuskFloatPanel*>(step);
        if (!panel)
            continue;
        if (std::find(current->Panels->begin(), current->Panels->end(), panel) == current->Panels->end())
            return;
        QWidget* frame = panel->HostedView();
        const bool insideFrame = frame && (frame == now || frame->isAncestorOf(now));
        if (!insideFrame || frame != FFocusFrame)
            FocusPanel(panel, nullptr, !insideFrame);
        return;
    }
}

// ---- selector dimming ----

void TfrmDesktop::StartFade(int level, int step)
{
    FFadeLevel = level;
    FFadeStep = step;
    StopFade();
    fadeTimerID = sys::SetTimer(10, [this](std::uint32_t) { FadeStep(); });
}

void TfrmDesktop::StopFade()
{
    if (fadeTimerID != 0)
        sys::KillTimer(std::exchange(fadeTimerID, 0));
}

void TfrmDesktop::FadeStep()
{
    FFadeLevel += FFadeStep;
    TDTViewInfo* current = FViews->Current;
    if (FFadeLevel > 100) {
        StopFade();
        FFadeLevel = 100;
    } else if (FFadeLevel <= 0) {
        StopFade();
        FFadeLevel = 0;
        if (current)
            for (TVuskFloatPanel* panel : *current->Panels)
                panel->SetFrozen(false);
    }
    if (current)
        for (TVuskFloatPanel* panel : *current->Panels)
            if (panel->HostedView() != FFocusFrame) {
                panel->VeilAlpha = FFadeLevel;
                panel->update();
            }
}

// ---- the view query ----

void TfrmDesktop::AnswerViewID(TViewQueryInfo* record)
{
    if (!record)
        return;
    if (FViews->Current && FFocusFrame)
        SendFormMessage(FFocusFrame, App(500), reinterpret_cast<sys::WParam>(record), 0);
    record->ViewID = DesktopViewID;
    bool mine = false;
    for (const auto& view : FViews->Items)
        mine = mine || view->UserName == CurrentUser() || view->UserName.isEmpty();
    record->ShowMenuBarItem = mine;
}

void RegisterDesktopView()
{
    RegisterViewerObject(TfrmDesktop::DesktopViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmDesktop(owner); }, true});
}
