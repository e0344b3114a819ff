#include "client/VuskClient.h"

#include "client/ClientCore.h"
#include "client/VuskSessionHost.h"
#include "foundation/CryptedValue.h"
#include "foundation/TextUtils.h"
#include "platform/sys/ModalWait.h"
#include "protocol/ScadaClientUsers.h"


#include <algorithm>
#include <utility>

namespace {

const QString UserNameSetting = QStringLiteral("Username");
const QString FullNameSetting = QStringLiteral("Fullname");
const QString UserDataSetting = QStringLiteral("UserData");

} // namespace

// ---- user level ----

std::int32_t TVuskClient::GetEffectiveUserLevel()
{
    IVuskSessionHost* host = VuskSessionHost();
    if (Session && Supports(1001)) {
        const std::int32_t selection = host ? host->LevelSelection() : -1;
        if (selection == -1)
            return std::min(Session->MaxLevel, Session->Level);
        return std::min(selection, Session->Level);
    }
    if (host)
        return host->LocalUserLevel();
    return TScadaConnection::GetEffectiveUserLevel();
}

// ---- session users ----

int TVuskClient::SelectSessionUser()
{
    return SelectSessionUser(UserName) ? 1 : 0;
}

bool TVuskClient::SelectSessionUser(const QString& userName)
{
    if (userName.isEmpty() && Session)
        return false;
    const auto& entries = UsersClient->Sessions;
    if (ServerInfo.LoginRequired) {
        Session = nullptr;
    } else if (!entries.empty() && IsReady()) {
        for (const auto& entry : entries)
            if (entry->UserID == 0) {
                Session = entry.get();
                break;
            }
    }
    bool found = false;
    for (const auto& entry : entries)
        if (entry->UserName == userName) {
            Session = entry.get();
            found = true;
            break;
        }
    if (ServerInfo.LoginRequired && ServerInfo.ProtocolVersion == 145 && !Session)
        SetOnline(false);
    return found;
}

bool TVuskClient::HandleUserInfo(std::unique_ptr<TScadaUserInfo> info)
{
    info->AutoConnected = AutoConnected ? 1 : 0;
    const QString name = info->UserName;
    const bool added = UsersClient->AddSession(std::move(info));
    if (added)
        SelectSessionUser(name);
    return added;
}

void TVuskClient::OnUserEvent(std::uint32_t userID, std::uint8_t flag)
{
    IVuskSessionHost* host = VuskSessionHost();
    for (const auto& entry : UsersClient->Sessions)
        if (entry->UserID == userID) {
            if (host)
                host->ShowUserNotice(flag == 1 ? IVuskSessionHost::UserLockedNotice
                                               : IVuskSessionHost::UserLoggedOffNotice,
                                     entry->UserName);
            return;
        }
}

void TVuskClient::RemoveSessionUser(const QString& userName)
{
    auto& entries = UsersClient->Sessions;
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const auto& entry) { return entry->UserName == userName; });
    if (it != entries.end()) {
        // Taken out before the log-off waits: handlers that run meanwhile may change the list.
        const std::unique_ptr<TScadaUserInfo> entry = std::move(*it);
        entries.erase(it);
        if (Session == entry.get())
            Session = nullptr;
        UsersClient->LogoffUser(entry->SessionUserKey);
    }
    // One entry left: there is no first entry to hide any more.
    if (entries.size() == 1 && !ServerInfo.LoginRequired)
        UsersClient->FirstSessionHidden = 0;
}

// ---- credentials ----

bool TVuskClient::StoredPasswordFor(const QString& userName, QString& password)
{
    if (StoredCredential->Decrypt(userName, password))
        return true;
    IVuskSessionHost* host = VuskSessionHost();
    return host && host->SharedCredential().Decrypt(userName, password);
}

void TVuskClient::CarryProvedLogin(const QString& userName, const QString& fullName, const TCryptedValue& password)
{
    provedPassword = std::make_unique<TCryptedValue>(password);
    provedUser = userName;
    provedFullName = fullName;
}

bool TVuskClient::TakeProvedLogin(QString& userName, QString& fullName, QString& password)
{
    if (!provedPassword)
        return false;
    const std::unique_ptr<TCryptedValue> proved = std::move(provedPassword);
    const QString user = std::exchange(provedUser, QString());
    const QString full = std::exchange(provedFullName, QString());
    if (!proved->Decrypt(user, password))
        return false;
    userName = user;
    fullName = full;
    // Typed at this station a moment ago, in the wizard's test.
    LoginPasswordTyped = true;
    return true;
}

