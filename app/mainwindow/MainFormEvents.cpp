/*
 * Routes numbered events into the main window and follows changes of the active form. A static
 * entry point turns its data pointer back into the window and passes on to one dispatcher, which
 * splits by channel and then by code. Server events carry a server ID as source: the connect and
 * disconnect handlers look up the tree node by it and compare it with FActiveConnection to decide
 * how much of the window to refresh. FDefaultFormOpened ties the two together, set when a connect
 * opens the default form and cleared by a disconnect with argument 0 from that form's server.
 */
#include "app/mainwindow/MainForm.h"

#include "app/core/UserSettings.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/ServerList.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainFormCodes.h"
#include "client/SessionUsable.h"
#include "client/VuskClient.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskStatusBar.h"

#include <QApplication>
#include <QLineEdit>

namespace {

constexpr std::uint8_t ApplicationChannel = 1;
constexpr std::uint8_t ServerChannel = 2;

} // namespace

void TfrmMain::ChannelEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument)
{
    // data must be the TfrmMain pointer itself, not one to a base class: a cast from void* adjusts
    // nothing.
    static_cast<TfrmMain*>(data)->OnChannelEvent(source, channel, code, argument);
}

void TfrmMain::OnChannelEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument)
{
    if (channel == ApplicationChannel) {
        switch (code) {
        case 1:
            RetranslateMainForm();
            break;
        case 2:
            RefreshUserDisplay(true);
            break;
        case 4:
            if (FActiveConnection && static_cast<std::uint32_t>(FActiveConnection->ServerID()) == source)
                ShowSessionLocation();
            break;
        case 8: {
            // Here argument is a pointer to null-terminated UTF-16 text. fromUtf16 copies it, so
            // the pointer need not outlive this call; null becomes a null QString.
            const auto* name = reinterpret_cast<const char16_t*>(argument);
            ApplyUserChange(name ? QString::fromUtf16(name) : QString());
            // Unlocks only after the new user is applied. The request is good for one user change,
            // and a disconnect of any server drops it too.
            if (FUnlockOnUserChange)
                SetLocked(false, true);
            FUnlockOnUserChange = false;
            break;
        }
        default:
            break;
        }
    } else if (channel == ServerChannel) {
        if (code == 2)
            ServerConnected(source);
        else if (code == 3)
            ServerDisconnected(source, argument);
        else if (code == 4)
            ForgetDestroyedSession(source);
        else if (ChangesSessionUsable(code) && FActiveConnection &&
                 static_cast<std::uint32_t>(FActiveConnection->ServerID()) == source)
            UpdateOnlinePanel(); // the values went unsure, or were proved again
    }
}

void TfrmMain::ServerConnected(std::uint32_t source)
{
    if (!explorerTree)
        return;
    auto* node = static_cast<TNodeServer*>(FindNodeByData<TNodeServer>(explorerTree->Root(), static_cast<std::int32_t>(source)));
    if (!node)
        return;
    SetSubtreeOpacity(node, true);
    // Must run before the comparison below, which then sees the connection that is active after
    // the switch.
    if (FActiveConnection && !FActiveConnection->IsReady() && node->Session())
        SetActiveConnection(sys::WM_APP + 410, reinterpret_cast<sys::WParam>(node->Session()), 0);
    node->Expanded = true;
    if (QTreeWidgetItem* item = node->GetTreeNode())
        item->setExpanded(true);
    if (FActiveConnection && static_cast<std::uint32_t>(FActiveConnection->ServerID()) == source) {
        UpdateSimpleMenu();
        RefreshUserDisplay(true);
        if (FUserChangeAwaitsRights)
            CloseViewsOnceTheRightsAreKnown();
        ApplyOnlySite(node);
        if (node->IsVisible())
            node->Select();
    } else {
        explorerTree->Rebuild();
        UpdateMenuBarVisibility(); // the views of that server learn their user's rights again
    }
    // Runs for both branches, as the default form's server need not be the active one.
    OpenDefaultForm(node, source);
}

