#include "client/VuskSessionHost.h"

#include <QByteArray>

namespace {
IVuskSessionHost* installedHost = nullptr;
}

IVuskSessionHost* VuskSessionHost()
{
    return installedHost;
}

void SetVuskSessionHost(IVuskSessionHost* host)
{
    installedHost = host;
}

QByteArray IVuskSessionHost::ReadRegistryBinary(int, const QString&, const QString&)
{
    return {};
}
