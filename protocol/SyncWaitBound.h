#pragma once
#include <QTimer>

#include <cstdint>

struct TScadaRequestItem;

// Where a synchronous wait gives up by itself: a grace past the moment its worker would drop the
// request. That moment moves with the request: its time-out as it stands now (a caller may raise
// it while the wait runs) counted from its last start on the link (the worker restarts it once
// when asked to), or from the wait's start while the request is not written yet. So a wait ends
// even when the worker never ends its request, and never ends before the worker has let go.
// Main thread; ticks are the connection's millisecond ticks.
class TSyncWaitBound {
public:
    TSyncWaitBound(std::uint32_t graceMs, std::uint32_t startTick);
    TSyncWaitBound(const TSyncWaitBound&) = delete;
    TSyncWaitBound& operator=(const TSyncWaitBound&) = delete;

    // True once the bound has passed. `request` is the awaited request while the connection still
    // lists it, else null (the bound then stays where it was last seen). Otherwise makes sure the
    // waiting thread is woken when the bound comes.
    bool Passed(const TScadaRequestItem* request, std::uint32_t nowTick);

private:
    std::uint32_t GraceMs;
    std::uint32_t StartTick;
    std::uint32_t TimeoutMs = 0;
    // Armed for the bound last computed; a timer that came a little early is armed again, as the
    // wait would otherwise sleep past its bound.
    QTimer Wake;
    std::uint32_t ArmedStartTick = 0;
    std::uint64_t ArmedLimitMs = 0;
};
