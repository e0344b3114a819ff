/*
 * Sets up one server session, reacts to what happens to it and tears it down. The constructor
 * builds the clients and replica lists around the connection and opens the lists; from then on
 * list notifications, connection callbacks and application events drive the handlers. Readiness is
 * derived on demand from the link, the terminals and the parameter values, and callers such as
 * StoreBlob and the log-off handler depend on it. Changes of definitions, definition groups or
 * terminals all lead to SyncDefinitions. The parts refer back to the session, so the order in
 * which they are made, unregistered and released matters.
 */
#include "client/VuskClient.h"

#include "client/BlobCache.h"
#include "client/ClientCore.h"
#include "client/ConnectionsList.h"
#include "client/NamedRefsList.h"
#include "client/NodesList.h"
#include "client/ObjectsPerFormList.h"
#include "client/ParDefAppGroupsList.h"
#include "client/ParDefinitionList.h"
#include "client/ParMetaDataList.h"
#include "client/RemoteGraphicObject.h"
#include "client/ClientAlarmsEx.h"
#include "client/ClientLoggingEx.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "client/UsersClientFactory.h"
#include "client/UserGroupsList.h"
#include "client/VuskClientCanTerminals.h"
#include "client/VuskClientTables.h"
#include "client/VuskSessionHost.h"
#include "client/WaitTimeoutNotice.h"
#include "foundation/CryptedValue.h"
#include "foundation/VersionText.h"
#include "platform/sys/ErrorMessage.h"
#include "protocol/ScadaClientUsers.h"

#include <QBuffer>
#include <exception>

// Terminals has to exist before ServerSettings opens, because OnServerSettingsChanged uses it
// without a null check. Each handler is registered before its list is opened, so a notification
// raised during Open already reaches it.
TVuskClient::TVuskClient()
{
    CanTerminals = std::make_unique<TVuskClientCanTerminals>(this);
    StoredCredential = std::make_unique<TCryptedValue>();
    Terminals = std::make_unique<TTerminalsList>(this);
    ParametersClient = std::make_unique<TScadaClientParameters>(this);
    ParametersClient->SubscribeValues = true;
    // The server name is read when the popup is shown, not when the callback is set, so a name
    // learned later is the one displayed.
    OnWaitTimedOut = [this](const TTimedOutWait& wait) {
        sys::ShowErrorMessage(WaitTimeoutText(ServerInfo.ServerName, wait));
    };
    OnWaitRefused = [this](const TRefusedWait& wait) {
        sys::ShowErrorMessage(WaitRefusedText(ServerInfo.ServerName, wait));
    };
    AlarmsClient = std::make_unique<TScadaClientAlarmsEx>(this);
    LoggingClient = std::make_unique<TScadaClientLoggingEx>(this);
    Tables = std::make_unique<TVuskClientTables>(this);
    UsersClient = MakeUsersClient(*this);
    Logo = std::make_unique<TRemoteGraphicObject>(this);
    Logo->OwnerID = static_cast<std::uint32_t>(-1);

    ServerSettings = std::make_unique<TObjectsPerFormList>(this, 99);
    ServerSettings->RegisterNotify(TListNotifyMethod(this, &TVuskClient::OnServerSettingsChanged));
    ServerSettings->Open();
    NamedRefs = std::make_unique<TNamedRefsList>(this);
    NamedRefs->Open();
    ParDefAppGroups = std::make_unique<TParDefAppGroupsList>(this);
    ParDefAppGroups->RegisterNotify(TListNotifyMethod(this, &TVuskClient::OnDefinitionsChanged));
    ParDefAppGroups->Open();
    ParDefinition = std::make_unique<TParDefinitionList>(this);
    ParDefinition->RegisterNotify(TListNotifyMethod(this, &TVuskClient::OnDefinitionsChanged));
    ParDefinition->Open();
    Connections = std::make_unique<TConnectionsList>(this);
    Connections->Open();
    ParMetaData = std::make_unique<TParMetaDataList>(this);
    ParMetaData->Open();

    Terminals->RegisterNotify(TListNotifyMethod(this, &TVuskClient::OnTerminalsChanged));
    SetServerID(DefaultServerID);
    Port = DefaultPort;
    // Subscribed last because OnApplicationEvent uses AlarmsClient and UsersClient unchecked. The
    // pointer passed here comes back as the handler's data and is also the key the destructor
    // unsubscribes with.
    if (IClientCore* core = ClientCore())
        core->SubscribeEvent(ApplicationChannel, &TVuskClient::OnApplicationEvent, this);
}

