#pragma once
class IScadaClientParameters;
class TScadaConnection;

// What the replicas ask of the server session that owns them. The session implements it beside
// being the connection; a plain connection (tests, tools) is no session and gives none.
class IVuskSessionServices {
public:
    virtual ~IVuskSessionServices() = default;

    // The session's parameter groups, one list per CAN terminal; null while it has none.
    virtual IScadaClientParameters* GetParameterClient() = 0;
};

// The session behind a connection, or null when the connection is no session.
IVuskSessionServices* SessionServicesOf(TScadaConnection* connection);
