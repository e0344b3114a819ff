/*
 * Carries a connection's settings between its session and the registry, and handles the deletion
 * and renaming of its node. LoadSettings wraps LoadSettingsFromKeys and turns its errors into an
 * abort after showing them. The methods share the one registry object, so each path is opened only
 * after the root key has been set for it. For a connection from the machine's list, the current
 * user's key lies on top: it can override AutoConnect or carry a "Deleted" mark that keeps the
 * connection out of the explorer.
 */
#include "app/explorer/NodeServer.h"

#include "app/explorer/ServerRegistryValues.h"
#include "app/core/DeletionQuestion.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "client/CommaText.h"
#include "client/VuskClient.h"
#include "foundation/BrakvelRegistry.h"
#include "foundation/CryptedValue.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Utf8AnsiText.h"
#include "platform/sys/ErrorMessage.h"

namespace {

constexpr int KeyLength = 5;
constexpr std::int16_t ConfirmDeleteCaption = 10113;
constexpr std::int32_t DeleteConnectionText = 99502;

// A connection that is not to be shown; its node goes as a stored node that refuses its number.
class EConnectionAbort : public rtl::EAbort {
public:
    // Only the pointer is kept, so the text has to outlive the exception, as the string literals
    // thrown below do.
    explicit EConnectionAbort(const char* text) : text(text) {}
    const char* what() const noexcept override { return text; }

private:
    const char* text;
};

// The session keeps its keys as 8-bit texts of at most five characters.
QString ShortKey(const QString& text)
{
    // The cut is made on the 8-bit form, so it counts bytes: "ABCDEFG" becomes "ABCDE".
    return rtl::AnsiToString(rtl::StringToAnsi(text).left(KeyLength));
}

} // namespace

void TNodeServer::LoadSettings()
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    // Fetched ahead of the attempt, so that the message in the handler can name the key that
    // failed.
    const QString serverKey = session->GetRegistryPath(session->RegistryRoot, 0);
    try {
        LoadSettingsFromKeys();
    } catch (const rtl::EAbort&) {
        // Aborts pass on without a message, so a connection that is missing or marked as deleted
        // by the user drops out silently.
        throw;
    } catch (const std::exception& error) {
        // Anything else that keeps this connection from loading drops its node alone; the other
        // connections and the program's start go on.
        registry->CloseKey();
        // Both texts go in with a single arg call. Chained calls would take a "%2" inside the key
        // path for a placeholder.
        sys::ShowErrorMessage(QStringLiteral("%1\n%2").arg(serverKey, QString::fromLocal8Bit(error.what())));
        // The user has seen the error by now, so the caller gets the same silent abort as for a
        // missing connection.
        throw rtl::EAbort();
    }
}

void TNodeServer::LoadSettingsFromKeys()
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    TRegistryKeyCloser closer(registry);
    const int root = session->RegistryRoot;
    registry->SetRootKey(RootKeyOfSession(root));
    registry->SetAccess(sys::KEY_READ);
    if (!registry->OpenKeyReadOnly(session->GetRegistryPath(root, 0)))
        throw EConnectionAbort("Server connection not found!");

    // The empty value name stands for the key's default value, which holds the connection's name.
    // When it is missing the name is empty, which is not treated as an error.
    const QString name = rtl::DecodeUtf8AsAnsi(ReadTextValue(*registry, QString()).value_or(QString()));
    session->ServerInfo.ServerName = name;
    session->ServerInfo.ConnectionName = name;
    SetCaption(name);
    session->Hosts = SplitCommaText(ReadTextValue(*registry, QStringLiteral("Host")).value_or(QString()));
    // Port, the three keys and AutoConnect are assigned only when a value is stored, so what the
    // session already holds stays otherwise. ConnectReadOnly differs: without a value it is set to
    // false.
    if (const auto port = ReadIntegerValue(*registry, QStringLiteral("Port")))
        session->Port = static_cast<std::uint16_t>(*port);
    if (const auto key = ReadTextValue(*registry, QStringLiteral("KeyConnect")))
        session->KeyConnect = ShortKey(*key);
    if (const auto key = ReadTextValue(*registry, QStringLiteral("KeyWrite")))
        session->KeyWrite = ShortKey(*key);
    if (const auto key = ReadTextValue(*registry, QStringLiteral("KeyCanWrite")))
        session->KeyCanWrite = ShortKey(*key);
    if (const auto autoConnect = ReadBooleanValue(*registry, QStringLiteral("AutoConnect")))
        session->AutoConnect = *autoConnect;
    session->ConnectReadOnly = ReadBooleanValue(*registry, QStringLiteral("ConnectReadOnly")).value_or(false);
    registry->CloseKey();

    // The credential lies under a path of its own, picked by the second argument. A missing key or
    // a value that is not binary is no error; the session's credential is then left untouched.
    if (registry->OpenKeyReadOnly(session->GetRegistryPath(root, 1)) &&
        registry->GetDataType(QStringLiteral("UserData")) == sys::RegDataType::Binary)
        session->StoredCredential->Read(*registry, QStringLiteral("UserData"));
    registry->CloseKey();

    // A second look, under the current user. An AutoConnect found here wins: on in the machine's
    // key and off in the user's gives off. Without a user key the values read above stand.
    if (root == IVuskSessionHost::RootLocalMachine) {
        registry->SetRootKey(sys::HKEY_CURRENT_USER);
        if (registry->OpenKeyReadOnly(session->GetRegistryPath(IVuskSessionHost::RootCurrentUser, 0))) {
            if (ReadBooleanValue(*registry, QStringLiteral("Deleted")).value_or(false))
                throw EConnectionAbort("LM Server connection deleted by user!");
            if (const auto autoConnect = ReadBooleanValue(*registry, QStringLiteral("AutoConnect")))
                session->AutoConnect = *autoConnect;
        }
        registry->CloseKey();
    }
    session->LoadAutoDefUpdate();
}

