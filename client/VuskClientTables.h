#pragma once
#include "protocol/ScadaConnection.h"

#include <memory>

class TAclsList;
class TChatMessagesList;
class TFormsList;
class TNodesList;
class TSitesList;
class TUsersList;
class TUserGroupsList;

// The table replicas every session keeps from the moment it exists: forms, users, user groups,
// sites, chat messages, access-control entries and nodes. It also answers, for all lists of its
// connection, the legacy write acknowledgements of servers of protocol 140 or lower, and stores
// blobs on such servers.
class TVuskClientTables {
public:
    static constexpr std::uint16_t LegacyProtocol = 140;

    explicit TVuskClientTables(TScadaConnection* connection);
    ~TVuskClientTables();
    TVuskClientTables(const TVuskClientTables&) = delete;
    TVuskClientTables& operator=(const TVuskClientTables&) = delete;

    TScadaConnection* const Connection;
    std::unique_ptr<TAclsList> Acls;
    std::unique_ptr<TChatMessagesList> ChatMessages;
    std::unique_ptr<TFormsList> Forms;
    std::unique_ptr<TNodesList> Nodes;
    std::unique_ptr<TSitesList> Sites;
    std::unique_ptr<TUsersList> Users;
    std::unique_ptr<TUserGroupsList> UserGroups;

    // Stores `content` (from its position on) as blob `blobID` (0: a new blob, whose ID it then
    // receives) on a server of protocol 140 or lower; false for newer servers and when refused.
    bool SaveBlobLegacy(std::uint32_t& blobID, const TScadaStream& content, double timeStamp);

    // ---- legacy answers for the pending table ----
    void OnLegacyDone(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyAccepted(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyRefused(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyIgnored(TScadaConnection* connection, TScadaReply* reply);
    // ---- answers to a blob store ----
    void OnBlobStored(TScadaConnection* connection, TScadaReply* reply);
    void OnBlobRefused(TScadaConnection* connection, TScadaReply* reply);

private:
    static void ConnectionListener(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);
    void RegisterLegacyAnswers();
    // A 16-byte answer that names the pending legacy table.
    static bool IsPendingAnswer(const TScadaReply* reply);

    // The owner of the blob answer handlers, apart from the legacy answers'.
    char blobAnswers = 0;
};
