#include "client/DelayedResubscribe.h"

#include "platform/sys/Timers.h"

void TDelayedResubscribe::Schedule(std::function<void()> resubscribe)
{
    Cancel();
    timer = sys::SetTimer(DelayMs, [this, resubscribe = std::move(resubscribe)](std::uint32_t) {
        // Killing the timer may free this callback: keep what it runs first.
        const std::function<void()> run = resubscribe;
        Cancel();
        run();
    });
}

void TDelayedResubscribe::Cancel()
{
    if (timer != 0)
        sys::KillTimer(timer);
    timer = 0;
}
