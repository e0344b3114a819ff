/*
 * Carries the connection over a Unix domain socket: opening makes one connect to `PipePath`, and
 * reading, writing and closing go through the shared link helpers.
 */
#include "protocol/ScadaPipeConnection.h"

#include "protocol/ResultCodes.h"

#include <QDir>

QString TScadaPipeConnection::DefaultPipePath()
{
    return QDir::tempPath() + QStringLiteral("/BrakvelVodOdudevSVC");
}

TScadaPipeConnection::TScadaPipeConnection() = default;

TScadaPipeConnection::~TScadaPipeConnection()
{
    // Done here because `Pipe` and this class's overrides are gone once the base destructor runs.
    StopWorker();
}

void TScadaPipeConnection::Open()
{
    if (Pipe.IsOpen())
        return;
    // While this stays 0, a failed connect leaves `LastPipeError` at its earlier value.
    int systemError = 0;
    const int result = Pipe.ConnectUnix(PipePath.toStdString(), ConnectTimeoutMs, WakeFd, &systemError);
    if (result == EC_OK)
        LinkConnected();
    else if (systemError != 0)
        LastPipeError = static_cast<std::uint32_t>(systemError);
}

void TScadaPipeConnection::Close()
{
    CloseLink(Pipe);
}

std::int32_t TScadaPipeConnection::ReadData(std::uint8_t* buffer)
{
    return ReadLink(Pipe, buffer, BufferSize);
}

bool TScadaPipeConnection::WriteData(const std::uint8_t* bytes, std::int32_t length)
{
    return WriteLink(Pipe, bytes, length);
}
