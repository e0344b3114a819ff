// Switching and ending the station's operator, and the menu of who is logged in on the active
// connection with a message or a forced log-off per entry.
#include "app/mainwindow/MainForm.h"

#include "app/core/MenuOwnerDraw.h"
#include "app/core/MessageDialogs.h"
#include "app/core/MessageForm.h"
#include "app/core/PopupMessages.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/mainwindow/MainFormCodes.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskMenuBar.h"
#include "protocol/ScadaClientUsers.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int LogOffRight = 1;
constexpr int LoginHintText = 212;
constexpr int ServerAwayForSwitchText = 214;
constexpr sys::WParam NewMessageToUser = 56;

std::int32_t TagOf(const QAction* item)
{
    return item->property("Tag").toInt();
}

} // namespace

void TfrmMain::mnuLoginAsClick()
{
    if (!FActiveConnection)
        return;
    CloseConfigPanel(false);
    FActiveConnection->AutoLogin = false;
    FActiveConnection->TryStoredLogin = false;
    if (FActiveConnection->IsReady()) {
        FActiveConnection->RetryLoginAsking();
        RefreshUserDisplay(false);
        if (FLocked)
            FUnlockOnUserChange = true;
    } else {
        // The login of the run under way, or of the one started here, asks who logs in. A run
        // that waits for its server is left to link once the server is back: a restart would
        // clear the failure its next connect waits for, and the station would never link again.
        // Until then the band cannot ask, and the user is told why nothing shows.
        FActiveConnection->AskUserAtNextLogin = true;
        if (!FActiveConnection->IsStarting()) {
            FActiveConnection->RestartLogin();
        } else {
            // As a restart leaves it: a band cancelled ends the run as a reconnect's band does.
            FActiveConnection->TryStoredLogin = true;
            if (!FActiveConnection->LinkUp.load())
                ShowPopupMessage(VuskCore->GetText(ServerAwayForSwitchText), PopupInformation);
        }
        // The user who asks for another leaves the station now, whenever the other logs in.
        FollowStationUser();
    }
}

void TfrmMain::mnuLogoff2Click()
{
    LogOffUser(CurrentOperatorName());
    UpdateMenuBarVisibility();
    const std::vector<TVuskClient*> sessions = ServerSessions();
    bool operatorsRemain = false;
    bool wentOffline = false;
    bool useAnonymous = false;
    QString nextOperator;
    for (TVuskClient* session : sessions) {
        // Linked or not: a connection between links left online would log the user who just
        // left in again as soon as its server is back. The anonymous entry is nobody: counted
        // as an operator it would lock the station for a user who cannot unlock it, and keep
        // online a connection that serves no one.
        const auto& entries = session->UsersClient->Sessions;
        if (std::any_of(entries.begin(), entries.end(), [](const auto& entry) { return entry->UserID != 0; })) {
            operatorsRemain = true;
            if (!UserSettingsList.empty()) {
                const QString last = UserSettingsList.back()->UserName;
                if (last.isEmpty() || last == QLatin1String(" "))
                    useAnonymous = true;
                else
                    nextOperator = last;
            }
        } else {
            wentOffline |= session->Online.load() || session->IsReady();
            session->SetOnline(false);
        }
    }
    if (useAnonymous) {
        SwitchUserSettings(QString(), true);
    } else if (operatorsRemain) {
        SwitchUserSettings(nextOperator, false);
        SetLocked(true, true);
    } else {
        SetLocked(false, false);
        if (wentOffline) {
            // A connection taken offline between links sees no link close that would hand the
            // station to nobody: it is handed over here.
            HandStationToNobody();
            ShowLoginHint();
        }
    }
    FUnlockUserName.clear();
    // The station went back to an operator who is not at it: the keypad names that operator.
    if (operatorsRemain && !useAnonymous)
        ShowUnlockPanel(nextOperator);
}

void TfrmMain::ShowLoginHint()
{
    // It tells how to go on: it stays until someone is logged in again.
    WithdrawLoginHint();
    FLoginHint = VuskCore->GetText(LoginHintText);
    ShowLastingPopupMessage(FLoginHint, PopupInformation);
}

void TfrmMain::WithdrawLoginHint()
{
    // Withdrawn by the words it was shown in: the language may have changed with the user since.
    if (!FLoginHint.isEmpty())
        WithdrawPopupMessage(FLoginHint);
    FLoginHint.clear();
}

void TfrmMain::RetranslateLoginHint()
{
    if (!FLoginHint.isEmpty())
        ShowLoginHint();
}

