#include "client/SessionUsable.h"

#include "client/VuskClient.h"

namespace {

constexpr std::uint8_t SessionReady = 2;
constexpr std::uint8_t LinkClosed = 3;

} // namespace

bool SessionUsableAtOpen(TVuskClient& session)
{
    return session.IsReady() || session.IsLoading();
}

bool SessionUsableAfter(std::uint8_t code, bool usable)
{
    if (code == SessionReady)
        return true;
    if (code == LinkClosed)
        return false;
    return usable;
}
