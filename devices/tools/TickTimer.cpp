#include "devices/tools/TickTimer.h"

#include "platform/sys/TickCount.h"
#include "platform/sys/Timers.h"

TTickTimer::~TTickTimer()
{
    Disarm();
}

std::uint32_t TTickTimer::Age() const
{
    return sys::GetTickCount() - Start;
}

bool TTickTimer::Check()
{
    if (!Expired && Age() >= Interval) {
        Expired = true;
        Disarm();
    }
    return Expired;
}

void TTickTimer::Restart()
{
    Start = sys::GetTickCount();
    Expired = false;
    // A wake-up that comes no later than the new due tick serves: it arms the rest when it comes.
    const std::uint32_t due = Start + Interval;
    if (wakeTimer != 0 && static_cast<std::int32_t>(due - wakeDue) >= 0)
        return;
    Disarm();
    Arm(Interval);
}

void TTickTimer::Arm(std::uint32_t delay)
{
    wakeDue = sys::GetTickCount() + delay;
    wakeTimer = sys::SetTimer(delay, [this](std::uint32_t id) { Woken(id); });
}

void TTickTimer::Woken(std::uint32_t id)
{
    // The wake-up only has to make the loop turn once: it stops itself at its first call.
    sys::KillTimer(id);
    if (id != wakeTimer)
        return;
    wakeTimer = 0;
    const std::uint32_t age = Age();
    if (!Expired && age < Interval)
        Arm(Interval - age);
}

void TTickTimer::Force()
{
    Expired = true;
    Disarm();
}

void TTickTimer::Disarm()
{
    if (wakeTimer != 0)
        sys::KillTimer(wakeTimer);
    wakeTimer = 0;
}
