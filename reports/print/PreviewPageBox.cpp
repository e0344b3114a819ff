/*
 * Passes a page box's painting and mouse input on to the handlers its owner has set; an unset
 * handler is skipped, and mouse events go on to QWidget afterwards.
 */
#include "reports/print/PreviewPageBox.h"

#include <QMouseEvent>
#include <QPainter>

TPreviewPageBox::TPreviewPageBox(int tag, QWidget* parent) : QWidget(parent), tag(tag)
{
    // Without tracking, Qt sends move events only while a button is held, and OnMouseMove would
    // miss plain hovering.
    setMouseTracking(true);
    setAutoFillBackground(false);
}

void TPreviewPageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(*this, painter);
}

void TPreviewPageBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick(*this);
    QWidget::mousePressEvent(event);
}

void TPreviewPageBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(*this);
    QWidget::mouseDoubleClickEvent(event);
}

void TPreviewPageBox::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove();
    QWidget::mouseMoveEvent(event);
}
