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

// Waits for what the program under test must do: the limit is at least 15 seconds, since a
// loaded two-core machine running several test programs can take seconds for what comes at once
// on a quiet one, and a generous limit costs nothing when `done` comes soon.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 15000)
{
    return PumpFor(done, std::max(limitMs, 15000));
}

// Runs the event loop for `ms` milliseconds.
inline void PumpFor(int ms)
{
    PumpFor([] { return false; }, ms);
}
