/*
 * Gives the client sessions what they need from the application: user values, login settings,
 * registry access, texts, events and the login panel. The host publishes itself in its constructor
 * as session host and client core, and most of its methods forward to globals. Registry calls with
 * a caller's key path go through one helper that opens the shared registry, runs a step and closes
 * it. The bridge keeps one adapter per waiting session and hands it to the process's login panel,
 * which it looks up again at each call.
 */
#include "app/mainwindow/MainSessionHost.h"

#include "app/core/CoreGlobals.h"
#include "app/core/EventChannels.h"
#include "app/core/LoginPanel.h"
#include "app/core/PopupMessages.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/core/ValueUtilities.h"
#include "app/core/VuskCore.h"
#include "app/core/XmlSettings.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainFormCodes.h"
#include "client/VuskClient.h"
#include "controls/VuskEdit.h"
#include "foundation/CryptedValue.h"
#include "platform/sys/MainForm.h"
#include "protocol/ScadaClientUsers.h"

#include <QCheckBox>

namespace {

// Any value other than RootLocalMachine selects the current user's hive.
sys::HKEY RootOf(int root)
{
    return root == IVuskSessionHost::RootLocalMachine ? sys::HKEY_LOCAL_MACHINE : sys::HKEY_CURRENT_USER;
}

// Runs one step on the shared settings registry with `keyPath` of `root` open (made when missing,
// also for reading) and closes the key again. A key that does not open, or a value the registry
// refuses, does nothing: the session's settings are a convenience, never a reason to fail.
template <typename Step>
void WithRegistryKey(int root, const QString& keyPath, Step step)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    // The catch covers both the opening and the step, so the closing lines below still run and the
    // caller keeps the result it started with, such as false or an empty array.
    try {
        registry->SetRootKey(RootOf(root));
        if (registry->OpenKey(keyPath, true))
            step(*registry);
    } catch (const std::exception&) {
    }
    registry->CloseKey();
    // The object is shared, so it is pointed back at the current user's hive, whichever root this
    // call used.
    registry->SetRootKey(sys::HKEY_CURRENT_USER);
}

} // namespace

// A waiting session as the login panel sees it.
class TSessionLoginEntry : public ILoginSession {
public:
    // The session is borrowed, and each method dereferences it: the entry must be removed from the
    // panel before the session is destroyed.
    explicit TSessionLoginEntry(TVuskClient* session) : session(session) {}
    TScadaConnection& Connection() override { return *session; }
    QString ServerHost() override
    {
        // An index outside the list falls back to the first host, so index 5 with two hosts gives
        // the first. The test for an empty list has to come before it, because first() is
        // evaluated even when the index is good.
        return session->Hosts.isEmpty() ? QString() : session->Hosts.value(session->HostIndex, session->Hosts.first());
    }
    bool HasSessionUsers() override { return session->UsersClient && !session->UsersClient->Sessions.empty(); }
    QString LoginRefusalText(std::int32_t code) override { return session->GetLoginRefusalText(code); }

private:
    TVuskClient* session;
};

TLoginPanelBridge::TLoginPanelBridge() = default;

TLoginPanelBridge::~TLoginPanelBridge()
{
    // The panel was given plain pointers to these entries, so they are withdrawn before the map
    // frees them.
    if (TLoginPanel* panel = Panel())
        for (const auto& [session, entry] : entries)
            panel->RemoveNeedsLogin(entry.get());
}

// Not cached, because the panel can be freed on its own; a caller must handle null.
TLoginPanel* TLoginPanelBridge::Panel() const
{
    return ::LoginPanel();
}

int TLoginPanelBridge::AddNeedsLogin(const void* session, const QString& serverName, const QString& fullName,
                                     const QString& userName)
{
    // A new session gets an empty slot here, filled just below; a session added again reuses its
    // entry, so the panel is given the same address as before.
    auto& entry = entries[session];
    // The untyped address is cast back without a check, so callers must pass the address of the
    // TVuskClient itself and not that of one of its bases.
    if (!entry)
        entry = std::make_unique<TSessionLoginEntry>(static_cast<TVuskClient*>(const_cast<void*>(session)));
    // The panel takes the user name before the full name, the reverse of this method's own order.
    // The other methods only use a panel that exists; this one asks for it to be created.
    return CreateLoginPanel()->AddNeedsLogin(entry.get(), serverName, userName, fullName);
}

void TLoginPanelBridge::Show()
{
    if (TLoginPanel* panel = Panel())
        panel->Show();
}

void TLoginPanelBridge::RemoveNeedsLogin(const void* session)
{
    const auto found = entries.find(session);
    if (found == entries.end())
        return;
    // Panel first, map second: erasing frees the entry whose address the panel was given.
    if (TLoginPanel* panel = Panel())
        panel->RemoveNeedsLogin(found->second.get());
    entries.erase(found);
}

