#pragma once
#include <functional>

class QObject;

// Timers that belong to a window and are named by a number of the window's choosing, as the
// platform's window timers are: starting a timer under an id that is running restarts it with the
// new interval and callback. They run on the main thread's timers (a test clock drives them too)
// and stop when their window is destroyed.
namespace ui {

// False when no timer could be started (no application object, another thread).
bool StartWindowTimer(QObject* window, int id, int intervalMs, std::function<void()> callback);
// True when the timer was running.
bool StopWindowTimer(QObject* window, int id);
void StopWindowTimers(QObject* window);
bool WindowTimerRunning(const QObject* window, int id);

} // namespace ui