void TfrmMain::BuildLoggedInUsersMenu()
{
    mnuLoggedInUsers->clear();
    if (!FActiveConnection)
        return;
    TVuskClient& connection = *FActiveConnection;
    TScadaClientUsers& users = *connection.UsersClient;
    const bool mayLogOff = connection.HasRight(LogOffRight);
    const QString newMessage = VuskCore->GetText(188);
    const QString logOff = VuskCore->GetText(189);
    const QString anonymous = VuskCore->GetText(190);
    const QString thisPC = VuskCore->GetText(186);
    const TScadaUserInfo* sessionUser = connection.Session;
    const bool otherSessions =
        sessionUser && sessionUser->UserID != 0 && users.CountSessionsOfUser(sessionUser->UserID) > 0;
    const bool ready = connection.IsReady();

    const auto addEntry = [this, ready](const QString& caption, std::int32_t tag, const QString& hint) {
        auto* entry = new QAction(caption, mnuLoggedInUsers);
        entry->setProperty("Tag", tag);
        entry->setToolTip(hint);
        entry->setEnabled(ready);
        SetMenuItemDrawHandler(entry, [this](QAction* a, QPainter& canvas, const QRect& rect, bool selected) {
            mnuLogoff2DrawItem(a, canvas, rect, selected);
        });
        SetMenuItemMeasureHandler(entry, &TfrmMain::mnuLogoff2MeasureItem);
        mnuLoggedInUsers->addAction(entry);
        return entry;
    };
    const auto addSubEntry = [this](QAction* entry, const QString& caption, void (TfrmMain::*handler)(QAction*),
                                    std::int32_t tag, const QString& hint) {
        QMenu* sub = entry->menu();
        if (!sub) {
            sub = new QMenu(mnuLoggedInUsers);
            SetMenuOwnerDrawn(sub, true);
            entry->setMenu(sub);
        }
        QAction* item = AddSubMenuItem(sub, caption, {}, tag, hint);
        connect(item, &QAction::triggered, this, [this, handler, item] { (this->*handler)(item); });
    };

    const auto& station = users.Sessions;
    for (std::size_t i = users.FirstSessionHidden == -1 ? 1 : 0; i < station.size(); ++i) {
        const TScadaUserInfo& user = *station[i];
        const auto id = static_cast<std::int32_t>(user.UserID);
        QString caption = (id == 0 ? anonymous : user.FullName) + QStringLiteral(" (") + thisPC + QLatin1Char(')');
        const bool own = sessionUser && user.UserID == sessionUser->UserID;
        if (own)
            caption += QStringLiteral(" *");
        QAction* entry = addEntry(caption, user.AccountFlags != 0 ? -id : id, user.UserName);
        if (!own || otherSessions)
            addSubEntry(entry, newMessage, &TfrmMain::mnuLoggedInUsersSendMsgClick, id, QStringLiteral(" "));
    }

    const bool developer = connection.GetEffectiveUserLevel() == 50;
    for (const auto& record : users.LoggedInUsers) {
        const auto id = static_cast<std::int32_t>(record->UserID);
        QString name = QStringLiteral("?");
        std::int32_t tag = id;
        bool known = false;
        if (id == 0) {
            name = anonymous;
        } else if (const TUserRecord* user = connection.Tables->Users->FindByID(id)) {
            name = user->UserName;
            if (user->IsOEMUser())
                tag = -id;
            known = true;
        }
        QString caption = name + QStringLiteral(" (") + record->UserName + QLatin1Char(')');
        if (record->Active)
            caption += QLatin1Char('*');
        if (developer)
            caption += QStringLiteral(" U-Session=") + QString::number(record->SessionUserKey) +
                       QStringLiteral(" Sc-Session=") + QString::number(record->ClientID);
        const QString sessionNumber = QString::number(record->SessionUserKey);
        QAction* entry = addEntry(caption, tag, sessionNumber);
        if (known)
            addSubEntry(entry, newMessage, &TfrmMain::mnuLoggedInUsersSendMsgClick, id, QStringLiteral(" "));
        if (mayLogOff && id != 0)
            addSubEntry(entry, logOff, &TfrmMain::mnuLoggedInUsersLogoffClick, id, sessionNumber);
    }
    mnuLoggedInUsers->popup(QCursor::pos());
}

bool TfrmMain::mnuLoggedInUsersConfirm(std::int32_t userID)
{
    const QString name = FActiveConnection ? FActiveConnection->Tables->Users->GetUserName(userID) : QString();
    QString question = VuskCore->GetText(187);
    question.replace(QStringLiteral("%s1"), name);
    return AskYesNo(10113, question) == mrYes;
}

void TfrmMain::mnuLoggedInUsersLogoffClick(QAction* sender)
{
    if (!FActiveConnection || !mnuLoggedInUsersConfirm(std::abs(TagOf(sender))))
        return;
    // A refusal is not reported: the server's notices tell whether the session ended.
    FActiveConnection->UsersClient->LogoffUser(sender->toolTip().toUInt());
}

void TfrmMain::mnuLoggedInUsersSendMsgClick(QAction* sender)
{
    ShowMenuBarView(MessagesTab);
    TVuskMenuBarItems& tabs = mnuBar->Items();
    if (tabs.Count() <= MessagesTab)
        return;
    if (QObject* view = ShowViewerForm(tabs.GetItem(MessagesTab)->Tag))
        SendFormMessage(view, sys::WM_APP + 402, NewMessageToUser, TagOf(sender));
}