void TLoginPanelBridge::ShowStatus(const void* session, const QString& text)
{
    const auto found = entries.find(session);
    if (TLoginPanel* panel = Panel(); panel && found != entries.end())
        panel->ShowStatus(found->second.get(), text);
}

bool TLoginPanelBridge::HasWaiting() const
{
    const TLoginPanel* panel = Panel();
    return panel && !panel->Queue().empty();
}

int TLoginPanelBridge::Result() const
{
    const TLoginPanel* panel = Panel();
    // Without a panel the answer is the same as for a cancelled login.
    return panel ? panel->LoginState : TLoginPanel::StateCancelled;
}

bool TLoginPanelBridge::Showing() const
{
    const TLoginPanel* panel = Panel();
    return panel && panel->Showing;
}

QString TLoginPanelBridge::UserName() const
{
    const TLoginPanel* panel = Panel();
    return panel ? panel->GetUserName() : QString();
}

QString TLoginPanelBridge::TakePassword()
{
    TLoginPanel* panel = Panel();
    if (!panel)
        return {};
    // Read before the edit is emptied; the other order could hand back an empty text.
    QString password = panel->GetPassword();
    if (TVuskEdit* edit = panel->Controls().PasswordEdit)
        edit->clear();
    return password;
}

bool TLoginPanelBridge::RememberPassword() const
{
    const TLoginPanel* panel = Panel();
    return panel && panel->GetRememberMe();
}

TMainSessionHost::TMainSessionHost() : fallbackCredential(std::make_unique<TCryptedValue>())
{
    // Both globals now hold this object's address, so it must outlive the sessions that reach it
    // through them.
    SetVuskSessionHost(this);
    SetClientCore(this);
}

TMainSessionHost::~TMainSessionHost()
{
    // Each global is cleared only while it still points here, so a host installed later stays in
    // place.
    if (VuskSessionHost() == this)
        SetVuskSessionHost(nullptr);
    if (ClientCore() == this)
        SetClientCore(nullptr);
}

QString TMainSessionHost::AppUserName() const
{
    return CurrentUserSettings.UserName;
}

QString TMainSessionHost::AppUserFullName() const
{
    return CurrentUserSettings.FullName;
}

void TMainSessionHost::GetLastLogin(QString& userName, QString& fullName) const
{
    userName = StoredUserName;
    fullName = StoredFullName;
}

void TMainSessionHost::SetLastLogin(const QString& userName, const QString& fullName)
{
    StoredUserName = userName;
    StoredFullName = fullName;
}

// Gives the user's default level from the settings, not the effective one that LocalUserLevel
// returns.
std::int32_t TMainSessionHost::LevelSelection() const
{
    return CurrentUserSettings.DefaultUserLevel;
}

std::int32_t TMainSessionHost::LocalUserLevel() const
{
    return GetEffectiveUserLevel();
}

bool TMainSessionHost::Terminating() const
{
    return ApplicationTerminating();
}

TCryptedValue& TMainSessionHost::SharedCredential()
{
    // The target changes when StoredUserData is set or released, so a caller should fetch the
    // reference anew and not keep it.
    return StoredUserData ? *StoredUserData : *fallbackCredential;
}

ILoginPanel* TMainSessionHost::LoginPanel(bool create)
{
    // With `create` false the result may be null. Making the bridge does not make the panel
    // itself; that is asked for at the first AddNeedsLogin.
    if (!loginPanel && create)
        loginPanel = std::make_unique<TLoginPanelBridge>();
    return loginPanel.get();
}

void TMainSessionHost::FreeLoginPanel()
{
    // The bridge goes first: its destructor withdraws its entries while the panel still exists.
    loginPanel.reset();
    ::FreeLoginPanel();
}

std::optional<QString> TMainSessionHost::ReadLoginSetting(const QString& name) const
{
    rtl::Variant value;
    if (!::ReadFormSetting(MainFormID, name, value))
        return std::nullopt;
    if (const QString* text = value.TryGet<QString>())
        return *text;
    // A number becomes decimal text, so a stored 5 reads as "5"; a value of any other type counts
    // as missing.
    if (const std::int32_t* number = value.TryGet<std::int32_t>())
        return QString::number(*number);
    return std::nullopt;
}

void TMainSessionHost::WriteLoginSetting(const QString& name, const QString& value)
{
    ::WriteFormSetting(MainFormID, name, value);
}

void TMainSessionHost::WriteLoginSettingBinary(const QString& name, const QByteArray& value)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    // When the key does not open, the value is dropped and the caller is not told.
    if (!OpenFormSettingsKey(registry, MainFormID, true))
        return;
    registry->WriteBinaryData(name, value);
    registry->CloseKey();
}

void TMainSessionHost::DeleteLoginSetting(const QString& name)
{
    ::DeleteFormSetting(MainFormID, name);
}

