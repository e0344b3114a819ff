#pragma once
// First: the connection's headers take names that Qt's keyword macros would replace.
#include "protocol/ScadaTCPConnection.h"

#include "client/VuskSessionHost.h"
#include "client/VuskSessionServices.h"
#include "foundation/SmallLookups.h"

#include <QString>
#include <cstdint>
#include <memory>

class ILoginPanel;
class QSize;
class TConnectionsList;
class TCryptedValue;
class TNamedRefsList;
class TNodeRecord;
class TNotificationList;
class TObjectPerFormRecord;
class TObjectsPerFormList;
class TParDefAppGroupsList;
class TParDefinitionList;
class TParMetaDataList;
class TRemoteGraphicObject;
struct TPictureRecord;
class TScadaClientAlarmsEx;
class TScadaClientLoggingEx;
class TScadaClientParameters;
class TScadaClientUsers;
class TTerminalsList;
class TVuskClientTables;
namespace rtl {
class Variant;
}

// The server session: one per configured server. It is the connection to that server and owns
// everything the rest of the program reads of it: the replicas and clients, the session's own
// server tables, the terminal entries and the logo. It supplies the login's credentials, keeps
// the logged-in user among the users client's entries, and tells the application when it goes
// online, is closed and is destroyed (channel 2, codes 2, 3 and 4, source `ServerID`).
// Main thread only.
class TVuskClient : public TScadaTCPConnection, public IVuskSessionServices, public ISessionDeviceTypes {
public:
    // The level from which a user sees the developer's diagnostics.
    static constexpr std::int32_t DeveloperLevel = 50;
    // Application events.
    static constexpr std::uint8_t ApplicationChannel = 1;
    static constexpr std::uint8_t SessionChannel = 2;
    static constexpr std::uint8_t LanguageChangedCode = 1;
    static constexpr std::uint8_t UserLevelChangedCode = 2;
    static constexpr std::uint8_t LocationChangedCode = 4;
    static constexpr std::uint8_t UserLoggedOffCode = 7;
    static constexpr std::uint8_t DefinitionsChangedCode = 20;
    static constexpr std::uint8_t SessionOnlineCode = 2;
    static constexpr std::uint8_t SessionClosedCode = 3;
    static constexpr std::uint8_t SessionDestroyedCode = 4;

    static constexpr std::int32_t DefaultServerID = 10;
    static constexpr int DefaultPort = 2685;
    static constexpr double DefaultLatitude = 52.02;
    static constexpr double DefaultLongitude = 4.14;
    // Validity of remembered passwords of a user with right 4.
    static constexpr std::uint32_t LongValidityDays = 65530;

    TVuskClient();
    ~TVuskClient() override;

    // ---- owned parts ----
    std::int32_t AutoDefUpdate = 0;
    // The main window's automatic connect starts this session.
    bool AutoConnect = true;
    std::unique_ptr<TScadaClientParameters> ParametersClient;
    std::unique_ptr<TScadaClientAlarmsEx> AlarmsClient;
    std::unique_ptr<TScadaClientLoggingEx> LoggingClient;
    std::unique_ptr<TVuskClientTables> Tables;
    std::unique_ptr<TScadaClientUsers> UsersClient;
    bool SyncBusy = false;
    // A pass asked for during a synchronous wait, to run when it has ended.
    bool SyncQueued = false;
    bool QueuedSyncForced = false;
    double Latitude = DefaultLatitude;
    double Longitude = DefaultLongitude;
    std::unique_ptr<TObjectsPerFormList> ServerSettings;
    int RegistryRoot = IVuskSessionHost::RootLocalMachine;
    std::unique_ptr<TRemoteGraphicObject> Logo;
    std::unique_ptr<TNamedRefsList> NamedRefs;
    std::unique_ptr<TParDefAppGroupsList> ParDefAppGroups;
    std::unique_ptr<TParDefinitionList> ParDefinition;
    std::unique_ptr<TConnectionsList> Connections;
    std::unique_ptr<TParMetaDataList> ParMetaData;
    std::unique_ptr<TTerminalsList> Terminals;
    std::unique_ptr<TCryptedValue> StoredCredential;
    // How long a login waits for the panel; negative: until it closes or the application ends.
    int LoginPanelWaitMs = -1;
    // The last login's password was typed at this station, not a remembered one: only such a
    // login speaks for someone at the station (it may unlock it). Set when the credentials are
    // taken; the users client takes it when the login's user is known.
    bool LoginPasswordTyped = false;
    // A login the new-connection wizard has just proved against this server, enciphered as a
    // remembered password is: the first login takes it instead of asking again, and drops it.
    void CarryProvedLogin(const QString& userName, const QString& fullName, const TCryptedValue& password);

    std::int32_t ServerID() const { return ServerInfo.ServerNodeID; }
    void SetServerID(std::int32_t id) { ServerInfo.ServerNodeID = id; }

    // ---- readiness ----
    bool IsLoading();
    bool IsReady();
    bool IsInaccessible();
    bool IsConnected() override { return IsReady(); }
    bool ServerSupports(int feature) const;

