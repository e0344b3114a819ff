#include "platform/sys/Timers.h"

#include "platform/sys/ErrorMessage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <map>

namespace sys {

namespace {

struct LiveTimer {
    // The timer is a child of the application object, so it never outlives the event loop it
    // belongs to; the guard then reads null.
    QPointer<QTimer> timer;
    TimerCallback callback;
};

// Main thread only, like the timers themselves.
std::map<std::uint32_t, LiveTimer> live;
std::uint32_t lastId = 0;

bool OnMainThread()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

std::uint32_t NextFreeId()
{
    // Ids stay within the positive signed 32-bit range, where their holders keep them.
    do {
        lastId = lastId >= static_cast<std::uint32_t>(INT_MAX) ? 1 : lastId + 1;
    } while (live.count(lastId));
    return lastId;
}

void Fire(std::uint32_t id)
{
    const auto found = live.find(id);
    if (found == live.end())
        return;
    // The callback may kill this timer, which destroys the stored copy.
    const TimerCallback callback = found->second.callback;
    // A timer's handler is an event handler: what it lets out is shown, and the loop goes on.
    try {
        callback(id);
    } catch (...) {
        ShowEscapedException();
    }
}

} // namespace

std::uint32_t SetTimer(std::uint32_t interval, TimerCallback callback)
{
    if (!OnMainThread() || !callback)
        return 0;
    const std::uint32_t id = NextFreeId();
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(static_cast<int>(std::clamp<std::uint32_t>(interval, MinimumInterval, INT_MAX)));
    QObject::connect(timer, &QTimer::timeout, timer, [id] { Fire(id); });
    live[id] = LiveTimer{timer, std::move(callback)};
    timer->start();
    return id;
}

bool KillTimer(std::uint32_t id)
{
    if (!OnMainThread())
        return false;
    const auto found = live.find(id);
    if (found == live.end())
        return false;
    if (QTimer* timer = found->second.timer) {
        timer->stop();
        // It may be delivering its own time-out right now.
        timer->deleteLater();
    }
    live.erase(found);
    return true;
}

} // namespace sys
