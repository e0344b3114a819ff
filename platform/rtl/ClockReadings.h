#pragma once
#include "platform/rtl/DateTime.h"

#include <optional>

namespace rtl {

// A clock set with its universal reading too, which tells apart the two readings of the hour the
// local clock repeats when summer time ends. `SetClock` with the local reading alone drops it.
void SetClock(Clock local, Clock universal);
// The current universal date-time where the clock tells it: the system clock and a clock set with
// both readings do, a clock set with its local reading alone does not.
std::optional<TDateTime> UniversalNow();
// Whether a clock is set in place of the system's.
bool ClockSet();

} // namespace rtl