TVuskClient::~TVuskClient()
{
    // The worker stops and the application events end before any part is released, so neither
    // finds a half-dismantled session.
    StopWorker();
    if (IClientCore* core = ClientCore())
        core->UnsubscribeEvents(this);
    // Both announcements go out while every part still exists, so a listener can still read the
    // session when it is told.
    NotifyConnectionListeners(EventSessionEnding, 0);
    RaiseSessionEvent(SessionDestroyedCode, 0);
    Terminals->DropObservers(); // the table lists drop theirs on the connection event
    Logo.reset();
    // Each pair of object and method must match the one registered in the constructor, and the
    // lists must still be alive, hence before the resets.
    ServerSettings->UnregisterNotify(TListNotifyMethod(this, &TVuskClient::OnServerSettingsChanged));
    Terminals->UnregisterNotify(TListNotifyMethod(this, &TVuskClient::OnTerminalsChanged));
    ParDefAppGroups->UnregisterNotify(TListNotifyMethod(this, &TVuskClient::OnDefinitionsChanged));
    ParDefinition->UnregisterNotify(TListNotifyMethod(this, &TVuskClient::OnDefinitionsChanged));
    // The explicit resets fix the release order. Left to member destruction, which runs in reverse
    // order of declaration, Terminals would go before Tables, LoggingClient and AlarmsClient.
    AlarmsClient.reset();
    LoggingClient.reset();
    Tables.reset();
    Terminals.reset();
    ParametersClient.reset();
    UsersClient.reset();
    ServerSettings.reset();
    NamedRefs.reset();
    ParDefAppGroups.reset();
    ParDefinition.reset();
    ParMetaData.reset();
    Connections.reset();
    CanTerminals.reset();
    // The panel is shared: another session may still wait in it.
    if (IVuskSessionHost* host = VuskSessionHost()) {
        ILoginPanel* panel = host->LoginPanel(false);
        if (panel) {
            panel->RemoveNeedsLogin(this);
            if (!panel->HasWaiting())
                host->FreeLoginPanel();
        }
    }
}

void TVuskClient::RaiseSessionEvent(std::uint8_t code, std::intptr_t argument)
{
    NotifyClientEvent(static_cast<std::uint32_t>(ServerID()), SessionChannel, code, argument);
}

// ---- readiness ----

bool TVuskClient::IsReady()
{
    // The base is named explicitly because this class's IsConnected returns IsReady; an
    // unqualified call would recurse without end.
    if (!TScadaConnection::IsConnected() || !Terminals || !Terminals->Valid)
        return false;
    // Protocol 141 counts as ready once the terminals are valid, without waiting for parameter
    // values.
    return (ParametersClient && ParametersClient->ValuesReceived) || ServerInfo.ProtocolVersion == 141;
}

bool TVuskClient::IsLoading()
{
    // A link that is up but still lacks terminals or values counts as loading; the login state
    // matters only while the link is down.
    if (TScadaConnection::IsConnected())
        return !IsReady();
    // Connecting: the link is being opened or the login runs.
    const std::int32_t state = LoginState.load();
    return state == StateWaitingForServer || state == StateLoggingIn;
}

bool TVuskClient::IsInaccessible()
{
    if (!IsReady())
        return true;
    // On a server that requires no login, a ready session is accessible even with Session null.
    return ServerInfo.LoginRequired && !Session;
}

bool TVuskClient::ServerSupports(int feature) const
{
    const std::uint16_t protocol = ServerInfo.ProtocolVersion;
    switch (feature) {
    case 1:
    case 2:
    case 3:
    case 4:
        return protocol > 145;
    case 5:
        // The high word of ServerVersion is compared with 146 and the low word must be at least
        // 18: 0x00920012 (146 and 18) passes, 0x00920011 (146 and 17) does not. Protocol 147 and
        // up passes regardless.
        return protocol > 146 || ((ServerInfo.ServerVersion >> 16) == 146 && (ServerInfo.ServerVersion & 0xFFFF) > 17);
    default:
        return Supports(feature);
    }
}

// ---- connection events ----

void TVuskClient::TerminalsLoaded()
{
    TScadaConnection::TerminalsLoaded();
    if (AlarmsClient)
        AlarmsClient->Activate();
}

// During a reconnect the base's handling is skipped too, and the close event carries 1 instead of
// 0 so listeners can tell the two cases apart.
void TVuskClient::ConnectionClosed()
{
    // The base's reconnect step calls this while it is logging in again: the users stay.
    const bool reconnecting = LoggingIn;
    if (!reconnecting) {
        TScadaConnection::ConnectionClosed();
        if (UsersClient) {
            UsersClient->ClearSessions(true);
            UsersClient->ClearLoggedInUsers();
        }
        // Cleared together with the users client's entries; otherwise IsInaccessible would still
        // see a logged-in user after the close.
        Session = nullptr;
    }
    RaiseSessionEvent(SessionClosedCode, reconnecting ? 1 : 0);
}

