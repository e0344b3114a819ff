#pragma once
#include "platform/rtl/Color.h"
#include "platform/ui/ScreenSources.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRgb>
#include <QWidget>

// The screen colour of a platform colour (red in the low byte).
inline QRgb Rgb(rtl::TColor c)
{
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Puts the mouse at a point of a widget, as far as the program can tell, until the end of the test.
class CursorAt {
public:
    CursorAt() = default;
    ~CursorAt() { ui::SetCursorPosSource({}); }
    CursorAt(const CursorAt&) = delete;
    CursorAt& operator=(const CursorAt&) = delete;

    void MoveTo(const QWidget* widget, const QPoint& point)
    {
        const QPoint global = widget->mapToGlobal(point);
        ui::SetCursorPosSource([global] { return global; });
    }
};

inline void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press and release at the point, with the mouse there.
inline void ClickAt(CursorAt& cursor, QWidget* widget, const QPoint& point, Qt::MouseButton button = Qt::LeftButton)
{
    cursor.MoveTo(widget, point);
    SendMouse(widget, QEvent::MouseButtonPress, point, button);
    SendMouse(widget, QEvent::MouseButtonRelease, point, button);
}