bool TVuskClient::GetLoginCredentials(QString& userName, QString& fullName, bool tryStored, QString& password)
{
    LoginPasswordTyped = false;
    IVuskSessionHost* host = VuskSessionHost();
    if (!host)
        return false;
    if (tryStored && TakeProvedLogin(userName, fullName, password))
        return true;
    if (tryStored) {
        fullName = host->AppUserFullName();
        userName = host->AppUserName();
        if (userName.isEmpty() || userName == QLatin1String(" "))
            host->GetLastLogin(userName, fullName);
        if (!userName.isEmpty() && StoredPasswordFor(userName, password))
            return true;
        if (!ServerInfo.LoginRequired)
            return false;
    }
    // A band that asks for another user names nobody, as with the link up.
    if (TryStoredLogin && !AskUserAtNextLogin) {
        const QString appUser = host->AppUserName();
        if (!appUser.isEmpty())
            userName = appUser;
        if (host->ReadLoginSetting(UserNameSetting).value_or(QString()) == userName)
            fullName = host->ReadLoginSetting(FullNameSetting).value_or(fullName);
    }
    ShowLoginPanel(userName, fullName);
    ILoginPanel* panel = host->LoginPanel(false);
    if (!panel || panel->Result() != 1)
        return false;
    userName = panel->UserName();
    password = panel->TakePassword();
    LoginPasswordTyped = true;
    WipeText(passwordToRemember);
    // Kept apart: sending the login wipes `password` and whatever shares its storage.
    if (panel->RememberPassword())
        passwordToRemember = OwnCopy(password);
    return true;
}

void TVuskClient::ShowLoginPanel(const QString& userName, const QString& fullName)
{
    IVuskSessionHost* host = VuskSessionHost();
    ILoginPanel* panel = host ? host->LoginPanel(true) : nullptr;
    if (!panel)
        return;
    if (panel->AddNeedsLogin(this, ServerInfo.ServerName, fullName, userName) == 1)
        panel->Show();
    sys::ModalWait::Run(
        [&] {
            ILoginPanel* current = host->LoginPanel(false);
            return !current || current->Result() != 0 || host->Terminating();
        },
        LoginPanelWaitMs);
}

void TVuskClient::ShowLoginState()
{
    IVuskSessionHost* host = VuskSessionHost();
    if (ILoginPanel* panel = host ? host->LoginPanel(false) : nullptr)
        panel->RemoveNeedsLogin(this);
}

void TVuskClient::ShowLoginWaitsForServer(bool waits)
{
    constexpr std::int32_t WaitsForServerText = 8711;
    IVuskSessionHost* host = VuskSessionHost();
    if (ILoginPanel* panel = host ? host->LoginPanel(false) : nullptr)
        panel->ShowStatus(this, waits ? ClientText(WaitsForServerText) : QString());
}

void TVuskClient::StoreLoginUser(const QString& fullName)
{
    QString password = std::exchange(passwordToRemember, QString());
    IVuskSessionHost* host = VuskSessionHost();
    ILoginPanel* panel = host ? host->LoginPanel(false) : nullptr;
    if (!panel || !panel->Showing()) {
        WipeText(password);
        return;
    }
    const QString userName = panel->UserName();
    if (panel->RememberPassword()) {
        StoreCredentials(userName, password);
        host->WriteLoginSetting(FullNameSetting, fullName);
        if (HasRight(4)) {
            StoredCredential->ValidDays = LongValidityDays;
            host->SharedCredential().ValidDays = LongValidityDays;
            StoreCredentials(userName, password);
        }
    } else if (!host->SharedCredential().IsStored()) {
        host->WriteLoginSetting(UserNameSetting, userName);
        host->WriteLoginSetting(FullNameSetting, fullName);
    }
    WipeText(password);
}

void TVuskClient::StoreCredentials(const QString& userName, const QString& password)
{
    IVuskSessionHost* host = VuskSessionHost();
    if (!host)
        return;
    TCryptedValue& shared = host->SharedCredential();
    if (!shared.Encrypt(userName, password))
        return;
    host->WriteLoginSetting(UserNameSetting, userName);
    host->WriteLoginSettingBinary(UserDataSetting, shared.StoredBytes());
    host->DeleteLoginSetting(FullNameSetting);
    host->SetLastLogin(userName, QString());
    if (!StoredCredential->Encrypt(userName, password))
        return;
    StoredCredential->SetStored(false);
    host->WriteServerLoginValue(RegistryRoot, ServerID(), UserDataSetting, StoredCredential->StoredBytes());
}

QString TVuskClient::GetUsersStatusText()
{
    if (ServerInfo.ProtocolVersion < 146)
        return {};
    const auto& others = UsersClient->LoggedInUsers;
    if (others.empty())
        return ClientText(IsReady() ? 185 : 191);
    QString text = ClientText(184);
    const int at = text.indexOf(QLatin1String("%s1"));
    // A hidden anonymous entry is not counted.
    const auto count = static_cast<std::int64_t>(others.size() + UsersClient->Sessions.size()) +
                       UsersClient->FirstSessionHidden;
    if (at >= 0)
        text.replace(at, 3, QString::number(count));
    return text;
}
