#pragma once
#include <cstdint>

class IScadaClientParameters;
class TScadaConnection;
class TVuskClientTables;

// What the replicas ask of the server session that owns them. The session implements it beside
// being the connection; a plain connection (tests, tools) is no session and gives none.
class IVuskSessionServices {
public:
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
};

// The session behind a connection, or null when the connection is no session.
IVuskSessionServices* SessionServicesOf(TScadaConnection* connection);
