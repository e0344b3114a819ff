#include "protocol/SyncWaitBound.h"

#include "protocol/ScadaRequestItem.h"

#include <algorithm>
#include <limits>

TSyncWaitBound::TSyncWaitBound(std::uint32_t graceMs, std::uint32_t startTick)
    : GraceMs(graceMs), StartTick(startTick)
{
    // Its firing only wakes the wait, which then looks again.
    Wake.setSingleShot(true);
    Wake.setTimerType(Qt::PreciseTimer);
}

bool TSyncWaitBound::Passed(const TScadaRequestItem* request, std::uint32_t nowTick)
{
    if (request) {
        TimeoutMs = request->TimeoutMs.load();
        if (request->Written.load(std::memory_order_acquire))
            StartTick = request->SentTick.load();
    }
    const std::uint64_t limitMs = std::uint64_t(TimeoutMs) + GraceMs;
    // The worker stamps the send on its own thread: a tick read here just before it may lie a
    // little before the start, which is no wait at all, not one that wrapped round.
    const std::int32_t sinceStart = static_cast<std::int32_t>(nowTick - StartTick);
    const std::uint32_t waitedMs = sinceStart > 0 ? static_cast<std::uint32_t>(sinceStart) : 0;
    if (waitedMs >= limitMs)
        return true;
    if (!Wake.isActive() || ArmedStartTick != StartTick || ArmedLimitMs != limitMs) {
        ArmedStartTick = StartTick;
        ArmedLimitMs = limitMs;
        Wake.start(static_cast<int>(std::min<std::uint64_t>(limitMs - waitedMs, std::numeric_limits<int>::max())));
    }
    return false;
}
