#pragma once
#include <cstdint>

class IScadaClientParameters;
class TDefAlarm;
class TDefApplication;
class TDefParameter;
class TScadaClientLogging;
class TImplScadaGroupItem;
class TParMetaDataList;
class TScadaConnection;
class TVuskClientTables;

// What the replicas ask of the server session that owns them. The session implements it beside
// being the connection; a plain connection (tests, tools) is no session and gives none.
class IVuskSessionServices {
public:
    // An entry of the session's terminal list, or a device on its bus.
    class IDeviceEntry {
    public:
        virtual ~IDeviceEntry() = default;
        // The type word of its device data.
        virtual std::uint16_t DeviceType() const = 0;
        // The device at that bus address, sub-devices included; null when there is none.
        virtual IDeviceEntry* FindByAddress(std::uint16_t address) = 0;
    };

    // Which last-seen time `GetLastSeenTime` gives.
    static constexpr int LastSeenAlarms = 1;
    static constexpr int LastSeenEvents = 2;

    virtual ~IVuskSessionServices() = default;

    // The session's parameter groups, one list per CAN terminal; null while it has none.
    virtual IScadaClientParameters* GetParameterClient() = 0;
    // The session's table set (forms, users, user groups, sites, chat, rights, nodes); null
    // while it has none.
    virtual TVuskClientTables* GetClientTables() = 0;
    // Rights data changed: views evaluate rights again.
    virtual void NotifyAccessChanged() = 0;
    // A chat message arrived (`newID`) or left (`removedID`) for that recipient.
    virtual void UpdateUnreadCounters(std::uint32_t newID, std::uint32_t removedID, std::uint32_t recipientID,
                                      std::uint16_t recipientKind) = 0;

    // The parts the group implementations use; a session without them answers as below.

    // The source id of the core events the session's parts raise.
    virtual std::uint32_t GetConnectionID() { return 0; }
    // The session's parameter metadata table; null while it has none.
    virtual TParMetaDataList* GetParMetaData() { return nullptr; }
    // May the logged-in user write that parameter of that group; with `asked` set a user of
    // level 50 always may. False when either is absent.
    virtual bool CanWritePar(TImplScadaGroupItem* /*group*/, const TDefParameter* /*def*/, bool /*asked*/)
    {
        return false;
    }

    // The parts the alarm texts, the per-form lists and the exports use.

    // May the logged-in user read that parameter of that group. False when either is absent.
    virtual bool CanReadPar(TImplScadaGroupItem* /*group*/, const TDefParameter* /*def*/) { return false; }
    // The terminal list's entry of that CAN terminal; null when it is not listed.
    virtual IDeviceEntry* FindTerminalEntry(std::uint32_t /*terminal*/) { return nullptr; }
    // The terminal list's data word of that terminal; 1 when it is not listed.
    virtual std::uint32_t TerminalDataWord(std::uint32_t /*terminal*/) { return 1; }
    // The alarm definition of `code` for that device and application word, with its
    // application; either may come back null.
    virtual void FindAlarmDefinition(IDeviceEntry* /*device*/, std::uint32_t /*applicationWord*/,
                                     std::uint16_t /*code*/, const TDefAlarm*& alarm, const TDefApplication*& application)
    {
        alarm = nullptr;
        application = nullptr;
    }
    // When the user last looked at that terminal's alarms (`LastSeenAlarms`) or events
    // (`LastSeenEvents`), as a local date-time; 0 when never.
    virtual double GetLastSeenTime(std::uint32_t /*terminal*/, int /*kind*/) { return 0; }
    // The session's logged-data client; null while it has none.
    virtual TScadaClientLogging* GetLoggingClient() { return nullptr; }
};

// The session behind a connection, or null when the connection is no session.
IVuskSessionServices* SessionServicesOf(TScadaConnection* connection);
