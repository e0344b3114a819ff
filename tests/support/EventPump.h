#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Runs the event loop until `done` holds or `limitMs` has passed; returns whether `done` holds.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 2000)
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

// Runs the event loop for `ms` milliseconds.
inline void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}
