#pragma once
#include <functional>
#include <memory>

class TScadaClientUsers;
class TVuskClient;

// How a session makes its users client. The application installs the users client that gives
// the hooks their work; without one a session gets the base, whose hooks do nothing.
using TUsersClientFactory = std::function<std::unique_ptr<TScadaClientUsers>(TVuskClient& session)>;

// Installs the factory (an empty one restores the base) and returns the one it replaces.
TUsersClientFactory SetUsersClientFactory(TUsersClientFactory factory);
std::unique_ptr<TScadaClientUsers> MakeUsersClient(TVuskClient& session);
