#include "platform/sys/Timers.h"

#include "platform/sys/ErrorMessage.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/TickCount.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <map>
#include <optional>

namespace sys {

namespace {

struct LiveTimer {
    // An event-loop timer is a child of the application object, so it never outlives the event
    // loop it belongs to; the guard then reads null. A timer of the test clock has none.
    QPointer<QTimer> timer;
    TimerCallback callback;
    std::uint32_t interval = 0;
    std::uint64_t due = 0; // test clock time, in its own 64-bit milliseconds
    std::uint64_t sequence = 0;
    bool onTestClock = false;
};

// Main thread only, like the timers themselves.
std::map<std::uint32_t, LiveTimer> live;
std::uint32_t lastId = 0;
std::uint64_t lastSequence = 0;

struct TestTime {
    std::uint32_t start = 0;
    std::uint64_t now = 0;
};
std::optional<TestTime> testTime;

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

// The test clock's timer that falls due first, no later than `limit`; 0 when none does.
std::uint32_t NextDue(std::uint64_t limit)
{
    std::uint32_t best = 0;
    const LiveTimer* first = nullptr;
    for (const auto& [id, entry] : live) {
        if (!entry.onTestClock || entry.due > limit)
            continue;
        if (!first || entry.due < first->due || (entry.due == first->due && entry.sequence < first->sequence)) {
            best = id;
            first = &entry;
        }
    }
    return best;
}

} // namespace

std::uint32_t SetTimer(std::uint32_t interval, TimerCallback callback)
{
    if (!OnMainThread() || !callback)
        return 0;
    const std::uint32_t id = NextFreeId();
    const auto clamped = std::clamp<std::uint32_t>(interval, MinimumInterval, INT_MAX);
    LiveTimer entry{nullptr, std::move(callback), clamped, 0, ++lastSequence, testTime.has_value()};
    if (testTime) {
        entry.due = testTime->now + clamped;
        live[id] = std::move(entry);
        return id;
    }
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(static_cast<int>(clamped));
    QObject::connect(timer, &QTimer::timeout, timer, [id] { Fire(id); });
    entry.timer = timer;
    live[id] = std::move(entry);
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

std::uint32_t GetTickCount()
{
    if (testTime)
        return static_cast<std::uint32_t>(testTime->start + testTime->now);
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TestClock::TestClock(std::uint32_t startTick)
{
    testTime = TestTime{startTick, 0};
}

TestClock::~TestClock()
{
    std::erase_if(live, [](const auto& entry) { return entry.second.onTestClock; });
    testTime.reset();
}

void TestClock::Advance(std::uint32_t milliseconds)
{
    const std::uint64_t target = testTime->now + milliseconds;
    while (const std::uint32_t id = NextDue(target)) {
        LiveTimer& entry = live[id];
        testTime->now = entry.due;
        entry.due += entry.interval;
        Fire(id);
    }
    testTime->now = target;
}

std::uint32_t TestClock::Now() const
{
    return GetTickCount();
}

} // namespace sys
