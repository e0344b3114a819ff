#include "foundation/LivePlacement.h"

#include "platform/rtl/DateTime.h"
#include "platform/sys/TickCount.h"

#include <algorithm>

void TRunningPresent::Start(double time)
{
    running = true;
    present = time;
    presentTick = sys::GetTickCount();
}

double TRunningPresent::Now()
{
    const std::uint32_t tick = sys::GetTickCount();
    present += static_cast<double>(tick - presentTick) / rtl::MSecsPerDay;
    presentTick = tick;
    return present;
}

double TLivePlacement::Place(double received, double last, double wallNow, double lead)
{
    if (!present.Started() || last > placed)
        present.Start(std::max(wallNow, last));
    const double now = present.Now();
    placed = received > last && received <= now ? received : std::max(last, now - lead);
    return placed;
}
