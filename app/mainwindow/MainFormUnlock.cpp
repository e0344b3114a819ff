// Unlocking the window: the session that can check the user's code, the unlock panel, the check
// itself with its wait animation and follow-up, and the idle lock.
#include "app/mainwindow/MainForm.h"

#include "app/core/ActiveModalHost.h"
#include "app/core/CoreImages.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "app/mainwindow/AccountLockFlags.h"
#include "app/mainwindow/AdministratorFlag.h"
#include "app/mainwindow/MainFormCodes.h"
#include "client/VuskClient.h"
#include "protocol/ResultCodes.h"
#include "protocol/ScadaClientUsers.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int WaitAnimationTimer = 12;
constexpr int NoServerForUnlockText = 206;
constexpr int WrongPincodeText = 211;
constexpr int HostHintText = 15203;
constexpr std::uint32_t AdministratorLockMinutes = 60;
constexpr std::uint32_t MsPerMinute = 60000;
constexpr std::uint16_t RestartingLoginProtocol = 145;

bool IsDigitsOnly(const QString& code)
{
    return !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString TfrmMain::CurrentOperatorName() const
{
    const QString& owner = CurrentUserSettings.UserName;
    if (!owner.isEmpty() && owner != QLatin1String(" "))
        return owner;
    return FActiveConnection && FActiveConnection->Session ? FActiveConnection->Session->UserName : QString();
}

TVuskClient* TfrmMain::FindSessionOfUser(const QString& userName)
{
    if (userName.isEmpty())
        return nullptr;
    try {
        for (TVuskClient* session : ServerSessions()) {
            const bool loggedIn = session->LoginState.load() == TScadaConnection::StateOnline;
            if (!(session->IsReady() || loggedIn) || !session->ServerSupports(PincodeFeature) || !session->UsersClient)
                continue;
            for (const auto& entry : session->UsersClient->Sessions)
                if (entry->UserName == userName) {
                    labUnlockFullname->setText(entry->FullName);
                    FUnlockEntryID = static_cast<std::int32_t>(entry->UserID);
                    return session;
                }
        }
    } catch (const std::exception&) {
        // A session that cannot be read checks nothing.
    }
    return nullptr;
}

TVuskClient* TfrmMain::FindUnlockSession(QString& userName)
{
    if (TVuskClient* session = FindSessionOfUser(userName))
        return session;
    for (const auto& record : UserSettingsList)
        if (TVuskClient* session = FindSessionOfUser(record->UserName)) {
            userName = record->UserName;
            return session;
        }
    return nullptr;
}

void TfrmMain::ShowUnlockPanel(const QString& userName)
{
    ClearKeypad();
    FLogOffOnUnlock = false;
    FUnlockEntryID = -1;
    QString name = userName;
    FUnlockSession = FindUnlockSession(name);
    // Without a session that can check a code the window stays locked; a code typed later is
    // checked as soon as one is there.
    FUnlockUserName = name;
    labUnlockFullname->setText(name);
    panUnlock->show();
    panUnlock->raise();
    labByPassword->setText(FUnlockSession ? QString() : VuskCore->GetText(NoServerForUnlockText));
    const QString hint = FUnlockSession ? VuskCore->GetText(HostHintText) + QLatin1Char(' ') +
                                              FUnlockSession->GetServerInfo().ServerName
                                        : QString();
    labUnlockFullname->setToolTip(hint);
    labUnlockTitle->setToolTip(hint);

    const int top = mnuBar->mapTo(this, QPoint(0, 0)).y();
    // The band crosses the whole window, not only the tab bar beside the menus.
    panUnlock->setGeometry(0, (height() - top - mnuBar->height()) / 2, width(), panUnlock->height());
    panKeyBoard->move((width() - panKeyBoard->width()) / 2, (panUnlock->height() - panKeyBoard->height()) / 2);
    imgLogoAnim->move((width() - imgLogoAnim->width()) / 2, (panUnlock->height() - imgLogoAnim->height()) / 2);
    txtUnlockPassword->setFocus();
}

void TfrmMain::UnlockWithCode(const QString& code, bool isPin)
{
    // What the panel says answers this attempt, never an earlier one.
    labByPassword->clear();
    if (!FUnlockSession) {
        QString name = FUnlockUserName.isEmpty() ? CurrentOperatorName() : FUnlockUserName;
        FUnlockSession = FindUnlockSession(name);
        if (FUnlockSession) {
            FUnlockUserName = name;
            labUnlockFullname->setText(name);
        }
    }
    TVuskClient* session = FUnlockSession;
    if (!session || !session->UsersClient) {
        labByPassword->setText(VuskCore->GetText(NoServerForUnlockText));
        ShowWaitAnimation(false);
        return;
    }
    // Empty codes, unknown entries and sessions that are not ready are answered without asking.
    const std::int32_t result =
        session->UsersClient->VerifyUser(static_cast<std::uint32_t>(FUnlockEntryID), code, isPin);
    ShowWaitAnimation(false);
    // The session may have gone while the check waited for its answer.
    if (FUnlockSession != session) {
        labByPassword->setText(VuskCore->GetText(NoServerForUnlockText));
        return;
    }
    if (result != 0) {
        // Digits of another length than a pincode's go as a password, yet were meant as a pincode.
        const bool typedAsPincode = isPin || IsDigitsOnly(code);
        labByPassword->setText(typedAsPincode && result == EC_ACCESSDENIED ? VuskCore->GetText(WrongPincodeText)
                                                                           : session->GetFailureText(result));
        // The refused code goes, so what is typed next is a new try without the clear key.
        ClearKeypad();
        return;
    }
    const bool logOff = FLogOffOnUnlock;
    FLogOffOnUnlock = false;
    AfterUnlock();
    SetLocked(false, true);
    panUnlock->hide();
    if (logOff)
        mnuLogoff2Click();
}

void TfrmMain::LogOffCommand()
{
    // A locked station is its operator's: the log-off waits for the operator's code.
    if (FLocked) {
        ShowUnlockPanel(CurrentOperatorName());
        FLogOffOnUnlock = true;
        return;
    }
    mnuLogoff2Click();
}

void TfrmMain::ShowWaitAnimation(bool show)
{
    QImage* strip = VuskCore->GetPngImage(QStringLiteral("WAITANIMATION_48"));
    QImage* frame = VuskCore->GetPngImage(QStringLiteral("WaitAnim48"));
    if (strip && frame) {
        CopyPngRect(*frame, *strip, 0, 0, QRect(48, 0, 48, 48));
        imgLogoAnim->setPixmap(QPixmap::fromImage(*frame));
    }
    imgLogoAnim->setVisible(show);
    panKeyBoard->setVisible(!show);
    if (show) {
        SetWindowTimer(WaitAnimationTimer, 50);
        StartAnimationsWhenShown();
    } else {
        KillWindowTimer(WaitAnimationTimer);
        // Hiding the keypad took the focus from its edit: the next code is typed without a click.
        if (panUnlock->isVisible())
            txtUnlockPassword->setFocus();
    }
}

void TfrmMain::AfterUnlock()
{
    if (FUnlockSession && FUnlockSession != FActiveConnection)
        messages.SendMessage(sys::WM_APP + 410, reinterpret_cast<sys::WParam>(FUnlockSession), 0);
    if (FUnlockUserName.isEmpty() || FUnlockUserName == CurrentUserSettings.UserName)
        return;
    const QString unlockedUser = FUnlockUserName;
    SwitchUserSettings(unlockedUser, false);
    TVuskClient* current = FActiveConnection;
    if (!current || !current->UsersClient)
        return;
    current->SelectSessionUser(unlockedUser);
    const std::array<std::uint8_t, TScadaClientUsers::TokenLength> credential = current->UsersClient->UnlockToken;
    const QString loginName = current->Session ? current->Session->UserName : QString();
    for (TVuskClient* session : ServerSessions()) {
        const TScadaServerInfo& info = session->GetServerInfo();
        if (info.ProtocolVersion == RestartingLoginProtocol && info.LoginRequired)
            session->SetOnline(false);
        if (session->ServerSupports(PincodeFeature) && session != FUnlockSession && session->Session &&
            session->IsReady() && session->UsersClient->VerifyToken(loginName, credential.data()) == 0)
            session->RemoveSessionUser(unlockedUser);
    }
}

void TfrmMain::IdleLockCheck(std::int32_t, std::int32_t, std::int32_t)
{
    if (!FAutoLockAllowed)
        return;
    if (!FUnlockSession)
        FUnlockSession = FindSessionOfUser(CurrentOperatorName());
    if (!FUnlockSession || !FUnlockSession->Session)
        return;
    const TScadaUserInfo& user = *FUnlockSession->Session;
    if (!AutoLockOf(user) && !AutoLogoffOf(user))
        return;
    const std::uint32_t idle = IdleMilliseconds();
    std::uint32_t minutes = user.MinuteSetting;
    if (minutes == 0)
        return;
    if (FLocked && IsAdministrator(user))
        minutes = AdministratorLockMinutes;
    if (idle <= minutes * MsPerMinute)
        return;
    if (panUnlock->isHidden() && AutoLockOf(user) && !FLocked) {
        SetLocked(true, true);
        CancelActiveModalHost();
        return;
    }
    if (!AutoLogoffOf(user) && !IsAdministrator(user))
        return;
    // A modal dialog is closed first; the log-off follows on a later tick.
    if (CancelActiveModalHost())
        return;
    mnuLogoff2Click();
}

void TfrmMain::ForgetDestroyedSession(std::uint32_t source)
{
    if (FUnlockSession && static_cast<std::uint32_t>(FUnlockSession->ServerID()) == source)
        FUnlockSession = nullptr;
}
