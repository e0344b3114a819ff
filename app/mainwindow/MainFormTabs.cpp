#include "app/mainwindow/MainForm.h"

#include "app/core/EventChannels.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainFormCodes.h"
#include "client/VuskClient.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskStatusBar.h"
#include "gfx/ResourceImages.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

constexpr int AlarmsTab = 1;
constexpr int MessagesFeature = 2;
constexpr std::uint8_t HintsSwitchedCode = 5;
// The views a user's level or rights guard: the alarm screen, the system set-up, the definitions
// editor and the user manager.
constexpr std::array<std::int32_t, 4> GuardedViews{AlarmsViewID, 18, 22, 24};

bool IsGuardedView(std::int32_t viewId)
{
    return std::find(GuardedViews.begin(), GuardedViews.end(), viewId) != GuardedViews.end();
}

// What a view bound to a session that is not ready says of its user's rights holds no longer or
// not yet: the lost link's user may come back, another may log in.
bool RightsUnknown(const TViewQueryInfo& query)
{
    return query.Session && !query.Session->IsConnected();
}

// A closing tab belongs to a view that has gone: a view of its id opened meanwhile gets a tab of
// its own rather than one that shrinks away under it.
int TabOfView(TVuskMenuBar* bar, std::int32_t viewId)
{
    TVuskMenuBarItems& items = bar->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItem(i)->Tag == viewId && !items.GetItem(i)->Closing())
            return i;
    return -1;
}

// An open view as its tab sees it: the view id, and whether its user may see its tab.
struct TOpenView {
    std::int32_t ViewID;
    bool TabShown;
};

// A closed window stays in the window list, hidden, until it is deleted; a view that closed
// itself lies hidden in its window until its deletion takes the window along. A minimized or
// shaded window hides its view and is open.
bool IsClosed(const QWidget* view)
{
    const auto* window = qobject_cast<const QMdiSubWindow*>(view->parentWidget());
    return window && (window->isHidden() || (view->isHidden() && !window->isMinimized() && !window->isShaded()));
}

std::optional<TOpenView> AskOpenView(QWidget* view)
{
    TViewQueryInfo query;
    if (!view || IsClosed(view) ||
        SendFormMessage(view, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0) == 0)
        return std::nullopt;
    // A guarded view hidden behind its tab would still be found by its opener and the window
    // list and shown to nobody: it keeps its tab until its server says what the user may open.
    return TOpenView{query.ViewID, query.ShowMenuBarItem || (IsGuardedView(query.ViewID) && RightsUnknown(query))};
}

// One entry per view id: several views of one id share its tab, shown when any may show it.
std::vector<TOpenView> OpenViews(const QList<QWidget*>& children)
{
    std::vector<TOpenView> views;
    for (QWidget* child : children)
        if (const std::optional<TOpenView> view = AskOpenView(child)) {
            const auto same = std::find_if(views.begin(), views.end(),
                                           [&](const TOpenView& seen) { return seen.ViewID == view->ViewID; });
            if (same == views.end())
                views.push_back(*view);
            else
                same->TabShown = same->TabShown || view->TabShown;
        }
    return views;
}

bool IsOpen(const std::vector<TOpenView>& views, std::int32_t viewId)
{
    return std::any_of(views.begin(), views.end(), [viewId](const TOpenView& view) { return view.ViewID == viewId; });
}

} // namespace

void TfrmMain::OpenFormNode(std::int32_t formId)
{
    if (!explorerTree)
        return;
    TNodeList forms;
    FindNodesOfKind(explorerTree->Root(), forms, FormNodeKind, true);
    for (TBaseNode* node : forms)
        if (node->ID == formId) {
            node->Open();
            return;
        }
}

