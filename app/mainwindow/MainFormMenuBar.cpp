// The menu bar's view tabs (dashboard, alarms, messages) and the File menu: animation switch,
// printing and print preview of the active view, and closing.
#include "app/mainwindow/MainForm.h"

#include "app/core/EnvironmentChecks.h"
#include "app/core/PrintEngine.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerNode.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainFormCodes.h"
#include "client/VuskClient.h"
#include "controls/VuskMenuBar.h"
#include "gfx/PngImages.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// Switches between the views behind the menu bar's tabs and runs the File menu. A tab's Tag is the
// ID of its view: a click goes through mnuBarClickItem to ShowMenuBarView, which finds or creates
// the form, binds it to the active connection where needed and brings it to the front. Views are
// asked and told things by form messages, so this code needs no knowledge of their classes.
// Printing works the same way: the active view fills in a print source, which is then handed to
// the print engine.
constexpr unsigned ViewCoveredOrShown = sys::WM_APP + 516;
constexpr unsigned SetFormClientMessage = sys::WM_APP + 407;
constexpr std::int32_t FileMenuTextID = 3680;
constexpr std::int32_t AnimationTextID = 3681;
constexpr std::int32_t PrintTextID = 3682;
constexpr std::int32_t PrintPreviewTextID = 3683;
constexpr std::int32_t CloseTextID = 3684;

// These two views show the data of one connection, so they are bound again whenever they come to
// the front.
bool IsSessionView(std::int32_t viewId)
{
    return viewId == AlarmsViewID || viewId == MessagesViewID;
}

QAction* MenuAction(QMenu* menu, const char* name, std::int32_t textId)
{
    auto* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("Tag", textId);
    return action;
}

} // namespace

// Configuratie1211, mnuAnimation, the main menu and the menu bar have to exist already, since they
// are only placed or connected here.
void TfrmMain::BuildFileMenu()
{
    mnuFile = new QMenu(TntMainMenu1);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->setProperty("Tag", FileMenuTextID);
    const QList<QAction*> topLevel = TntMainMenu1->actions();
    // Inserted before the first entry, which puts File leftmost; in an empty menu bar the null
    // position appends it.
    TntMainMenu1->insertMenu(topLevel.isEmpty() ? nullptr : topLevel.first(), mnuFile);
    mnuFile->addAction(Configuratie1211);
    mnuAnimation->setProperty("Tag", AnimationTextID);
    mnuFile->addAction(mnuAnimation);
    mnuFile->addSeparator();
    mnuFilePrint = MenuAction(mnuFile, "mnuFilePrint", PrintTextID);
    mnuFilePrintPreview = MenuAction(mnuFile, "mnuFilePrintPreview", PrintPreviewTextID);
    mnuFile->addSeparator();
    mnuClose = MenuAction(mnuFile, "mnuClose", CloseTextID);
    // Placed and handled with the user-level commands; the File menu only shows its state.
    mnuManagementMode = new QAction(QStringLiteral("Management mode"), this);
    mnuManagementMode->setObjectName(QStringLiteral("mnuManagementMode"));
    mnuManagementMode->setProperty("Tag", 148);
    mnuManagementMode->setCheckable(true);
    // Refreshes the enabled and checked states just before the menu opens, as they depend on the
    // view in front at that time.
    connect(mnuFile, &QMenu::aboutToShow, this, [this] { mnuFileClick(); });
    // The one-line menu runs the entry's action before it copies the entries.
    connect(mnuFile->menuAction(), &QAction::triggered, this, [this] { mnuFileClick(); });
    connect(mnuAnimation, &QAction::triggered, this, [this] { mnuAnimationClick(); });
    connect(mnuFilePrint, &QAction::triggered, this, [this] { mnuFilePrintClick(); });
    connect(mnuFilePrintPreview, &QAction::triggered, this, [this] { mnuFilePrintPreviewClick(); });
    connect(mnuClose, &QAction::triggered, this, [this] { mnuCloseClick(); });
    mnuFormlist = new QMenu(this);
    mnuFormlist->setObjectName(QStringLiteral("mnuFormlist"));
    mnuBar->OnAdvancedDrawItem = TVuskMenuBarDrawItemEvent(this, &TfrmMain::mnuBarAdvancedDrawItem);
}

