#include "app/core/MainTasksEngine.h"

#include "platform/ui/IdleEngine.h"

#include <algorithm>

TMainTasksEngine::TMainTasksEngine()
{
    ui::SetIdleHandler([this](bool& done) { ApplicationIdle(done); });
}

TMainTasksEngine::~TMainTasksEngine()
{
    ui::SetIdleHandler({});
}

void TMainTasksEngine::Add(const TMainTaskEvent& event)
{
    if (std::find(tasks.begin(), tasks.end(), event) == tasks.end())
        tasks.push_back(event);
}

void TMainTasksEngine::Remove(const TMainTaskEvent& event)
{
    const auto it = std::find(tasks.begin(), tasks.end(), event);
    if (it != tasks.end())
        tasks.erase(it);
}

void TMainTasksEngine::ApplicationIdle(bool& done)
{
    done = true;
    if (nextIndex >= Count()) {
        nextIndex = 0;
        return;
    }
    // A copy: the task may add or remove tasks while it runs.
    const TMainTaskEvent task = tasks[nextIndex];
    try {
        task(done);
        ++nextIndex;
    } catch (...) {
        const auto it = tasks.begin() + nextIndex;
        if (it < tasks.end() && *it == task)
            tasks.erase(it);
    }
}
