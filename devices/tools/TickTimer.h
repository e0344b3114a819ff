#pragma once
#include <cstdint>

// A polling interval on the millisecond tick count: `Check` sets `Expired` once `Interval` has
// passed since `Start` (unsigned 32-bit differences, so a wrap of the tick count does no harm),
// and it stays set until `Restart`. A quiet event loop runs no idle work, so a restart also makes
// sure of a wake-up at the due tick: the loop then runs its idle work once more and the waiting
// poll sees the interval over. Nothing polls in between. A wake-up still armed from an earlier
// start is kept and, when it comes early, armed again for the rest: a timer restarted for every
// bus request then costs no event-loop timer each time. Main thread only.
class TTickTimer {
public:
    explicit TTickTimer(std::uint32_t interval = 0) : Interval(interval) {}
    ~TTickTimer();
    TTickTimer(const TTickTimer&) = delete;
    TTickTimer& operator=(const TTickTimer&) = delete;

    // True once the interval is over.
    bool Check();
    // `Start` := now, `Expired` := false, and a wake-up at the due tick.
    void Restart();
    // Over at once; the wake-up is not needed any more.
    void Force();
    // Milliseconds since `Start`.
    std::uint32_t Age() const;

    std::uint32_t Interval = 0;
    std::uint32_t Start = 0;
    bool Expired = false;

private:
    void Arm(std::uint32_t delay);
    void Disarm();
    void Woken(std::uint32_t id);

    std::uint32_t wakeTimer = 0;
    // The tick the armed wake-up comes at.
    std::uint32_t wakeDue = 0;
};
