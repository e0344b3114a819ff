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
    // A copy: the task may add or remove tasks while it runs. The turn passes on before the task
    // runs, so a task that opens a modal loop leaves the others their turns inside it.
    const int index = nextIndex++;
    const TMainTaskEvent task = tasks[static_cast<std::size_t>(index)];
    try {
        task(done);
    } catch (...) {
        if (index < Count() && tasks[static_cast<std::size_t>(index)] == task) {
            tasks.erase(tasks.begin() + index);
            if (nextIndex > index)
                --nextIndex;
        }
    }
}
