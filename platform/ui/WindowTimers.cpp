/*
 * Maps each window and its own timer ids to the ids of system timers, in one table shared by all
 * the functions. The first timer of a window also connects to its destroyed signal, which stops
 * what still runs and drops the entry.
 */
#include "platform/ui/WindowTimers.h"

#include "platform/sys/Timers.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <utility>

namespace ui {

namespace {

struct WindowTimers {
    std::map<int, std::uint32_t> running; // window's id -> timer id
    QMetaObject::Connection destroyed;
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other files.
std::map<const QObject*, WindowTimers>& Table()
{
    static std::map<const QObject*, WindowTimers> table;
    return table;
}

} // namespace

bool StartWindowTimer(QObject* window, int id, int intervalMs, std::function<void()> callback)
{
    // The old timer goes first, so a failed start leaves the id not running.
    StopWindowTimer(window, id);
    const std::uint32_t timer = sys::SetTimer(static_cast<std::uint32_t>(intervalMs),
                                              [callback = std::move(callback)](std::uint32_t) { callback(); });
    if (timer == 0)
        return false;
    auto& entry = Table()[window];
    // Connected once per window: the entry outlives its last single timer, and only
    // StopWindowTimers removes it.
    if (!entry.destroyed)
        entry.destroyed = QObject::connect(window, &QObject::destroyed, [window] { StopWindowTimers(window); });
    entry.running[id] = timer;
    return true;
}

bool StopWindowTimer(QObject* window, int id)
{
    auto found = Table().find(window);
    if (found == Table().end())
        return false;
    auto timer = found->second.running.find(id);
    if (timer == found->second.running.end())
        return false;
    sys::KillTimer(timer->second);
    found->second.running.erase(timer);
    return true;
}

void StopWindowTimers(QObject* window)
{
    auto found = Table().find(window);
    if (found == Table().end())
        return;
    for (const auto& [id, timer] : found->second.running)
        sys::KillTimer(timer);
    // Without this, a window that starts timers again would get a second connection beside the old
    // one.
    QObject::disconnect(found->second.destroyed);
    Table().erase(found);
}

bool WindowTimerRunning(const QObject* window, int id)
{
    auto found = Table().find(window);
    return found != Table().end() && found->second.running.count(id) != 0;
}

} // namespace ui
