#include "foundation/LivePlacement.h"

#include "platform/rtl/DateTime.h"
#include "platform/sys/TickCount.h"

#include <algorithm>

double TLivePlacement::Place(double received, double last, double wallNow, double lead)
{
    const std::uint32_t tick = sys::GetTickCount();
    if (!running || last > placed) {
        running = true;
        present = std::max(wallNow, last);
    } else {
        // Run on from every reading, so the tick's wrap after 49 days never comes between two.
        present += static_cast<double>(tick - presentTick) / rtl::MSecsPerDay;
    }
    presentTick = tick;
    placed = received > last && received <= present ? received : std::max(last, present - lead);
    return placed;
}
