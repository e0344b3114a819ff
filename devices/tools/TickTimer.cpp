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
    Disarm();
    Start = sys::GetTickCount();
    Expired = false;
    // The wake-up only has to make the loop turn once: it stops itself at its first call.
    wakeTimer = sys::SetTimer(Interval, [this](std::uint32_t id) {
        sys::KillTimer(id);
        if (id == wakeTimer)
            wakeTimer = 0;
    });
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
