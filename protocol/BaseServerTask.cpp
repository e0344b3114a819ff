#include "protocol/BaseServerTask.h"

#include "protocol/ScadaConnection.h"

TServerTasksList& ServerTasksList()
{
    static TServerTasksList list;
    return list;
}

TBaseServerTask::TBaseServerTask(TScadaConnection* connection) : Connection(connection)
{
    ServerTasksList().Add(this);
}

TBaseServerTask::~TBaseServerTask()
{
    ServerTasksList().Remove(this);
    Connection->UnregisterTask(TScadaMessageHandler(this, &TBaseServerTask::DispatchMessage));
}

bool TBaseServerTask::Start()
{
    if (!Connection->IsConnected())
        return false;
    SubscriptionHandle = static_cast<std::uint32_t>(
        Connection->RegisterTask(TScadaMessageHandler(this, &TBaseServerTask::DispatchMessage)));
    return SubscriptionHandle != 0 && Run();
}

void TBaseServerTask::DispatchMessage(TScadaConnection* connection, TScadaReply* message)
{
    if (connection == Connection)
        HandleMessage(message);
}
