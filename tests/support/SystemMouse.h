#pragma once
#include <QEvent>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <QWindow>

// QtGui's door for mouse events of the window system; the Qt test library goes through it too.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

// A mouse event as the window system gives it to the window under the point: the application
// routes it, to the open list when one is open, and drops it when a modal window blocks that
// window, as it drops a user's click.
inline void SystemMouse(QWidget* target, QPoint local, QEvent::Type type)
{
    static int timestamp = 0;
    timestamp += 20;
    QWindow* window = target->window()->windowHandle();
    const QPoint global = target->mapToGlobal(local);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    qt_handleMouseEvent(window, QPointF(window->mapFromGlobal(global)), QPointF(global), buttons, button, type,
                        Qt::NoModifier, timestamp);
}
