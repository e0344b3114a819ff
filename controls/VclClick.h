#pragma once
#include "controls/VuskEvents.h"

#include <QMouseEvent>
#include <QWidget>

// The platform's click of a control: a left press inside it that is released inside it. A
// control that takes the press for something else (a swipe) cancels it.
class TVclClick {
public:
    void Press(const QMouseEvent* event) { armed = event->button() == Qt::LeftButton; }
    // True when the release completes a click.
    bool Release(const QWidget* control, const QMouseEvent* event)
    {
        const bool click = armed && event->button() == Qt::LeftButton &&
                           control->rect().contains(event->position().toPoint());
        armed = false;
        return click;
    }
    void Cancel() { armed = false; }

private:
    bool armed = false;
};

// Passes a mouse event on to the control's own event, when one is set.
inline void FireMouseEvent(const TVuskMouseEvent& handler, QWidget* sender, const QMouseEvent* event)
{
    if (!handler.IsEmpty())
        handler(sender, ui::MouseButtonFromQt(event->button()), ui::ShiftFromQt(event->modifiers(), event->buttons()),
                event->position().toPoint().x(), event->position().toPoint().y());
}

inline void FireMouseMoveEvent(const TVuskMouseMoveEvent& handler, QWidget* sender, const QMouseEvent* event)
{
    if (!handler.IsEmpty())
        handler(sender, ui::ShiftFromQt(event->modifiers(), event->buttons()), event->position().toPoint().x(),
                event->position().toPoint().y());
}
