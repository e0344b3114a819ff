#pragma once
#include <cstdint>

// A present that the station's clock being set back or ahead does not move: it starts from a
// given time and runs on by the monotonic clock. A date-time in universal time.
class TRunningPresent {
public:
    void Start(double time);
    bool Started() const { return running; }
    // The present now; it runs on from every reading, so the tick's wrap after 49 days never
    // comes between two.
    double Now();
    // Moves the present on to `time` when that lies later (or the present has not started).
    void Reach(double time);

private:
    bool running = false;
    double present = 0; // the present at `presentTick`
    std::uint32_t presentTick = 0;
};

// Where a line drawn against time places the values it receives while it runs. A value's own
// time is the station's wall clock at its receipt, and that clock may be set back or ahead at any
// moment: a line placed by it would fold back into its own history or run on past the present.
// So the line keeps a present of its own, started from the wall clock (or its last point, when
// that lies later) and run on by the monotonic clock; a value's own time is taken only where it
// lies after the line's last point and not after that present. All times are date-times in
// universal time.
class TLivePlacement {
public:
    // The place of a value received at `received` on a line whose last point lies at `last` (a
    // line without points passes a `last` below every time), `wallNow` being the wall clock's
    // present; `lead` moves a value placed at the present that much before it, never before the
    // last point. The line's present starts anew when its last point lies after the last place
    // handed out (its points were requested again and reach further).
    double Place(double received, double last, double wallNow, double lead = 0);
    // The same place against a present kept elsewhere.
    static double PlaceAgainst(double received, double last, double present, double lead = 0);

private:
    TRunningPresent present;
    double placed = 0; // the last place handed out
};
