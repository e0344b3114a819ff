#include "client/SessionUsable.h"

#include "client/ClientCore.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"

namespace {

constexpr std::uint8_t SessionReady = 2;
constexpr std::uint8_t LinkClosed = 3;

bool ValuesUnsure(const TVuskClient& session)
{
    return session.ParametersClient && session.ParametersClient->ValuesUnsure;
}

} // namespace

bool SessionUsableAtOpen(TVuskClient& session)
{
    return (session.IsReady() || session.IsLoading()) && !ValuesUnsure(session);
}

bool SessionUsableAfter(TVuskClient& session, std::uint8_t code, bool usable)
{
    switch (code) {
    case SessionReady:
        return !ValuesUnsure(session);
    case LinkClosed:
    case IClientCore::ValuesUnsureCode:
        return false;
    case IClientCore::ValuesProvenCode:
        return SessionUsableAtOpen(session);
    default:
        return usable;
    }
}

bool ChangesSessionUsable(std::uint8_t code)
{
    return code == SessionReady || code == LinkClosed || code == IClientCore::ValuesUnsureCode ||
           code == IClientCore::ValuesProvenCode;
}