void TfrmMain::OpenDefaultForm(TBaseNode* serverNode, std::uint32_t source)
{
    if (FDefaultFormOpened || FLocked || source != CurrentUserSettings.DefaultFormServerID ||
        CurrentUserSettings.DefaultFormID == -1)
        return;
    TVuskMenuBarItems& tabs = mnuBar->Items();
    // An open desktop tab stops the default form but leaves FDefaultFormOpened unset, so a later
    // connect tries again.
    for (int i = 0; i < tabs.Count(); ++i)
        if (tabs.GetItem(i)->Tag == DesktopViewID)
            return;
    TNodeList forms;
    FindNodesOfKind(serverNode, forms, FormNodeKind, true);
    for (TBaseNode* form : forms) {
        if (form->ID != CurrentUserSettings.DefaultFormID)
            continue;
        SetExplorerVisible(true);
        form->Open();
        // Set after Open, so an exception thrown there leaves the next connect free to retry.
        FDefaultFormOpened = true;
        return;
    }
}

void TfrmMain::HandStationToNobody()
{
    SwitchUserSettings(QString(), true);
    UpdateSimpleMenu();
    RefreshUserDisplay(true);
}

void TfrmMain::ServerDisconnected(std::uint32_t source, std::intptr_t argument)
{
    FUnlockOnUserChange = false;
    TBaseNode* node =
        explorerTree ? FindNodeByData<TNodeServer>(explorerTree->Root(), static_cast<std::int32_t>(source)) : nullptr;
    if (node) {
        TNodeList below;
        // The server node and nodes with an ID of 0 or below are left out and keep their opacity.
        FindNodesMatching(node, below, [](TBaseNode* n) { return n->ID > 0 && n->Kind != TNodeServer::NodeKind; }, true);
        for (TBaseNode* child : below) {
            child->Opacity = 140;
            child->Repaint();
        }
    }
    if (FActiveConnection && static_cast<std::uint32_t>(FActiveConnection->ServerID()) == source && isEnabled()) {
        if (argument == 0 && explorerTree && !IsUserLoggedInElsewhere(explorerTree, source))
            HandStationToNobody();
        if (FUnlockSession && static_cast<std::uint32_t>(FUnlockSession->ServerID()) == source)
            FUnlockSession = nullptr;
        if (explorerTree)
            explorerTree->viewport()->update();
    }
    // Asked again without isEnabled, so the panel and status bar follow even while the window is
    // disabled.
    if (FActiveConnection && static_cast<std::uint32_t>(FActiveConnection->ServerID()) == source) {
        UpdateOnlinePanel();
        VuskStatusBar1->update();
    }
    if (argument == 0 && source == CurrentUserSettings.DefaultFormServerID)
        FDefaultFormOpened = false;
}

void TfrmMain::ActiveFormChanged()
{
    if (FDestroying || QCoreApplication::closingDown())
        return;
    QWidget* active = QApplication::activeWindow();
    // An active MDI child takes precedence over the top-level window that holds it.
    if (QWidget* child = ActiveMdiChild())
        active = child;
    if (previousActiveForm) {
        if (QWidget* focused = previousActiveForm->focusWidget(); focused && previousActiveForm != active)
            focused->clearFocus();
    } else if (FActiveConnection) {
        // With no previous form, every other top-level window is told the connection; MDI children
        // are not top-level and need their own loop.
        for (QWidget* form : QApplication::topLevelWidgets())
            if (form != this)
                SendFormMessage(form, sys::WM_APP + 410, reinterpret_cast<sys::WParam>(FActiveConnection), 0);
        for (QWidget* form : MdiChildren())
            SendFormMessage(form, sys::WM_APP + 410, reinterpret_cast<sys::WParam>(FActiveConnection), 0);
    }
    previousActiveForm = active;
    QWidget* child = ActiveMdiChild();
    // Tracked apart from previousActiveForm: going from child A to a dialog and back to A does not
    // run ActiveViewChanged again while A stays the active child.
    if (child != FLastMDIChild.data()) {
        ActiveViewChanged();
        FLastMDIChild = child;
        if (child)
            SendFormMessage(child, sys::WM_APP + 516, 1, 0);
    }
}
