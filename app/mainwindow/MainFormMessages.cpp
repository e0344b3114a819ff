/*
 * Takes the numbered messages sent to the main window and turns them into calls on it. WndProc
 * sorts them by number and handles those with side conditions or a result of their own; the rest
 * go to Dispatch, which answers 0 for a number it has no case for. Connection trouble takes two
 * ways: a failure becomes a popup, while a damage notice starts a timer that rewrites one status
 * bar panel until the connection has nothing more to report. Both find the connection by its
 * server number through the explorer tree, so without that tree neither shows anything.
 */
#include "app/mainwindow/MainForm.h"

#include "app/core/LoginPanel.h"
#include "app/core/PopupMessages.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainFormCodes.h"
#include "client/VuskClient.h"
#include "controls/VuskStatusBar.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/sys/TickCount.h"
#include "protocol/ResultCodes.h"

#include <QTimer>
#include <QWidget>
#include <cmath>

namespace {

// Being constexpr, the result can stand as a case label in Dispatch.
constexpr unsigned App(unsigned n)
{
    return sys::WM_APP + n;
}

constexpr std::int32_t SilentFailureCode = 100;
constexpr std::int32_t NothingWholeSinceCaption = 129003; // "nothing undamaged since %s2"
constexpr std::int32_t DropsAfterLoginCaption = 129004;   // "connection ends after each login"

} // namespace

// The two range tests split the numbers into three bands: below App(100), above App(421) and what
// lies between. App(402), for example, passes both tests and reaches its own switch.
sys::LResult TfrmMain::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message < App(100)) {
        if (message == WM_TIMER)
            TimerTick(static_cast<int>(wParam));
        else if (message == LoginPanelDone)
            return 0;
        else if (message == LoginPanelClose) {
            // Read before the panel is hidden and the display refreshed, and left false when there
            // is no login panel.
            bool cancelled = false;
            if (TLoginPanel* panel = LoginPanel()) {
                cancelled = panel->LoginState == TLoginPanel::StateCancelled;
                panel->Hide();
            }
            RefreshUserDisplay(true);
            // A cancelled switch of user leaves the operator logged in; only a station left to
            // nobody needs the way back.
            if (cancelled && !(FActiveConnection && FActiveConnection->Session))
                ShowLoginHint();
            // Only a wParam of 1 also makes the SetLocked call that notice 57 makes below.
            if (wParam == 1)
                SetLocked(false, true);
            return 0;
        }
        return Dispatch(message, wParam, lParam);
    }
    if (message > App(421)) {
        if (message == App(422))
            return ConfigPanelContent(wParam, lParam);
        if (message == App(519))
            ChangeUserPassword();
        return Dispatch(message, wParam, lParam);
    }
    // Tested after both range checks, so this number has to lie from App(100) to App(421) to be
    // seen here.
    if (message == TScadaConnection::ConnectionNoticeMessage) {
        ShowConnectionNotice(static_cast<std::uint32_t>(wParam), static_cast<std::int32_t>(lParam));
        return 0;
    }
    // wParam carries the server number and lParam the failure code; the silent code skips the
    // popup but is still passed to Dispatch.
    if (message == App(100)) {
        if (lParam != SilentFailureCode)
            ShowConnectionFailure(static_cast<std::uint32_t>(wParam), static_cast<std::int32_t>(lParam));
        return Dispatch(message, wParam, lParam);
    }
    if (message == App(402)) {
        // Only HandleUserNotice can clear this, to stop a notice that it has dealt with itself.
        bool passOn = true;
        switch (wParam) {
        case 51:
            UpdateSimpleMenu();
            break;
        case 53:
        case 54:
            HandleUserNotice(wParam, lParam, passOn);
            break;
        case 55:
            UpdateOnlinePanel();
            for (QWidget* child : MdiChildren())
                SendFormMessage(child, App(402), 55, 0);
            break;
        case 57:
            SetLocked(false, true);
            break;
        case 300:
            ActiveViewChanged();
            break;
        default:
            break;
        }
        return passOn ? Dispatch(message, wParam, lParam) : 0;
    }
    return Dispatch(message, wParam, lParam);
}

