/*
 * Filters the key events of the control that owns it: the press handler may swallow an event,
 * while releases are reported and passed on.
 */
#include "app/KeyWatcher.h"

#include <QKeyEvent>

TKeyWatcher::TKeyWatcher(QObject* control) : QObject(control)
{
    control->installEventFilter(this);
}

bool TKeyWatcher::eventFilter(QObject*, QEvent* event)
{
    // The cast comes before the type is known, so `key` may be used only behind the type checks
    // below.
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && OnKeyPress)
        return OnKeyPress(key);
    if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat() && OnKeyUp)
        OnKeyUp(key->key());
    return false;
}
