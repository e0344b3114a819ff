/*
 * Filters its parent's events through the handler; with an empty handler they all pass on
 * unchanged.
 */
#include "defeditor/form/EventHook.h"

#include <utility>

TEventHook::TEventHook(QObject* watched, Handler handler) : QObject(watched), handler(std::move(handler))
{
    watched->installEventFilter(this);
}

bool TEventHook::eventFilter(QObject* watched, QEvent* event)
{
    return watched == parent() && handler && handler(event);
}