sys::LResult TfrmMain::Dispatch(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    switch (message) {
    case App(403):
        OpenFormNode(static_cast<std::int32_t>(wParam));
        return 0;
    case App(410):
        SetActiveConnection(message, wParam, lParam);
        return 0;
    case App(411):
        ShowConnectionAlarms(wParam, lParam);
        return 0;
    // The root travels as a number. It is cast to TBaseNode* first, because the receiver has to
    // cast back to exactly that pointer type. Without a tree the answer is 0.
    case App(416):
        return explorerTree ? reinterpret_cast<sys::LResult>(static_cast<TBaseNode*>(explorerTree->Root())) : 0;
    case App(503):
        SelectViewTab(static_cast<std::int32_t>(wParam));
        return 0;
    case App(504):
        ViewClosed(static_cast<std::int32_t>(wParam), reinterpret_cast<QObject*>(lParam));
        return 0;
    case App(517):
        FDataStamp = rtl::Now();
        FDataStampTick = sys::GetTickCount();
        FollowDataAge();
        return 0;
    case App(518):
        // Takes the place of the time that App(517) stores; the tick beside it keeps its old
        // value.
        FDataStamp = -1.0;
        FollowDataAge();
        return 0;
    case App(522):
        CloseViewTab(static_cast<std::int32_t>(wParam));
        return 0;
    case App(525):
        ForwardToActiveChild(App(525), 0, 0);
        return 0;
    // wParam 1 shows or hides the explorer by lParam and answers 1. wParam 0 asks for the
    // configuration panel to close and answers whether it did. With another value, such as 2,
    // CloseConfigPanel is not called and the answer is 0.
    case App(534):
        if (wParam == 1) {
            // Locked, the explorer stays hidden: hiding it moves the focus, which can bring the
            // dashboard to the front before the lock reaches it, and it asks for its explorer.
            const bool show = lParam != 0 && !FLocked;
            // Acts only on a change, so a repeated request neither hides nor repaints again.
            if (PanelExplorer->isVisible() != show) {
                PanelExplorer->setVisible(show);
                if (show)
                    PanelExplorer->update();
            }
            return 1;
        }
        return wParam == 0 && CloseConfigPanel(false) ? 1 : 0;
    case App(536):
        ShowDesktopItem(wParam, lParam);
        return 0;
    case App(538):
        ToggleShowHints();
        return 0;
    default:
        return 0;
    }
}

// lParam points to a zero-ended UTF-16 name, which is copied into FMessageUser; null gives an
// empty name. The comparison with the session's user is case-sensitive. A match tells the operator
// (text 192 for code 53, 156 for 54), starts timer 6 and ends the message; another name goes
// straight to LogOffUser.
void TfrmMain::HandleUserNotice(sys::WParam code, sys::LParam lParam, bool& passOn)
{
    const auto* name = reinterpret_cast<const char16_t*>(lParam);
    FMessageUser = name ? QString::fromUtf16(name) : QString();
    const TScadaUserInfo* user = FActiveConnection ? FActiveConnection->Session : nullptr;
    if (user && user->UserName == FMessageUser) {
        ShowPopupMessage(VuskCore->GetText(code == 53 ? 192 : 156), PopupError);
        SetWindowTimer(6, 5);
        passOn = false;
        return;
    }
    LogOffUser(FMessageUser);
}

// wParam has two meanings. From 10000 to 10999 it is a view id: with lParam 1 the view is shown,
// otherwise its present instance is only looked up, so 10005 with lParam 0 answers that instance
// or 0. Other values except 0 are a widget's address.
sys::LResult TfrmMain::ConfigPanelContent(sys::WParam wParam, sys::LParam lParam)
{
    if (wParam >= 10000 && wParam <= 10999) {
        const sys::LResult result = ShowConfigView(static_cast<std::int32_t>(wParam), lParam == 1);
        if (lParam == 1)
            ForwardToActiveChild(App(422), wParam, 0);
        return result;
    }
    if (wParam == 0)
        return 0;
    // The sender must have cast the address from QWidget* itself, as reinterpret_cast does not
    // adjust a pointer to another class.
    ShowInConfigPanel(reinterpret_cast<QWidget*>(wParam));
    ForwardToActiveChild(App(422), wParam, 0);
    return 0;
}

// Without an active child the message is dropped and the caller is not told.
void TfrmMain::ForwardToActiveChild(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (QWidget* child = ActiveMdiChild())
        SendFormMessage(child, message, wParam, lParam);
}

// Gives null when the tree, the server's node or the node's session is absent. serverName is
// written only on success, and holds the node's caption while the server has given no name.
TVuskClient* TfrmMain::SessionOfServer(std::uint32_t serverNumber, QString* serverName) const
{
    if (!explorerTree)
        return nullptr;
    auto* node = static_cast<TNodeServer*>(
        FindNodeByData<TNodeServer>(explorerTree->Root(), static_cast<std::int32_t>(serverNumber)));
    if (!node || !node->Session())
        return nullptr;
    TVuskClient* session = node->Session();
    if (serverName)
        *serverName = session->ServerInfo.ServerName.isEmpty() ? node->Caption : session->ServerInfo.ServerName;
    return session;
}

