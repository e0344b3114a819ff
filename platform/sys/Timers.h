#pragma once
#include <cstdint>
#include <functional>

namespace sys {

// Windowless periodic timers on the main thread's event loop. `SetTimer` returns a new id above 0
// (never one that is still live), or 0 when it cannot start a timer: no application object, or a
// call from another thread. The callback runs every interval, also inside nested event loops,
// until `KillTimer`; it may kill its own or other timers and start new ones. Intervals below
// `MinimumInterval` are raised to it. An exception that leaves a callback is shown as an error
// and the timer goes on.
using TimerCallback = std::function<void(std::uint32_t id)>;

constexpr std::uint32_t MinimumInterval = 10;

std::uint32_t SetTimer(std::uint32_t interval, TimerCallback callback);
// True when `id` was a live timer, which then fires no more.
bool KillTimer(std::uint32_t id);

} // namespace sys
