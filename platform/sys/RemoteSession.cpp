/*
 * Answers from a process-wide override when one is set, otherwise from two environment variables,
 * read afresh on each call.
 */
#include "platform/sys/RemoteSession.h"

#include <QtGlobal>

namespace sys {

namespace {
std::optional<bool> setting;
}

bool IsRemoteSession()
{
    if (setting)
        return *setting;
    return !qEnvironmentVariableIsEmpty("SSH_CONNECTION") || !qEnvironmentVariableIsEmpty("XRDP_SESSION");
}

void SetRemoteSessionSetting(std::optional<bool> value)
{
    setting = value;
}

} // namespace sys