    // ---- login and users ----
    std::int32_t GetEffectiveUserLevel() override;
    int SelectSessionUser() override;
    bool SelectSessionUser(const QString& userName);
    bool HandleUserInfo(std::unique_ptr<TScadaUserInfo> info) override;
    void OnUserEvent(std::uint32_t userID, std::uint8_t flag) override;
    void RemoveSessionUser(const QString& userName);
    bool GetLoginCredentials(QString& userName, QString& fullName, bool tryStored, QString& password) override;
    void ShowLoginPanel(const QString& userName, const QString& fullName);
    void ShowLoginState() override;
    void ShowLoginWaitsForServer(bool waits) override;
    void StoreLoginUser(const QString& fullName) override;
    void StoreCredentials(const QString& userName, const QString& password);
    QString GetUsersStatusText();

    // ---- connection events ----
    void TerminalsLoaded() override;
    void ConnectionClosed() override;
    void CheckOnline() override;
    void FrameContentLost() override;

    void TranslateBuiltInGroupNames(bool force);
    QString GetFailureText(std::int32_t code) const;
    // The words a login band shows for a refusal of the server's login answer.
    QString GetLoginRefusalText(std::int32_t code) const;
    // Accepts the name and changes nothing.
    bool SetServerName(const QString& name);
    // Stores the stream as a blob (servers below protocol 141) and puts it in the cache.
    bool StoreBlob(std::uint32_t& blobID, const QByteArray& content);
    void StoreBlobInCache(std::uint32_t blobID, const QByteArray& content, double stamp);
    // The key of this server's settings below a root (IVuskSessionHost::Root...): the viewer
    // key, "LM" for the per-user key of a server set up for the machine, the server number and,
    // for a form id other than 0, "\Forms\" and the form id.
    QString GetRegistryPath(int root, std::uint32_t formID) const;
    // Brings the server's definition tables up to the local definitions for the application
    // types of the terminals: automatic passes (forced false) send what is newer locally, a
    // forced pass sends everything and deletes what the local definitions lack.
    void SyncDefinitions(bool forced);

    // ---- session services of the replicas ----
    IScadaClientParameters* GetParameterClient() override;
    TVuskClientTables* GetClientTables() override { return Tables.get(); }
    void NotifyAccessChanged() override;
    void UpdateUnreadCounters(std::uint32_t newID, std::uint32_t removedID, std::uint32_t recipientID,
                              std::uint16_t recipientKind) override;
    std::uint32_t GetConnectionID() override { return static_cast<std::uint32_t>(ServerID()); }
    TParMetaDataList* GetParMetaData() override { return ParMetaData.get(); }
    IDeviceEntry* FindTerminalEntry(std::uint32_t terminal) override;
    std::uint32_t TerminalDataWord(std::uint32_t terminal) override;
    TScadaClientLogging* GetLoggingClient() override;

    // ---- parameter access ----
    bool CanReadPar(TImplScadaGroupItem* group, const TDefParameter* def) override;
    bool CanWritePar(TImplScadaGroupItem* group, const TDefParameter* def, bool allowFullLevel) override;
    // The lowest (kind 0) or highest (kind 1) value the session's user may give that parameter
    // of that group: the metadata of the user's level bucket, else the definition's limit.
    double GetParLevelLimit(int kind, TImplScadaGroupItem* group, std::uint16_t index, const TDefParameter* def);
    // A per-level number of the parameter's metadata (kinds of MakeParMetaName) for users of
    // `level`; -1 for a text that is no number, 0 when there is none.
    double GetParMetaFloat(int kind, TImplScadaGroupItem* group, std::uint16_t index, std::uint16_t level,
                           const TDefParameter* def);
    // The definition of alarm `code` that device reported at `location` (segment function in the
    // high word, whose top byte is the source kind; group index word in the low word), with the
    // application it was found under. Both null without a device or a definitions database.
    void FindAlarmDefinition(IDeviceEntry* device, std::uint32_t location, std::uint16_t code, const TDefAlarm*& alarm,
                             const TDefApplication*& application) override;
    // The built-in user group of the level that system node stands for; -1 for other nodes.
    std::int32_t BuiltInGroupOfNode(std::int32_t nodeID) const;

    // ---- node access rights ----
    // Node rights mask bits.
    static constexpr std::uint32_t NodeReadRight = 1;
    static constexpr std::uint32_t NodeWriteRight = 2;
    static constexpr std::uint32_t NodeAclRight = 4;
    // May the session's user exercise `rights` on that explorer node, by the access-control
    // entries of the node and the levels above it up to its system root. The client's reading of
    // the server's rules, from the replicas only.
    bool HasNodeRight(const TNodeRecord* node, std::uint32_t rights);

