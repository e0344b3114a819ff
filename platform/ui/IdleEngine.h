#pragma once
#include <functional>

namespace ui {

// The application's idle event: the handler runs each time the main thread's event loop (the
// main loop or a nested wait) has nothing left to do and is about to sleep. A handler that
// clears `done` is called again as soon as the queue is empty, instead of after the next event.
using IdleHandler = std::function<void(bool& done)>;

// Installs the one idle handler (an empty one removes it) and returns the one it replaces.
IdleHandler SetIdleHandler(IdleHandler handler);

} // namespace ui
