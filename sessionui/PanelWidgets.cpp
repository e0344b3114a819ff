/*
 * Gives panel widgets their behaviour by handing clicks and painting to callbacks, and runs a
 * timer-driven animation. An unset callback is skipped, leaving the base class handling or an
 * empty face. For the animation, Start and Stop own the timer, its ticks advance the frame, and
 * each update() leads to a repaint that works out the page's place from that frame.
 */
#include "sessionui/PanelWidgets.h"

#include "platform/sys/Timers.h"

#include <QMouseEvent>
#include <QPainter>

void TClickImage::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

void TClockBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter);
}

TBusyAnimation::TBusyAnimation(QWidget* parent) : QWidget(parent) { setFixedSize(120, 40); }

// The timer's callback holds `this`, so it must be killed before the widget goes.
TBusyAnimation::~TBusyAnimation() { Stop(); }

void TBusyAnimation::Start()
{
    if (timer)
        return;
    frame = 0;
    timer = sys::SetTimer(FrameMs, [this](std::uint32_t) {
        frame = (frame + 1) % FrameCount;
        update();
    });
    update();
}

void TBusyAnimation::Stop()
{
    if (timer)
        sys::KillTimer(timer);
    timer = 0;
    frame = StopFrame;
    update();
}

void TBusyAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor folder(0xE8, 0xB8, 0x4A);
    const int h = height();
    painter.setPen(folder.darker(140));
    painter.setBrush(folder);
    painter.drawRect(QRectF(2, h * 0.35, 26, h * 0.5));
    painter.drawRect(QRectF(width() - 28, h * 0.35, 26, h * 0.5));
    // The page flies in an arc from the left folder to the right one.
    const double t = static_cast<double>(frame) / (FrameCount - 1);
    // At width 120, frames 0, 11 and 22 give x 10, 51 and 92.
    const double x = 10 + t * (width() - 38);
    const double y = h * 0.3 - std::sin(t * 3.14159265) * h * 0.25;
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(x, y, 12, 15));
}