// An empty result means that the server has no session, which ShowConnectionFailure takes as
// nothing to show.
QString TfrmMain::ConnectionText(std::uint32_t serverNumber, std::int32_t code) const
{
    QString serverName;
    TVuskClient* session = SessionOfServer(serverNumber, &serverName);
    return session ? serverName + QStringLiteral(":  ") + session->GetFailureText(code) : QString();
}

void TfrmMain::ShowConnectionFailure(std::uint32_t serverNumber, std::int32_t code)
{
    if (const QString text = ConnectionText(serverNumber, code); !text.isEmpty())
        ShowPopupMessage(text, PopupError);
}

void TfrmMain::ShowConnectionNotice(std::uint32_t serverNumber, std::int32_t code)
{
    if ((code != EC_LINKDAMAGED && code != EC_LINKDROPSAFTERLOGIN) || !SessionOfServer(serverNumber))
        return;
    // One server is followed at a time: a later notice for another one takes over the panel.
    NoticeServer = serverNumber;
    if (!NoticeRefresh) {
        NoticeRefresh = new QTimer(this);
        NoticeRefresh->setInterval(1000);
        connect(NoticeRefresh, &QTimer::timeout, this, &TfrmMain::RefreshConnectionNotice);
    }
    // Started before the refresh, which stops the timer when there is nothing to show; the other
    // way round it would go on ticking. The direct call puts the text up at once instead of a
    // second later.
    NoticeRefresh->start();
    RefreshConnectionNotice();
}

void TfrmMain::RefreshConnectionNotice()
{
    // The free panel beside the version says it in short; resting the mouse on it says it all.
    TVuskStatusBarPanel* panel = VuskStatusBar1->Panels().GetItem(NoticePanel);
    const QString shown = panel->Caption();
    const TVuskClient* session = SessionOfServer(NoticeServer);
    const auto notice = session ? session->DamageNotice() : std::nullopt;
    // A damage notice comes first; the dropping link is named only when there is none.
    if (!notice && session && session->DropsAfterEachLogin()) {
        panel->SetCaption(VuskCore->GetText(DropsAfterLoginCaption));
        panel->Hint = ConnectionText(NoticeServer, EC_LINKDROPSAFTERLOGIN);
    } else if (!notice) {
        // Reached when the session is gone or has nothing to report. The next ShowConnectionNotice
        // starts the timer again.
        NoticeRefresh->stop();
        panel->SetCaption(QString());
        panel->Hint.clear();
    } else {
        // The whole part of a date-time is its day and the fraction its time. 45000.9 and 45001.1
        // are hours apart but on different days, so the date is shown too.
        const bool today = std::floor(notice->Since) == std::floor(rtl::Now());
        const QString since =
            rtl::FormatDateTime(today ? QStringLiteral("hh:nn") : QStringLiteral("dd-mm hh:nn"), notice->Since);
        // Once the damage has cost the link, the notice says so until a new login is made.
        const bool linkEnded = session->FailureCode.load() == EC_LINKNOTHINGWHOLE;
        // Replacing a placeholder that a text lacks changes nothing, so both texts can go through
        // the same two steps.
        panel->SetCaption(VuskCore->GetText(linkEnded ? NothingWholeSinceCaption : DamagedSinceCaption)
                              .replace(QLatin1String("%s1"), QString::number(notice->Frames))
                              .replace(QLatin1String("%s2"), since));
        panel->Hint = ConnectionText(NoticeServer, linkEnded ? EC_LINKNOTHINGWHOLE : EC_LINKDAMAGED);
    }
    if (panel->Caption() != shown)
        FormResize(); // the panel fits its new text
    VuskStatusBar1->update();
}

// Brings up the explorer, then the desktop view, and hands the request on under the same number.
// The view must exist before the message is sent, and without a ready connection nothing is
// opened.
void TfrmMain::ShowDesktopItem(sys::WParam wParam, sys::LParam lParam)
{
    if (!FActiveConnection || !FActiveConnection->IsReady())
        return;
    if (!PanelExplorer->isVisible()) {
        PanelExplorer->show();
        PanelExplorer->update();
    }
    QObject* desktop = ShowViewerForm(DesktopViewID);
    if (!desktop)
        return;
    if (auto* form = qobject_cast<QWidget*>(desktop))
        form->show();
    SendFormMessage(desktop, App(536), wParam, lParam);
}