    // ---- this workstation's settings for this server ----
    // Each helper opens the key GetRegistryPath(root, form id) (and "\" and the sub-key for the
    // sub-key variants), made when missing, for one step; the binary values live under the current
    // user. Keys that do not open read nothing and take nothing.
    bool ReadRegistryValue(std::uint32_t formID, const QString& name, int root, rtl::Variant& value) const;
    bool ReadRegistrySubValue(std::uint32_t formID, const QString& subKey, int root, rtl::Variant& value,
                              const QString& name) const;
    void WriteRegistryValue(std::uint32_t formID, const QString& name, int root, const rtl::Variant& value);
    void WriteRegistrySubValue(std::uint32_t formID, const QString& subKey, int root, const rtl::Variant& value,
                               const QString& name);
    void DeleteRegistryValue(std::uint32_t formID, const QString& name, int root);
    // False when the value is absent or empty.
    bool ReadRegistryBinary(std::uint32_t formID, const QString& name, QByteArray& buffer) const;
    void WriteRegistryBinary(std::uint32_t formID, const QString& name, const QByteArray& buffer);
    // `AutoDefUpdate` from the user's setting; unchanged when there is none.
    void LoadAutoDefUpdate();
    // 1 on and -1 off are kept for the user; 0 (the program default) removes the setting.
    void SetAutoDefUpdate(std::int32_t value);
    // The size the application user's desktop of that form had; false when the user keeps no
    // desktop places, none is kept, or the kept text is no size above 20 by 20.
    bool GetDesktopSize(std::uint32_t formID, QSize& size) const;
    // When the session's user last looked at alarm list `index` (-1: the whole list), stamp 2 or
    // else stamp 1 of the kept value; never before the whole list's stamp nor 2019-01-01.
    double GetLastSeen(std::int32_t index, int which) const;
    double GetLastSeenTime(std::uint32_t terminal, int kind) override;

    // ---- settings of the server installation, shared by every workstation ----
    static constexpr std::uint16_t ServerSettingsObject = 1;
    // The number property of that object of `ServerSettings`; false (value unchanged) when the
    // object or the property is missing; a text that is no number keeps the value.
    bool GetServerSettingFloat(std::uint16_t objectNo, const QString& name, double& value) const;
    // Stores the number on the server (level 10), making the object when it is missing.
    void SetServerSettingFloat(std::uint16_t objectNo, const QString& name, double value);
    void SetLatitude(double value);
    void SetLongitude(double value);
    // The server's logo; fetched (waiting up to `LogoWaitMs`) on the first call that finds its
    // blob named in the settings. Null when there is none.
    const TPictureRecord* GetLogo();
    // Stores the picture as the logo and names it in the settings; false when the session is
    // not ready, restricted, or the server refuses.
    bool SetLogo(const TPictureRecord& picture);
    int LogoWaitMs = 30000;

    // ---- values kept while the program runs, one set per session ----
    bool GetSessionValue(const QString& name, rtl::Variant& value) const;
    // False also when the value is no integer.
    bool GetSessionInt(const QString& name, std::int32_t& value) const;
    void SetSessionValue(const QString& name, const rtl::Variant& value);

    // ---- small services ----
    // One 16-bit register of the terminal behind the group, addressed within the group's
    // segment function; false when the terminal does not answer with success (the word is kept).
    bool ReadDeviceWord(TImplScadaGroupItem* group, std::uint16_t reg, std::uint16_t& value);
    bool WriteDeviceWord(TImplScadaGroupItem* group, std::uint16_t reg, std::uint16_t value);
    // False, with an error popup, for an empty name.
    bool CheckFormName(const QString& name);

    // ---- device types ----
    std::optional<std::uint16_t> FindDeviceType(std::uint32_t terminal, std::uint16_t address) const override;

private:
    static std::uint32_t MakeSessionNumber();
    QString SessionValueName(const QString& name) const;
    // Unique for the process; names the session's values.
    const std::uint32_t SessionNumber = MakeSessionNumber();

    static void OnApplicationEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t argument);
    void OnServerSettingsChanged(TNotificationList* list);
    void OnDefinitionsChanged(TNotificationList* list);
    void OnTerminalsChanged(TNotificationList* list);
    bool StoredPasswordFor(const QString& userName, QString& password);
    // The band's password of a login with "remember me" ticked, kept until the server has
    // answered it: the band's edit is cleared once the login goes out.
    QString passwordToRemember;
    bool TakeProvedLogin(QString& userName, QString& fullName, QString& password);
    std::unique_ptr<TCryptedValue> provedPassword;
    QString provedUser;
    QString provedFullName;
    void RaiseSessionEvent(std::uint8_t code, std::intptr_t argument);
    // Object `objectNo` of `ServerSettings` when the list holds it; with `create` a missing one
    // is made and stored first. Null when there is none or the server did not take it.
    TObjectPerFormRecord* FindServerSettings(std::uint16_t objectNo, bool create);
    // Sends the properties to the server; false when refused.
    bool SendServerSettings(TObjectPerFormRecord& object, const QStringList& lines);
    // "Latitude" or "Longitude": the session's field follows what it sets.
    void SetLocation(const QString& name, double& field, double value);
};