// The lock is tested here and not in ShowMenuBarView, which other code also calls directly.
void TfrmMain::mnuBarClickItem(QObject*, int index)
{
    TVuskMenuBarItems& items = mnuBar->Items();
    // A closing tab's view has gone: showing it would open the view anew.
    if (index < 0 || index >= items.Count() || FLocked || !items.GetItem(index)->Visible() ||
        items.GetItem(index)->Closing())
        return;
    PanelExplorer->show();
    ShowMenuBarView(index);
}

void TfrmMain::ShowMenuBarView(int index)
{
    TVuskMenuBarItems& items = mnuBar->Items();
    if (items.Count() == 0)
        return;
    // An index outside the bar falls back to the first tab: with three tabs, 7 and -1 both show
    // tab 0.
    if (index >= items.Count() || index < 0)
        index = 0;
    TVuskMenuBarItem* item = items.GetItem(index);
    const std::int32_t viewId = item->Tag;

    mnuFormlist->clear();
    TScadaConnection* boundSession = nullptr;
    for (QWidget* child : MdiChildren()) {
        TViewQueryInfo query;
        // A child that answers 0 does not know the query, and its fields are not read.
        if (SendFormMessage(child, WM_VIEW_QUERY, reinterpret_cast<sys::WParam>(&query), 0) == 0)
            continue;
        // The loop stops at the wanted view, so for a view already open this is the connection it
        // showed until now.
        boundSession = query.Session;
        if (query.ViewID != viewId)
            continue;
        // The entry's tag carries the child's address; the list holds at most one entry, the open
        // form of this view.
        QAction* entry =
            AddSubMenuItem(mnuFormlist, child->windowTitle(), {}, reinterpret_cast<std::intptr_t>(child), QString());
        connect(entry, &QAction::triggered, this, [this, entry] { WindowEntryClick(entry); });
        break;
    }
    if (viewId == AlarmsViewID) {
        item->SetShowCloseButton(false);
        // Without the right, or without a connection, the method ends before any view is told that
        // it is covered, and the present one stays in front.
        if (!FActiveConnection || !FActiveConnection->HasRight(AlarmRight))
            return;
    } else if (viewId == MessagesViewID) {
        item->SetShowCloseButton(false);
        if (!FActiveConnection)
            return;
    }
    // The view in front is told 0 before the change, and the new one gets 1 at the end, once it is
    // visible.
    if (QWidget* active = ActiveMdiChild())
        SendFormMessage(active, ViewCoveredOrShown, 0, 0);
    auto* form = qobject_cast<QWidget*>(ShowViewerForm(viewId));
    FDataStamp = -1.0;
    FollowDataAge();
    if (!form)
        return;
    // Bound before it is raised, so that the view does not come up with another connection's data.
    if (IsSessionView(viewId) && FActiveConnection) {
        SendFormMessage(form, SetFormClientMessage, reinterpret_cast<sys::WParam>(FActiveConnection), 0);
        if (FActiveConnection != boundSession)
            SelectServerOfSelectedNode();
    }
    form->raise();
    // The area wraps each form in a window of its own, and it is that wrapper which has to be
    // activated and maximised.
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        if (window->widget() == form) {
            MdiArea->setActiveSubWindow(window);
            if (!window->isMaximized())
                window->showMaximized();
        }
    SendFormMessage(form, ViewCoveredOrShown, 1, 0);
}

// Climbs from the selected node to the nearest server: an item two levels below selects its
// grandparent, and a selected server selects itself. With no server above, or nothing selected,
// the selection stays.
void TfrmMain::SelectServerOfSelectedNode()
{
    TBaseNode* node = explorerTree ? GetSelectedNode(explorerTree) : nullptr;
    while (node && !dynamic_cast<TNodeServer*>(node))
        node = node->Parent;
    if (node)
        node->Select();
}

void TfrmMain::mnuBarCloseItem(QObject*, int index, bool& allow)
{
    if (FLocked)
        return;
    const TVuskMenuBarItem* item = mnuBar->Items().GetItem(index);
    if (!item)
        return;
    if (auto* form = qobject_cast<QWidget*>(ShowViewerForm(item->Tag))) {
        // The view's own close handling sees Tag 0 during this close.
        const QVariant tag = form->property("Tag");
        form->setProperty("Tag", 0);
        // Closing may delete the form, depending on its attributes. The guarded pointer then turns
        // null and the tag is not put back.
        const QPointer<QWidget> guard(form);
        form->close();
        if (guard)
            guard->setProperty("Tag", tag);
    }
    // For other views allow keeps the value the caller gave it.
    if (IsSessionView(item->Tag)) {
        for (int i : {1, 2})
            if (TVuskMenuBarItem* other = mnuBar->Items().GetItem(i))
                other->SetShowCloseButton(false);
        allow = true;
    }
}

