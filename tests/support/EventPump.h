#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>

// Runs the event loop until `done` holds or `limitMs` has passed; returns whether `done` holds.
inline bool PumpFor(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The least time a wait for the program is given: a loaded two-core machine running several test
// programs can take seconds for what comes at once on a quiet one, and a Debug build under
// AddressSanitizer or ThreadSanitizer runs about ten times slower still.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int LeastWaitMs = 60000;
#else
inline constexpr int LeastWaitMs = 15000;
#endif

// Waits for what the program under test must do, at least `LeastWaitMs`: a generous limit costs
// nothing when `done` comes soon.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = LeastWaitMs)
{
    return PumpFor(done, std::max(limitMs, LeastWaitMs));
}

// Runs the event loop for `ms` milliseconds.
inline void PumpFor(int ms)
{
    PumpFor([] { return false; }, ms);
}
