#include "platform/ui/IdleEngine.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

namespace {

IdleHandler idleHandler;
std::vector<std::pair<const void*, std::function<void()>>> actionClients;
QMetaObject::Connection aboutToBlock;
// Idle calls under way: a handler that runs a modal loop (a dialog opened from a main task) gets
// the idle time of that loop too, so the other tasks go on while the dialog shows; the action
// updates run only in the outermost call. The limit only stops a runaway nesting.
int depth = 0;
constexpr int MaxDepth = 8;

void RunActionClients()
{
    auto clients = actionClients; // an update may add or remove clients
    for (const auto& entry : clients) {
        const void* client = entry.first;
        const bool stillThere = std::any_of(actionClients.begin(), actionClients.end(),
                                            [client](const auto& other) { return other.first == client; });
        if (!stillThere)
            continue;
        try {
            entry.second();
        } catch (...) {
            // An update that fails leaves the state it had; the next idle call tries again.
        }
    }
}

void RunIdleHandler()
{
    if (depth >= MaxDepth || (!idleHandler && actionClients.empty()))
        return;
    if (depth > 0 && !idleHandler)
        return;
    ++depth;
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    if (depth == 1)
        RunActionClients();
    if (!idleHandler)
        return;
    bool done = true;
    IdleHandler handler = idleHandler; // the handler may replace itself
    try {
        handler(done);
    } catch (...) {
        done = true;
    }
    if (!done)
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
}

void ConnectWhenNeeded()
{
    const bool needed = idleHandler || !actionClients.empty();
    if (needed && !aboutToBlock) {
        if (auto* app = QCoreApplication::instance())
            if (auto* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
                aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                                                &RunIdleHandler, Qt::DirectConnection);
    } else if (!needed && aboutToBlock) {
        QObject::disconnect(aboutToBlock);
        aboutToBlock = {};
    }
}

} // namespace

IdleHandler SetIdleHandler(IdleHandler handler)
{
    std::swap(idleHandler, handler);
    ConnectWhenNeeded();
    return handler;
}

void AddIdleActionClient(const void* client, std::function<void()> update)
{
    RemoveIdleActionClient(client);
    actionClients.emplace_back(client, std::move(update));
    ConnectWhenNeeded();
}

void RemoveIdleActionClient(const void* client)
{
    std::erase_if(actionClients, [client](const auto& entry) { return entry.first == client; });
    ConnectWhenNeeded();
}

} // namespace ui
