#include "platform/ui/IdleEngine.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>

namespace ui {

namespace {

IdleHandler idleHandler;
QMetaObject::Connection aboutToBlock;
bool running = false;

void RunIdleHandler()
{
    // A handler that runs a nested loop would reach here again; the outer call is still busy.
    if (!idleHandler || running)
        return;
    running = true;
    bool done = true;
    IdleHandler handler = idleHandler; // the handler may replace itself
    try {
        handler(done);
    } catch (...) {
        done = true;
    }
    running = false;
    if (!done)
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
}

} // namespace

IdleHandler SetIdleHandler(IdleHandler handler)
{
    std::swap(idleHandler, handler);
    if (idleHandler && !aboutToBlock) {
        if (auto* app = QCoreApplication::instance())
            if (auto* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
                aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                                                &RunIdleHandler, Qt::DirectConnection);
    } else if (!idleHandler && aboutToBlock) {
        QObject::disconnect(aboutToBlock);
        aboutToBlock = {};
    }
    return handler;
}

} // namespace ui
