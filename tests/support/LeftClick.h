#pragma once
#include "platform/rtl/Rect.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// The mouse moves over the middle of the rectangle of `widget` and clicks there with the left
// button, as a user's click on a drawn button does.
inline void ClickMiddleOf(QWidget* widget, const rtl::TRect& r)
{
    const QPointF at(r.Left + r.Width() / 2.0, r.Top + r.Height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}
