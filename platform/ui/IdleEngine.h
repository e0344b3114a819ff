#pragma once
#include <functional>

namespace ui {

// The application's idle event: the handler runs each time the main thread's event loop (the
// main loop or a nested wait) has nothing left to do and is about to sleep. A handler that
// clears `done` is called again as soon as the queue is empty, instead of after the next event.
using IdleHandler = std::function<void(bool& done)>;

// Installs the one idle handler (an empty one removes it) and returns the one it replaces.
IdleHandler SetIdleHandler(IdleHandler handler);

// Controls that refresh their state at idle time, as actions do: each registered update runs at
// every idle call, before the idle handler. A client registers once (again replaces its update).
void AddIdleActionClient(const void* client, std::function<void()> update);
void RemoveIdleActionClient(const void* client);

} // namespace ui
