#include "app/mainwindow/DesktopBell.h"

#include "platform/sys/MessageTarget.h"

#include <QCoreApplication>

TDesktopBell::TDesktopBell(std::function<void()> ring, Clock now) : ring(std::move(ring)), now(std::move(now))
{
}

void TDesktopBell::Ask()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    {
        std::lock_guard lock(guard);
        const auto at = now();
        if (lastRung && at - *lastRung < QuietTime)
            return;
        lastRung = at;
    }
    // Posted through the fence that lets a thread checker see the hand-off Qt makes.
    sys::PostQueued(app, ring);
}
