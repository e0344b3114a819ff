#include "client/VuskClientTables.h"

#include "client/AclsList.h"
#include "client/ChatMessagesList.h"
#include "client/FormsList.h"
#include "client/NodesList.h"
#include "client/SitesList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "protocol/PayloadBytes.h"

#include <QBuffer>

namespace {

template <typename List>
std::unique_ptr<List> Opened(std::unique_ptr<List> list)
{
    list->Open();
    return list;
}

} // namespace

TVuskClientTables::TVuskClientTables(TScadaConnection* connection) : Connection(connection)
{
    Forms = Opened(std::make_unique<TFormsList>(connection));
    Users = Opened(std::make_unique<TUsersList>(connection));
    UserGroups = Opened(std::make_unique<TUserGroupsList>(connection));
    Sites = Opened(std::make_unique<TSitesList>(connection));
    // The chat window opens it with the window it wants.
    ChatMessages = std::make_unique<TChatMessagesList>(connection, UserGroups.get());
    Acls = Opened(std::make_unique<TAclsList>(connection));
    Nodes = Opened(std::make_unique<TNodesList>(connection));
    Connection->AddConnectionListener(&TVuskClientTables::ConnectionListener, this);
}

TVuskClientTables::~TVuskClientTables()
{
    Connection->RemoveConnectionListener(&TVuskClientTables::ConnectionListener, this);
    Connection->UnregisterMessageHandlers(this);
    Connection->UnregisterMessageHandlers(&blobAnswers);
    Acls.reset();
    Forms.reset();
    Nodes.reset();
    Users.reset();
    ChatMessages.reset();
    UserGroups.reset();
    Sites.reset();
}

void TVuskClientTables::ConnectionListener(void* object, TScadaConnection* connection, std::int32_t code,
                                           std::intptr_t)
{
    auto* tables = static_cast<TVuskClientTables*>(object);
    if (connection != tables->Connection)
        return;
    if (code == TScadaConnection::EventTerminalsLoaded) {
        if (connection->GetServerInfo().ProtocolVersion <= LegacyProtocol)
            tables->RegisterLegacyAnswers();
    } else if (code == TScadaConnection::EventLinkClosed) {
        connection->UnregisterMessageHandlers(tables);
    }
}

void TVuskClientTables::RegisterLegacyAnswers()
{
    Connection->UnregisterMessageHandlers(this);
    const auto on = [this](std::uint8_t code, void (TVuskClientTables::*handler)(TScadaConnection*, TScadaReply*)) {
        Connection->RegisterMessageHandler('t', code, TScadaMessageHandler(this, handler), this);
    };
    on(15, &TVuskClientTables::OnLegacyRefused);
    on(7, &TVuskClientTables::OnLegacyIgnored);
    on(14, &TVuskClientTables::OnLegacyAccepted);
    on(13, &TVuskClientTables::OnLegacyRefused);
    on(12, &TVuskClientTables::OnLegacyDone);
    on(42, &TVuskClientTables::OnLegacyAccepted);
    on(43, &TVuskClientTables::OnLegacyRefused);
}

bool TVuskClientTables::IsPendingAnswer(const TScadaReply* reply)
{
    return reply->PayloadLength == 16 && GetU16(reply->Payload.get() + 6) == TScadaConnection::PendingLegacyTable.load();
}

void TVuskClientTables::OnLegacyDone(TScadaConnection*, TScadaReply* reply)
{
    if (!IsPendingAnswer(reply))
        return;
    Connection->LastNewRecordID = GetU32(reply->Payload.get() + 8);
    Connection->AnswerFlag = 1;
}

void TVuskClientTables::OnLegacyAccepted(TScadaConnection*, TScadaReply* reply)
{
    if (IsPendingAnswer(reply))
        Connection->AnswerFlag = 1;
}

void TVuskClientTables::OnLegacyRefused(TScadaConnection*, TScadaReply* reply)
{
    if (IsPendingAnswer(reply))
        Connection->AnswerFlag = 2;
}

void TVuskClientTables::OnLegacyIgnored(TScadaConnection*, TScadaReply*) {}

void TVuskClientTables::OnBlobStored(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength != 16)
        return;
    Connection->LastNewRecordID = GetU32(reply->Payload.get() + 8);
    Connection->AnswerFlag = 1;
}

void TVuskClientTables::OnBlobRefused(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength == 16)
        Connection->AnswerFlag = 2;
}

bool TVuskClientTables::SaveBlobLegacy(std::uint32_t& blobID, const TScadaStream& content, double timeStamp)
{
    if (Connection->GetServerInfo().ProtocolVersion > LegacyProtocol)
        return false;
    const qint64 size = content.size() - content.pos();
    std::vector<std::uint8_t> message = NewPayload('t', 24, 26);
    PutU32(&message[6], blobID);
    PutU32(&message[12], static_cast<std::uint32_t>(size));
    PutF64(&message[16], timeStamp);
    Connection->RegisterMessageHandler('t', 31, TScadaMessageHandler(this, &TVuskClientTables::OnBlobStored),
                                       &blobAnswers);
    Connection->RegisterMessageHandler('t', 30, TScadaMessageHandler(this, &TVuskClientTables::OnBlobRefused),
                                       &blobAnswers);
    Connection->AnswerFlag = 0;
    if (Connection->Send(message.data(), static_cast<std::uint32_t>(message.size()), &content))
        Connection->WaitForAnswer();
    const bool stored = Connection->AnswerFlag.load() == 1;
    if (stored)
        blobID = Connection->LastNewRecordID;
    Connection->UnregisterMessageHandlers(&blobAnswers);
    return stored;
}