void TfrmMain::SetActiveConnection(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    auto* connection = reinterpret_cast<TVuskClient*>(wParam);
    // A session that goes is forgotten even while the window is being destroyed: the window
    // still paints while the sessions shut down.
    if (QCoreApplication::closingDown() || FDestroying) {
        if (lParam == 1 && connection == FActiveConnection)
            FActiveConnection = nullptr;
        return;
    }
    if (lParam == 1) {
        if (connection != FActiveConnection)
            return;
        FActiveConnection = nullptr;
        wParam = 0;
    } else {
        if (connection == FActiveConnection)
            return;
        FActiveConnection = connection;
    }
    for (QWidget* form : QApplication::topLevelWidgets())
        if (form != this)
            SendFormMessage(form, message, wParam, lParam);
    for (QWidget* form : MdiChildren())
        SendFormMessage(form, message, wParam, lParam);
    RefreshUserDisplay(true);
    VuskStatusBar1->update(); // its server, alarm and user panels are the active connection's
}

void TfrmMain::ShowConnectionAlarms(sys::WParam wParam, sys::LParam lParam)
{
    if (reinterpret_cast<TVuskClient*>(wParam) != FActiveConnection)
        SetActiveConnection(sys::WM_APP + 411, wParam, lParam);
    if (!FActiveConnection || !FActiveConnection->IsReady())
        return;
    QObject* alarms = ShowViewerForm(AlarmsViewID);
    if (!alarms)
        return;
    if (auto* form = qobject_cast<QWidget*>(alarms))
        form->show();
    if (!PanelExplorer->isVisible()) {
        PanelExplorer->show();
        PanelExplorer->repaint();
    }
    SendFormMessage(alarms, sys::WM_APP + 411, wParam, lParam);
}

void TfrmMain::SelectViewTab(std::int32_t viewId)
{
    const int index = TabOfView(mnuBar, viewId);
    if (index >= 0) {
        TVuskMenuBarItem* item = mnuBar->Items().GetItem(index);
        if (viewId == MessagesViewID || viewId == AlarmsViewID)
            item->SetShowCloseButton(true);
        item->SetVisible(true);
        mnuBar->SetActiveItem(index);
        mnuBar->update();
        return;
    }
    if (const int added = AddViewTab(viewId); added >= 0)
        mnuBar->SetActiveItem(added);
}

int TfrmMain::AddViewTab(std::int32_t viewId)
{
    const TViewerObjectDef* def = FindViewerObjectDef(viewId);
    if (!def)
        return -1;
    TVuskMenuBarItem* item = mnuBar->Items().Add();
    item->TextID = def->CaptionTextID;
    item->Tag = viewId;
    if (def->CaptionTextID != 0)
        item->SetCaption(VuskCore->GetText(def->CaptionTextID).toUpper());
    item->SetShowCloseButton(true);
    if (!def->Glyph.isEmpty())
        if (const QImage* glyph = GetResourceImage(def->Glyph, 0, 0)) {
            item->Glyph = *glyph;
            mnuBar->update();
        }
    return item->Index();
}

void TfrmMain::ViewClosed(std::int32_t viewId, QObject* view)
{
    if (FLocked)
        return;
    if (viewId == MessagesViewID || viewId == AlarmsViewID) {
        ShowMenuBarView(0);
        return;
    }
    // The word of a close may come after a view of the same id has opened: the tabs follow the
    // views that are open, not the word.
    UpdateMenuBarVisibility();
    if (FLastMDIChild && FLastMDIChild.data() == view)
        FLastMDIChild = nullptr;
}

void TfrmMain::CloseViewTab(std::int32_t viewId)
{
    const int index = TabOfView(mnuBar, viewId);
    if (index < 0)
        return;
    mnuBar->CloseItemAndNotify(index);
    CloseConfigPanel(false);
}

void TfrmMain::ToggleShowHints()
{
    CurrentUserSettings.ShowHints = !CurrentUserSettings.ShowHints;
    WriteUserSetting(CurrentUserSettings.UserName, QStringLiteral("ShowHints"), rtl::Variant(CurrentUserSettings.ShowHints));
    NotifyEvent(0, 1, HintsSwitchedCode, 0);
}

// Whatever road opened, closed or hid views, the tabs follow in this one place from the views
// that are open, the one in front and what the user may see.
void TfrmMain::UpdateMenuBarVisibility()
{
    FollowOpenViews();
    TVuskMenuBarItems& items = mnuBar->Items();
    if (items.Count() > AlarmsTab)
        items.GetItem(AlarmsTab)->SetVisible(!FActiveConnection || FActiveConnection->HasRight(0));
    if (items.Count() > MessagesTab)
        items.GetItem(MessagesTab)->SetVisible(FActiveConnection && FActiveConnection->Session &&
                                               FActiveConnection->ServerSupports(MessagesFeature));
    HighlightTabInFront();
    mnuBar->update();
}

