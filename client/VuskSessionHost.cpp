#include "client/VuskSessionHost.h"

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
