/*
 * Measures a limit as the ticks passed since the last start or restart; expiry is latched, so an
 * expired limit stops reading the ticks, and a duration of 0 expires at once.
 */
#include "apps/strategy/StrategyTimeout.h"

#include <chrono>

std::function<std::int64_t()> TStrategyTimeout::TickSource;

std::int64_t TStrategyTimeout::Ticks()
{
    if (TickSource)
        return TickSource();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TStrategyTimeout::Start(std::int64_t durationMs)
{
    duration = durationMs;
    Restart();
}

void TStrategyTimeout::Restart()
{
    started = Ticks();
    expired = false;
}

bool TStrategyTimeout::Expired()
{
    if (!expired && Ticks() - started >= duration)
        expired = true;
    return expired;
}