// The home, alarms and messages tabs stay whatever is open; a view's own tab goes with the last
// view of its id, and every open view has one.
void TfrmMain::FollowOpenViews()
{
    const std::vector<TOpenView> views = OpenViews(MdiChildren());
    TVuskMenuBarItems& items = mnuBar->Items();
    for (int i = items.Count() - 1; i > MessagesTab; --i)
        if (!items.GetItem(i)->Closing() && !IsOpen(views, items.GetItem(i)->Tag))
            items.Remove(i);
    for (const TOpenView& view : views) {
        int index = TabOfView(mnuBar, view.ViewID);
        if (index < 0)
            index = AddViewTab(view.ViewID);
        if (index >= 0)
            items.GetItem(index)->SetVisible(view.TabShown);
    }
}

void TfrmMain::HighlightTabInFront()
{
    if (const std::optional<TOpenView> front = AskOpenView(ActiveMdiChild()))
        if (const int index = TabOfView(mnuBar, front->ViewID);
            index >= 0 && mnuBar->Items().GetItem(index)->Visible()) {
            mnuBar->SetActiveItem(index);
            return;
        }
    TVuskMenuBarItems& items = mnuBar->Items();
    const int active = mnuBar->ActiveItem();
    if (active < 0 || active >= items.Count() || !items.GetItem(active)->Visible() || items.GetItem(active)->Closing())
        ShowMenuBarView(0);
}

void TfrmMain::SaveMenuBarItem()
{
    const int active = mnuBar->ActiveItem();
    TVuskMenuBarItems& items = mnuBar->Items();
    FSavedMenuBarTag = active >= 0 && active < items.Count() ? items.GetItem(active)->Tag : 0;
}

int TfrmMain::SavedMenuBarItem()
{
    return TabOfView(mnuBar, FSavedMenuBarTag);
}

// A hidden tab alone leaves the view behind it open, with what it showed the previous user.
void TfrmMain::CloseViewsTheUserMayNotOpen()
{
    FUserChangeAwaitsRights = false;
    for (QMdiSubWindow* window : MdiArea->subWindowList()) {
        TViewQueryInfo query;
        if (!window->widget() ||
            SendFormMessage(window->widget(), sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0) == 0)
            continue;
        if (!query.ShowMenuBarItem && IsGuardedView(query.ViewID))
            window->close();
    }
    // Their tabs go with them also where the views' own word of their close waits for the unlock.
    UpdateMenuBarVisibility();
}

void TfrmMain::CloseViewsOnceTheRightsAreKnown()
{
    TVuskClient* session = FActiveConnection;
    if (session && session->IsReady() &&
        (!session->Session || session->Session->UserName.compare(CurrentUserSettings.UserName, Qt::CaseInsensitive) == 0))
        CloseViewsTheUserMayNotOpen();
    else
        FUserChangeAwaitsRights = true;
}

void TfrmMain::UpdateAlarmTab()
{
    if (!explorerTree || explorerTree->IsUpdating())
        return;
    TVuskMenuBarItems& items = mnuBar->Items();
    const int active = mnuBar->ActiveItem();
    const bool alarmsInFront = active >= 0 && active < items.Count() && items.GetItem(active)->Tag == AlarmsViewID;
    // The tree keeps the servers and terminals that show their indicator: a frame does not walk
    // the tree.
    if (!alarmsInFront && explorerTree->AnyNodeSignalling()) {
        FAlarmBellOn = true;
        // Only the bell's pixels change from one frame to the next.
        if (items.Count() > AlarmsTab) {
            const rtl::TRect bell = AlarmTabBell(items.GetItem(AlarmsTab)->ItemRect());
            mnuBar->update(bell.Left, bell.Top, bell.Width(), bell.Height());
        }
        return;
    }
    if (FAlarmBellOn) {
        FAlarmBellOn = false;
        mnuBar->update();
    }
}
