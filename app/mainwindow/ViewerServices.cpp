#include "app/mainwindow/ViewerServices.h"

#include "app/core/ScadaClientUsersEx.h"
#include "client/VuskClient.h"

namespace {

std::unique_ptr<TScadaClientUsers> MakeUsersClientEx(TVuskClient& session)
{
    return std::make_unique<TScadaClientUsersEx>(&session);
}

} // namespace

TViewerServices::TViewerServices() : previousUsersClient(SetUsersClientFactory(&MakeUsersClientEx)) {}

TViewerServices::~TViewerServices()
{
    SetUsersClientFactory(std::move(previousUsersClient));
}
