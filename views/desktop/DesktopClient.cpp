/*
 * Paints a desktop's ground and hands mouse moves and explorer drags to the desktop that owns the
 * behaviour. The same acceptance test guards both hovering and dropping, and a drop reaches the
 * desktop in coordinates of the visible part.
 */
#include "views/desktop/DesktopClient.h"

#include "views/desktop/FormDesktop.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>

TDesktopClient::TDesktopClient(TfrmDesktop* desktop) : QWidget(nullptr), desktop(desktop)
{
    setObjectName(QStringLiteral("DesktopClient"));
    setMouseTracking(true);
}

sys::MessageTarget& TDesktopClient::Messages()
{
    return desktop->Messages();
}

void TDesktopClient::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    const QImage& logo = desktop->FBackgroundLogo;
    if (logo.isNull())
        return;
    const QRect visible(desktop->ScrollBox->horizontalScrollBar()->value(),
                        desktop->ScrollBox->verticalScrollBar()->value(), desktop->ScrollBox->viewport()->width(),
                        desktop->ScrollBox->viewport()->height());
    // The scroll values shift the centre, so the artwork stays in the middle of the viewport
    // rather than of the whole client.
    const QPoint at = visible.center() - QPoint(logo.width() / 2, logo.height() / 2);
    painter.drawImage(at, logo);
}

void TDesktopClient::mouseMoveEvent(QMouseEvent* event)
{
    desktop->FormMouseMove();
    QWidget::mouseMoveEvent(event);
}

void TDesktopClient::DragStart(ui::TDragObject*&) {}

void TDesktopClient::DragOverWidget(QObject* source, const QPoint&, ui::TDragState, bool& accept)
{
    accept = desktop->AcceptsTreeDrag(source);
    // Scrolls back to the top left corner while an accepted form hovers.
    if (accept)
        desktop->ScrollBox->ensureVisible(0, 0, 0, 0);
}

void TDesktopClient::DragDropWidget(QObject* source, const QPoint& pos)
{
    if (!desktop->AcceptsTreeDrag(source))
        return;
    // The offset is taken before the bars are reset: with a scroll value of 300, position 350
    // becomes 50. Reading it afterwards would subtract nothing.
    const QPoint visible = pos - QPoint(desktop->ScrollBox->horizontalScrollBar()->value(),
                                        desktop->ScrollBox->verticalScrollBar()->value());
    desktop->ScrollBox->horizontalScrollBar()->setValue(0);
    desktop->ScrollBox->verticalScrollBar()->setValue(0);
    desktop->DropTreeForm(source, visible);
}

void TDesktopClient::DragEnd(QObject*, const QPoint&) {}
