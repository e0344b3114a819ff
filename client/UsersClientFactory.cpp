#include "client/UsersClientFactory.h"

#include "client/VuskClient.h"
#include "protocol/ScadaClientUsers.h"

namespace {
// Installed and used on the main thread, where sessions are made.
TUsersClientFactory installed;
} // namespace

TUsersClientFactory SetUsersClientFactory(TUsersClientFactory factory)
{
    std::swap(installed, factory);
    return factory;
}

std::unique_ptr<TScadaClientUsers> MakeUsersClient(TVuskClient& session)
{
    if (installed)
        return installed(session);
    return std::make_unique<TScadaClientUsers>(&session);
}
