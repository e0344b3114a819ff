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

void TRunningPresent::Reach(double time)
{
    if (!running || time > Now())
        Start(time);
}

double TLivePlacement::Place(double received, double last, double wallNow, double lead)
{
    if (!present.Started() || last > placed)
        present.Start(std::max(wallNow, last));
    placed = PlaceAgainst(received, last, present.Now(), lead);
    return placed;
}

double TLivePlacement::PlaceAgainst(double received, double last, double present, double lead)
{
    return received > last && received <= present ? received : std::max(last, present - lead);
}
