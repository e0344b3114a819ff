#pragma once
#include <cstdint>

class IScadaClientParameters;
class TDefParameter;
class TImplScadaGroupItem;
class TParMetaDataList;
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
};

// The session behind a connection, or null when the connection is no session.
IVuskSessionServices* SessionServicesOf(TScadaConnection* connection);