// Works on a registry object of its own, so a key open on the shared one is not disturbed. A
// serverID of 65541 (0x10005) is masked to 5, and the path then ends in \5\Forms\1. False means
// that the key did not open and nothing was written.
bool TMainSessionHost::WriteServerLoginValue(int root, std::int32_t serverID, const QString& name, const QByteArray& value)
{
    TBrakvelRegistry registry;
    const sys::HKEY key = RootOf(root);
    registry.SetRootKey(key);
    // The connection's key is named by the low 16 bits; bit 16 only marks the user's own list.
    if (!registry.OpenKey(GetRegKeyViewer(key) + QStringLiteral("\\%1\\Forms\\1").arg(serverID & 0xFFFF), true))
        return false;
    registry.WriteBinaryData(name, value);
    registry.CloseKey();
    return true;
}

QString TMainSessionHost::ViewerKeyPath(int root) const
{
    return GetRegKeyViewer(RootOf(root));
}

bool TMainSessionHost::ReadRegistryValue(int root, const QString& keyPath, const QString& name, rtl::Variant& value)
{
    bool found = false;
    // `found` stays false when the key does not open or the read throws, since the assignment is
    // then not reached.
    WithRegistryKey(root, keyPath, [&](TBrakvelRegistry& registry) { found = ::ReadRegistryValue(&registry, name, value); });
    return found;
}

void TMainSessionHost::WriteRegistryValue(int root, const QString& keyPath, const QString& name, const rtl::Variant& value)
{
    WithRegistryKey(root, keyPath, [&](TBrakvelRegistry& registry) { ::WriteRegistryValue(&registry, name, value); });
}

void TMainSessionHost::DeleteRegistryValue(int root, const QString& keyPath, const QString& name)
{
    WithRegistryKey(root, keyPath, [&](TBrakvelRegistry& registry) { registry.DeleteValue(name); });
}

QByteArray TMainSessionHost::ReadRegistryBinary(int root, const QString& keyPath, const QString& name)
{
    QByteArray data;
    WithRegistryKey(root, keyPath, [&](TBrakvelRegistry& registry) {
        // A size below 1 skips the read, so the result stays empty, just as it does when the key
        // cannot be opened.
        if (registry.GetDataSize(name) >= 1)
            data = registry.ReadBinaryData(name);
    });
    return data;
}

void TMainSessionHost::WriteRegistryBinary(int root, const QString& keyPath, const QString& name, const QByteArray& value)
{
    WithRegistryKey(root, keyPath, [&](TBrakvelRegistry& registry) { registry.WriteBinaryData(name, value); });
}

bool TMainSessionHost::RememberDesktopLocation() const
{
    return CurrentUserSettings.RememDesktopLoc;
}

QString TMainSessionHost::ReadXmlSetting(const QString& section, const QString& key) const
{
    // The leading :: picks the global function; without it the method would call itself without
    // end.
    return ::ReadXmlSetting(section, key);
}

void TMainSessionHost::ShowUserNotice(int notice, const QString& userName)
{
    // With no main form to receive it, the notice is dropped.
    sys::MessageTarget* mainForm = sys::MainFormTarget();
    if (!mainForm)
        return;
    // Sent, not posted: the name lives only for the call.
    const std::u16string name = userName.toStdU16String();
    // The receiver gets a pointer to UTF-16 text and must copy it to use the name after the
    // message has been handled.
    mainForm->SendMessage(sys::WM_APP + 402, static_cast<sys::WParam>(notice), reinterpret_cast<sys::LParam>(name.c_str()));
}

void TMainSessionHost::SubscribeEvent(std::uint8_t channel, TEventCallback callback, void* data)
{
    ::SubscribeEvent(channel, callback, data, "session");
}

void TMainSessionHost::UnsubscribeEvents(void* data)
{
    ::UnsubscribeEvents(data);
}

void TMainSessionHost::NotifyEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument)
{
    ::NotifyEvent(source, channel, code, argument);
}

QString TMainSessionHost::GetText(std::int32_t textId) const
{
    // Gives an empty text while there is no VuskCore, so callers need no check of their own.
    return VuskCore ? VuskCore->GetText(textId) : QString();
}

void TMainSessionHost::ShowPopupMessage(const QString& text, int kind, const QString& caption)
{
    ::ShowPopupMessage(text, kind, caption);
}

QString TMainSessionHost::RelativeDateTimeText(double dateTime) const
{
    return FormatRelativeDateTime(dateTime);
}

// `value` is assigned only on success: a caller's default survives a missing setting, or one that
// is neither text nor a 32-bit number.
bool TMainSessionHost::ReadFormSetting(std::int32_t formId, const QString& name, QString& value) const
{
    rtl::Variant read;
    if (!::ReadFormSetting(formId, name, read))
        return false;
    if (const QString* text = read.TryGet<QString>())
        value = *text;
    else if (const std::int32_t* number = read.TryGet<std::int32_t>())
        value = QString::number(*number);
    else
        return false;
    return true;
}

void TMainSessionHost::WriteFormSetting(std::int32_t formId, const QString& name, const QString& value)
{
    ::WriteFormSetting(formId, name, value);
}