void TVuskClient::CheckOnline()
{
    // Stricter than IsReady: the nodes must be loaded as well, and protocol 141 gets no exemption
    // from waiting for the values.
    if (!TScadaConnection::IsConnected() || !Terminals || !Terminals->Valid || !ParametersClient ||
        !ParametersClient->ValuesReceived || !Tables || !Tables->Nodes || !Tables->Nodes->Loaded)
        return;
    // Done before the event, so listeners that read the groups on going online find the empty
    // names already filled.
    TranslateBuiltInGroupNames(false);
    RaiseSessionEvent(SessionOnlineCode, 0);
}

void TVuskClient::FrameContentLost()
{
    if (ParametersClient)
        ParametersClient->DoubtValues();
}

// Without force only empty names are filled, so existing ones survive; with force, as after a
// language change, every built-in group that has a caption text is renamed.
void TVuskClient::TranslateBuiltInGroupNames(bool force)
{
    if (!Tables || !Tables->UserGroups)
        return;
    TUserGroupsList& groups = *Tables->UserGroups;
    for (int i = 0; i < groups.Count(); ++i) {
        auto* group = static_cast<TUserGroupRecord*>(groups.RecordAt(i));
        if (!group->BuiltIn || group->CaptionTextID == 0 || !(force || group->Name.isEmpty()))
            continue;
        QString name = ClientText(static_cast<std::int32_t>(group->CaptionTextID));
        const int at = name.indexOf(QLatin1String("%s1"));
        // Only the first placeholder is replaced, and 3 is its length: "Level %s1" with the
        // argument text "10" becomes "Level 10".
        if (at >= 0)
            name.replace(at, 3, ClientText(static_cast<std::int32_t>(group->ArgumentTextID)));
        group->Name = name;
    }
}

// ---- application events and observers ----

void TVuskClient::OnApplicationEvent(void* data, std::uint32_t, std::uint8_t, std::uint8_t code,
                                     std::intptr_t argument)
{
    auto* session = static_cast<TVuskClient*>(data);
    switch (code) {
    case LanguageChangedCode:
        session->AlarmsClient->RefreshTexts();
        session->TranslateBuiltInGroupNames(true);
        break;
    case UserLoggedOffCode: {
        // For this code the argument is a pointer to the user name and may be null; then no user
        // is removed, but the check below still runs.
        const auto* userName = reinterpret_cast<const QString*>(argument);
        if (userName)
            session->RemoveSessionUser(*userName);
        // Tested after the removal, so the last user's log-off closes the link. Where the server
        // requires a login, the connection is left open here.
        if (session->UsersClient->Sessions.empty() && session->IsReady() && !session->ServerInfo.LoginRequired) {
            session->SetOnline(false);
            session->Close();
        }
        break;
    }
    case DefinitionsChangedCode:
        // A failed pass is shown; the alarm texts follow the local definitions all the same.
        try {
            session->SyncDefinitions(false);
        } catch (const std::exception& error) {
            sys::ShowErrorMessage(QString::fromUtf8(error.what()));
        }
        session->AlarmsClient->RefreshTexts();
        break;
    default:
        break;
    }
}

// A missing property leaves its field as it was, so the comparison sees no change. If only another
// setting changed, 52.02 and 4.14 stay equal to their old values and no location event is sent.
void TVuskClient::OnServerSettingsChanged(TNotificationList*)
{
    Terminals->LoadDeviceDataBlobID();
    const double oldLongitude = Longitude;
    const double oldLatitude = Latitude;
    GetServerSettingFloat(ServerSettingsObject, QStringLiteral("Longitude"), Longitude);
    GetServerSettingFloat(ServerSettingsObject, QStringLiteral("Latitude"), Latitude);
    if (Longitude != oldLongitude || Latitude != oldLatitude)
        NotifyClientEvent(static_cast<std::uint32_t>(ServerID()), ApplicationChannel, LocationChangedCode, 0);
}

void TVuskClient::OnDefinitionsChanged(TNotificationList*)
{
    SyncDefinitions(false);
}

void TVuskClient::OnTerminalsChanged(TNotificationList*)
{
    // Binding comes first because the synchronization works from the application types of the
    // terminals.
    Terminals->BindChangedTerminals();
    SyncDefinitions(false);
}

// ---- texts ----

