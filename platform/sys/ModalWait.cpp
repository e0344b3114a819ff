#include "platform/sys/ModalWait.h"

#include "platform/sys/ErrorMessage.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace sys {

namespace {
// Both hooks belong to the main thread, which installs and calls them.
ModalWait::FormHook formHook;
ModalWait::IdleHook idleHook;
std::atomic<int> depth{0};

// A handler that fails while the wait runs events is shown and the wait goes on, as the main
// loop would; only the waiter's own condition may end the wait by raising.
template <typename Round>
void Guarded(Round&& round)
{
    try {
        round();
    } catch (...) {
        ShowEscapedException();
    }
}
} // namespace

ModalWait::FormHook ModalWait::SetFormHook(FormHook hook)
{
    std::swap(formHook, hook);
    return hook;
}

ModalWait::IdleHook ModalWait::SetIdleHook(IdleHook hook)
{
    std::swap(idleHook, hook);
    return hook;
}

int ModalWait::Depth()
{
    return depth.load();
}

void ModalWait::Wake()
{
    if (auto* app = QCoreApplication::instance())
        if (auto* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
}

void ModalWait::Run(const std::function<bool()>& finished)
{
    if (finished())
        return;
    ++depth;
    struct DepthGuard {
        ~DepthGuard() { --depth; }
    } guard;
    // The timer bounds each sleep, so a condition that changes without any event (a flag set by
    // another thread that forgot to wake us) is still seen within one interval.
    QTimer heartbeat;
    heartbeat.start(PollIntervalMs);
    while (!finished()) {
        Guarded([] {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (idleHook)
                idleHook();
        });
        if (finished())
            break;
        Guarded([] {
            if (auto* dispatcher = QAbstractEventDispatcher::instance())
                dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        });
    }
}

ModalWait::FormLock::FormLock()
{
    if (formHook)
        restore = formHook();
}

ModalWait::FormLock::~FormLock()
{
    if (restore)
        restore();
}

} // namespace sys
