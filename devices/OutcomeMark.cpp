/*
 * Draws a check or a cross centred in the widget and scaled to its shorter side.
 */
#include "devices/OutcomeMark.h"

#include <QPainter>
#include <QPainterPath>

TOutcomeMark::TOutcomeMark(Kind kind, QColor colour, QWidget* parent) : QWidget(parent), kind(kind), colour(colour)
{
    // Clicks go through the mark to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TOutcomeMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    // At 20 by 30 the side is 16 and the box starts at (2, 7); the margin of 2 holds the pen's
    // overhang of 1.33.
    const qreal side = std::min(w, h) * 0.8;
    const QRectF box((w - side) / 2, (h - side) / 2, side, side);
    QPen pen(colour, side / 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    if (kind == Kind::Check) {
        path.moveTo(box.left(), box.top() + box.height() * 0.55);
        path.lineTo(box.left() + box.width() * 0.38, box.bottom());
        path.lineTo(box.right(), box.top());
    } else {
        path.moveTo(box.topLeft());
        path.lineTo(box.bottomRight());
        path.moveTo(box.topRight());
        path.lineTo(box.bottomLeft());
    }
    painter.drawPath(path);
}
