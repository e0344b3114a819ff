/*
 * Resizes a panel by dragging: a left press records the start, each move sets the width from the
 * whole distance since then, and the release applies the final position before reporting the end.
 */
#include "app/mainwindow/PanelSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace {

constexpr int BarWidth = 3;

} // namespace

TPanelSplitter::TPanelSplitter(QWidget* panel, QWidget* owner) : QWidget(owner), panel(panel)
{
    setFixedWidth(BarWidth);
    setCursor(Qt::SplitHCursor);
}

void TPanelSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging = true;
    // Global coordinates, because the bar itself can shift as the panel's width changes.
    dragStartX = event->globalPosition().toPoint().x();
    dragStartWidth = panel->width();
}

void TPanelSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging)
        return;
    const int limit = WidestWidth     ? WidestWidth()
                      : parentWidget() ? parentWidget()->width() - BarWidth
                                       : dragStartWidth;
    const int widest = std::max(limit, 0);
    // A start width of 200 and a pointer moved from 500 to 560 give 260. The lower bound is capped
    // at `widest`, since std::clamp requires that it not exceed the upper one.
    const int width = std::clamp(dragStartWidth + event->globalPosition().toPoint().x() - dragStartX,
                                 std::min(LeastWidth, widest), widest);
    panel->setFixedWidth(width);
}

void TPanelSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging || event->button() != Qt::LeftButton)
        return;
    mouseMoveEvent(event);
    dragging = false;
    if (OnMoved)
        OnMoved();
}

void TPanelSplitter::paintEvent(QPaintEvent* event)
{
    if (!OnPaint)
        return;
    QPainter canvas(this);
    OnPaint(canvas, event->rect());
}