void TNodeServer::SaveSettings()
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    const int root = session->RegistryRoot;
    registry->SetRootKey(RootKeyOfSession(root));
    if (!registry->OpenKey(session->GetRegistryPath(root, 0), true))
        return;
    TRegistryKeyCloser closer(registry);
    // Written to the key's default value, where LoadSettingsFromKeys looks for the name.
    WriteRegistryValue(registry, QString(), TOleString{session->ServerInfo.ConnectionName});
    registry->WriteString(QStringLiteral("Host"), JoinCommaText(session->Hosts));
    registry->WriteInteger(QStringLiteral("Port"), session->Port);
    registry->WriteString(QStringLiteral("KeyConnect"), session->KeyConnect.left(KeyLength));
    registry->WriteString(QStringLiteral("KeyWrite"), session->KeyWrite.left(KeyLength));
    registry->WriteString(QStringLiteral("KeyCanWrite"), session->KeyCanWrite.left(KeyLength));
    registry->WriteBool(QStringLiteral("ConnectReadOnly"), session->ConnectReadOnly);
    registry->WriteBool(QStringLiteral("AutoConnect"), session->AutoConnect);
}

void TNodeServer::DeleteSettings(TBaseNode*, bool& allow)
{
    // Refused until the end, so that a declined question leaves both the node and its settings in
    // place.
    allow = false;
    // A connection's settings cannot be brought back: the user confirms, unless a folder that
    // holds it was confirmed already.
    if (!(Tree && Tree->DeleteConfirmed()) &&
        !DeletionConfirmedText(ConfirmDeleteCaption, WithNameInserted(CoreText(DeleteConnectionText), Caption)))
        return;
    // Follows the user's key alone: a failed deletion in the machine's list does not change it,
    // and a user key that does not exist counts as deleted.
    bool deleted = true;
    TBrakvelRegistry* registry = GetSettingsRegistry();
    const bool machineWide = session->RegistryRoot == IVuskSessionHost::RootLocalMachine;
    if (machineWide) {
        registry->SetRootKey(sys::HKEY_LOCAL_MACHINE);
        const QString machineKey = session->GetRegistryPath(IVuskSessionHost::RootLocalMachine, 0);
        if (registry->KeyExists(machineKey))
            registry->DeleteKey(machineKey);
    }
    registry->SetRootKey(sys::HKEY_CURRENT_USER);
    const QString userKey = session->GetRegistryPath(IVuskSessionHost::RootCurrentUser, 0);
    if (registry->KeyExists(userKey))
        deleted = registry->DeleteKey(userKey) && deleted;
    // Without rights to the machine's list the connection still leaves this user's explorer.
    if (deleted && machineWide && registry->OpenKey(userKey, true)) {
        // The user key removed above is made again to carry this one mark. LoadSettingsFromKeys
        // finds it and aborts, so the connection stays away even if its machine key is still
        // there.
        TRegistryKeyCloser closer(registry);
        WriteRegistryValue(registry, QStringLiteral("Deleted"), rtl::Variant(true));
    }
    allow = deleted;
}

void TNodeServer::RenameConnection(TBaseNode*, QString& text)
{
    // An emptied caption falls back to the connection's name, which is then stored like typed
    // text. Only when that is empty too does the old caption return, with nothing written. The
    // text is a reference, so the caller sees the replacement.
    if (text.isEmpty())
        text = session->ServerInfo.ConnectionName;
    if (!text.isEmpty()) {
        TBrakvelRegistry* registry = GetSettingsRegistry();
        const int root = session->RegistryRoot;
        registry->SetRootKey(RootKeyOfSession(root));
        if (registry->OpenKey(session->GetRegistryPath(root, 0), true)) {
            TRegistryKeyCloser closer(registry);
            WriteRegistryValue(registry, QString(), TOleString{text});
        }
    } else {
        text = Caption;
    }
    session->ServerInfo.ServerName = text;
}
