/*
 * Draws two arrows and moves an integer position by one for each left click, up in the upper half
 * and down in the lower. Clicks and code both go through SetPosition, which asks the owner, clamps
 * and repaints.
 */
#include "views/graph/AmountUpDown.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

TAmountUpDown::TAmountUpDown(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void TAmountUpDown::SetPosition(int value)
{
    bool allow = true;
    // The owner sees the value before it is clamped: with Max 14, a click up at 14 asks for 15,
    // and the position then stays 14.
    if (OnChangingEx)
        OnChangingEx(allow, value, value >= position ? 1 : -1);
    if (!allow)
        return;
    // std::clamp needs its limits in order, so a Max below Min counts as Min.
    position = std::clamp(value, Min, std::max(Min, Max));
    update();
}

void TAmountUpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    SetPosition(position + (event->position().y() < height() / 2.0 ? 1 : -1));
}

void TAmountUpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawLine(1, height() / 2, width() - 2, height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().buttonText());
    const double cx = width() / 2.0;
    const double h = height() / 2.0;
    auto arrow = [&](double tipY, double baseY) {
        QPainterPath path;
        path.moveTo(cx, tipY);
        path.lineTo(cx - 4, baseY);
        path.lineTo(cx + 4, baseY);
        path.closeSubpath();
        painter.drawPath(path);
    };
    arrow(h / 2 - 2, h / 2 + 2);
    arrow(h + h / 2 + 2, h + h / 2 - 2);
}