namespace {

// The failure codes with words of their own; every other code is told by the fallback and its number.
std::int32_t FailureTextID(std::int32_t code)
{
    struct TFailureText {
        std::int32_t code;
        std::int32_t textID;
    };
    static constexpr TFailureText texts[] = {{80, 15414}, {100, 155}, {101, 156}, {103, 907}, {126, 900},
                                             {500, 905},  {501, 904}, {502, 1100}, {503, 908}, {504, 906},
                                             {600, 8701}, {601, 8702}, {602, 8703}, {603, 8704}, {604, 8706},
                                             {605, 129000}, {606, 8707}, {607, 8708}, {608, 8709}, {609, 8710}};
    for (const TFailureText& entry : texts)
        if (entry.code == code)
            return entry.textID;
    // Zero means "no entry", so no row of the table may use 0 as its text ID.
    return 0;
}

} // namespace

// A code without an entry, say 999, gives text 901 followed by " (999)". Code 126 also has its
// "%a" replaced by the server's protocol version, if the text contains that placeholder.
QString TVuskClient::GetFailureText(std::int32_t code) const
{
    const std::int32_t textID = FailureTextID(code);
    if (textID == 0)
        return ClientText(901) + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')');
    QString text = ClientText(textID);
    if (code == 126) {
        const int at = text.indexOf(QLatin1String("%a"));
        if (at >= 0)
            text.replace(at, 2, FormatVersionText(ServerInfo.PackedProtocol()));
    }
    return text;
}

// Code 999 gives text 28802 with "%d" replaced by 999, while 501 has an entry and gets the same
// words as any other failure, text 904.
QString TVuskClient::GetLoginRefusalText(std::int32_t code) const
{
    // The link is up and answered: "cannot connect", the fallback of other failures, would mislead.
    if (FailureTextID(code) == 0)
        return ClientText(28802).replace(QLatin1String("%d"), QString::number(code));
    return GetFailureText(code);
}

// For the current-user root, a session registered for the machine, server 10 and form 7, the
// result is the viewer path plus "\LM10\Forms\7". The "LM" keeps these keys apart from those of a
// server 10 set up per user. Without a host the path starts at the backslash.
QString TVuskClient::GetRegistryPath(int root, std::uint32_t formID) const
{
    IVuskSessionHost* host = VuskSessionHost();
    QString path = (host ? host->ViewerKeyPath(root) : QString()) + QLatin1Char('\\');
    if (root == IVuskSessionHost::RootCurrentUser && RegistryRoot == IVuskSessionHost::RootLocalMachine)
        path += QLatin1String("LM");
    path += QString::number(static_cast<std::uint16_t>(ServerID()));
    if (formID != 0)
        path += QLatin1String("\\Forms\\") + QString::number(formID);
    return path;
}

bool TVuskClient::SetServerName(const QString&)
{
    return false;
}

// ---- session services ----

IScadaClientParameters* TVuskClient::GetParameterClient()
{
    return ParametersClient.get();
}

void TVuskClient::NotifyAccessChanged()
{
    NotifyClientEvent(static_cast<std::uint32_t>(ServerID()), ApplicationChannel, 11, 0);
}

IVuskSessionServices::IDeviceEntry* TVuskClient::FindTerminalEntry(std::uint32_t terminal)
{
    // The destructor resets Terminals before ParametersClient and UsersClient, so a lookup made
    // while those are released gets null instead of reaching a dead list.
    return Terminals ? Terminals->FindByID(terminal) : nullptr;
}

std::uint32_t TVuskClient::TerminalDataWord(std::uint32_t terminal)
{
    return Terminals ? Terminals->GetTerminalSiteID(terminal) : 1;
}

TScadaClientLogging* TVuskClient::GetLoggingClient()
{
    return LoggingClient.get();
}

std::optional<std::uint16_t> TVuskClient::FindDeviceType(std::uint32_t terminal, std::uint16_t address) const
{
    return Terminals ? Terminals->FindDeviceType(terminal, address) : std::nullopt;
}

// ---- blobs ----

bool TVuskClient::StoreBlob(std::uint32_t& blobID, const QByteArray& content)
{
    if (!IsReady() || !Tables)
        return false;
    // One stamp serves both the server and the cache, so the two copies carry the same time.
    const double stamp = rtl::Now();
    QBuffer stream;
    stream.setData(content);
    stream.open(QIODevice::ReadOnly);
    // The ID goes in by reference, and the cache entry is filed under whatever value it holds
    // afterwards. On failure the cache stays untouched.
    if (!Tables->SaveBlobLegacy(blobID, stream, stamp))
        return false;
    StoreBlobInCache(blobID, content, stamp);
    return true;
}

void TVuskClient::StoreBlobInCache(std::uint32_t blobID, const QByteArray& content, double stamp)
{
    blobcache::Write(ServerID(), blobID, stamp, static_cast<std::uint32_t>(content.size()), content);
}
