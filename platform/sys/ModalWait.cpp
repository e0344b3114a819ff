#include "platform/sys/ModalWait.h"

#include "platform/sys/ErrorMessage.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>

namespace sys {

namespace {
// Both hooks belong to the main thread, which installs and calls them.
ModalWait::FormHook formHook;
ModalWait::IdleHook idleHook;
ModalWait::PanelHook panelHook;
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

ModalWait::PanelHook ModalWait::SetPanelHook(PanelHook hook)
{
    std::swap(panelHook, hook);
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

bool ModalWait::Run(const std::function<bool()>& finished, int limitMs)
{
    if (finished())
        return true;
    ++depth;
    struct DepthGuard {
        ~DepthGuard() { --depth; }
    } guard;
    const QDeadlineTimer deadline = limitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(limitMs);
    // One timer at the limit ends the last sleep; nothing else wakes the wait but events and Wake.
    // It is armed again before each sleep while it is not running: a timer may come a little
    // early, and a sleep with the limit not yet reached and no timer left would never end.
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    for (;;) {
        Guarded([] {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (idleHook)
                idleHook();
        });
        if (finished())
            return true;
        if (deadline.hasExpired())
            return false;
        if (limitMs >= 0 && !limit.isActive())
            limit.start(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        Guarded([] {
            if (auto* dispatcher = QAbstractEventDispatcher::instance())
                dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        });
        if (finished())
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

bool ModalWait::RunCancellable(const std::function<bool()>& finished, bool& cancelled, int limitMs)
{
    cancelled = false;
    std::function<void()> hidePanel;
    struct PanelGuard {
        std::function<void()>& hide;
        ~PanelGuard()
        {
            if (hide)
                hide();
        }
    } panelGuard{hidePanel};
    QTimer panelDue;
    panelDue.setSingleShot(true);
    QObject::connect(&panelDue, &QTimer::timeout, [&] {
        if (panelHook)
            hidePanel = panelHook([&cancelled] {
                cancelled = true;
                Wake();
            });
    });
    panelDue.start(PanelDelayMs);
    const bool ended = Run([&] { return cancelled || finished(); }, limitMs);
    return ended && !cancelled;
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
