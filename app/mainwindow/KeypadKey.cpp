/*
 * Paints a fixed-size key and reports a left press through a callback, passing itself along so
 * that one handler can serve several keys.
 */
#include "app/mainwindow/KeypadKey.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor KeyColor(119, 114, 99);
const QColor CaptionColor(Qt::white);

} // namespace

TKeypadKey::TKeypadKey(const QString& caption, QWidget* parent) : QWidget(parent), caption(caption)
{
    setFixedSize(Size, Size);
    setCursor(Qt::PointingHandCursor);
}

void TKeypadKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KeyColor);
    // The half-pixel inset keeps the antialiased edge inside the widget: a width of 45 is filled
    // from 0.5 to 44.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(CaptionColor);
    painter.drawText(rect(), Qt::AlignCenter, caption);
}

void TKeypadKey::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown(this);
}
