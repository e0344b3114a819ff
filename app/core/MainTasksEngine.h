#pragma once
#include "platform/rtl/Method.h"

#include <vector>

// One step of idle-time work; a task that still has work clears `done`.
using TMainTaskEvent = rtl::TMethod<void(bool& done)>;

// The application's idle handler: runs the registered tasks one per idle call, in turn, in the
// order of registration; the call after the last task only starts the next cycle.
class TMainTasksEngine {
public:
    // Becomes the application's idle handler (replacing any other).
    TMainTasksEngine();
    // Removes itself as the idle handler.
    ~TMainTasksEngine();
    TMainTasksEngine(const TMainTasksEngine&) = delete;
    TMainTasksEngine& operator=(const TMainTasksEngine&) = delete;

    // Nothing when the same (object, method) is registered already.
    void Add(const TMainTaskEvent& event);
    // Removes the first registration of (object, method); nothing when there is none.
    void Remove(const TMainTaskEvent& event);
    int Count() const { return static_cast<int>(tasks.size()); }
    int NextIndex() const { return nextIndex; }

    // One idle call: runs the task at the next index, or starts the cycle again. A task that
    // raises is dropped for good.
    void ApplicationIdle(bool& done);

private:
    std::vector<TMainTaskEvent> tasks;
    int nextIndex = 0;
};
