#include "platform/sys/Beep.h"

#include <mutex>

namespace sys {

namespace {
std::mutex hookGuard;
BeepHook& CurrentHook()
{
    static BeepHook hook;
    return hook;
}
} // namespace

void Beep(unsigned frequency, unsigned durationMs)
{
    BeepHook hook;
    {
        std::lock_guard lock(hookGuard);
        hook = CurrentHook();
    }
    if (hook)
        hook(frequency, durationMs);
}

BeepHook SetBeepHook(BeepHook hook)
{
    std::lock_guard lock(hookGuard);
    std::swap(CurrentHook(), hook);
    return hook;
}

} // namespace sys
