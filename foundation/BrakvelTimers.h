#pragma once
#include "foundation/OrderedIDList.h"

#include <cstdint>

// Called with the timer's ID, the caller's value and the caller's flags.
using TTimerCallback = rtl::TMethod<void(std::int32_t timerID, std::int32_t value, std::int32_t flags)>;

// One running timer; its `ID` is the platform's timer id.
class TTimerItem : public TBaseListItem {
public:
    std::int32_t Flags = 0;
    std::int32_t Value = 0;
    TTimerCallback Callback;
};

// Periodic callback timers without a window, all in one process-wide list ordered by timer ID.
// At most one timer runs per (value, callback); the callbacks run in the main thread's event loop,
// also in nested loops, and may stop or start timers. The list is made by the first operation
// that needs it and lives until the program ends.
class TBrakvelTimers : public TOrderedIDList {
public:
    // Replaces a running timer of the same value and callback; returns the new timer ID, or 0 when
    // the platform refused (nothing is recorded then).
    static std::int32_t StartTimer(std::uint32_t interval, std::int32_t value, std::int32_t flags,
                                   const TTimerCallback& callback);
    // True when the timer was in the list and the platform confirmed the stop.
    static bool StopTimerByID(std::int32_t id);
    static bool StopTimer(std::int32_t value, const TTimerCallback& callback);
    // Stops every timer of this callback (code and object), whatever its value.
    static void StopTimers(const TTimerCallback& callback);
    static TTimerItem* FindTimer(std::int32_t value, const TTimerCallback& callback);

    // The process-wide list, or null while no operation has needed it yet.
    static TBrakvelTimers* Timers();

private:
    static TBrakvelTimers& List();
    static void TimerProc(std::uint32_t id);
};
