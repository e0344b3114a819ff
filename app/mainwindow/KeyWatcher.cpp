/*
 * Sees a control's key events before the control does and passes them to whichever callbacks are
 * set.
 */
#include "app/mainwindow/KeyWatcher.h"

#include <QKeyEvent>

TKeyWatcher::TKeyWatcher(QObject* control) : QObject(control)
{
    control->installEventFilter(this);
}

bool TKeyWatcher::eventFilter(QObject*, QEvent* event)
{
    // Without a press handler the key simply goes on to the control.
    if (event->type() == QEvent::KeyPress && OnKeyPress)
        return OnKeyPress(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyRelease && OnKeyUp) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            OnKeyUp(key->key());
    }
    return false;
}