// Draws after the bar has painted the tab, so the bell lies on top of it, and only on the alarms
// tab while FAlarmBellOn is set.
void TfrmMain::mnuBarAdvancedDrawItem(TVuskMenuBar* sender, int index, rtl::TRect& rect, TCustomDrawStage stage,
                                      bool&)
{
    const TVuskMenuBarItem* item = sender->Items().GetItem(index);
    if (stage != cdPostPaint || !item || item->Tag != AlarmsViewID || !FAlarmBellOn)
        return;
    // The bar is painting: a second painter on it would fail and take the bar's down with it.
    ui::TCanvas* canvas = sender->Canvas();
    if (!canvas)
        return;
    DrawPngImage(VuskCore->GetPngImage(QStringLiteral("AlarmAnimBig")), 0, 0, canvas->Painter(), AlarmTabBell(rect),
                 255);
}

rtl::TRect TfrmMain::AlarmTabBell(const rtl::TRect& item) const
{
    const TVuskMenuBarItem* alarms = mnuBar->Items().GetItem(1);
    // Leaves 15 pixels at the right edge, or 31 with a close button. For a tab ending at x 200 the
    // bell spans 165 to 185, or 149 to 169. On a crowded bar with the caption ending at 160 the
    // right edge becomes 183: 20 for the bell and 3 of gap.
    int right = item.Right - (alarms && alarms->ShowCloseButton() ? 31 : 15);
    // On a crowded bar the tab gives up margin: the bell keeps clear of its caption.
    if (alarms && alarms->TargetWidth() < mnuBar->NaturalWidth(*alarms))
        right = std::max(right, mnuBar->CaptionRight(*alarms) + 23);
    return {right - 20, item.Top + 7, right, item.Top + 27};
}

void TfrmMain::mnuAnimationClick()
{
    // A checkable action has already switched its mark when it triggers.
    AnimationEnabled = mnuAnimation->isChecked();
    mnuBar->Animate = AnimationEnabled;
}

// True only if the view answers and has set all three callbacks. The view writes into the caller's
// source through the pointer in the query, so the source must live as long as the job that uses
// it.
bool TfrmMain::QueryActivePrintJob(TPrintSource& source)
{
    QWidget* view = ActiveMdiChild();
    if (!view)
        return false;
    TViewQueryInfo query;
    query.PrintSource = &source;
    return SendFormMessage(view, WM_VIEW_QUERY, reinterpret_cast<sys::WParam>(&query), 0) != 0 &&
           source.OnDrawPage && source.OnGetPageCount && source.OnJobBegin;
}

// The source is queried just to learn whether the view can print and is then dropped; the print
// commands ask again, since another view may be active by then.
void TfrmMain::mnuFileClick()
{
    TPrintSource source;
    const bool printable = QueryActivePrintJob(source);
    mnuFilePrint->setEnabled(printable);
    mnuFilePrintPreview->setEnabled(printable);
    mnuManagementMode->setChecked(CurrentUserSettings.DefaultMgmtMode);
}

void TfrmMain::mnuFilePrintClick()
{
    TPrintSource source;
    IPrintEngine* engine = VuskPrinter();
    if (!engine || !QueryActivePrintJob(source))
        return;
    // The job names itself only once it runs: the dialog before it offers the view's caption.
    engine->ProposeDocument(ActiveMdiChild()->windowTitle());
    // Refusing the printer dialog ends the command without a job. The source is local, so it is
    // valid until RunJob returns.
    if (engine->SetupPrinter(this))
        engine->RunJob(&source, false);
}

// Unlike printing, the preview skips the printer dialog, and it switches the cover page on before
// the job runs.
void TfrmMain::mnuFilePrintPreviewClick()
{
    TPrintSource source;
    IPrintEngine* engine = VuskPrinter();
    if (!engine || !QueryActivePrintJob(source))
        return;
    engine->CoverPage = true;
    engine->RunJob(&source, true);
}

void TfrmMain::mnuCloseClick()
{
    // Goes through the window's close event, which may still refuse.
    close();
}
