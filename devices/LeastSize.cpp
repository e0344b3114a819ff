/*
 * Invalidates the widget's cached size hint, then queues a layout request straight to its parent.
 */
#include "devices/LeastSize.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

void TellLeastSizeChanged(QWidget& widget)
{
    widget.updateGeometry();
    if (QWidget* parent = widget.parentWidget())
        QCoreApplication::postEvent(parent, new QEvent(QEvent::LayoutRequest));
}
