/*
 * Turns a left press on an entry into a drag: the press hands the list to the drag manager, and
 * DragStart fetches the dragged object from OnStartDrag.
 */
#include "views/synoptic/VisuPaletteList.h"

#include <QApplication>
#include <QMouseEvent>

TVisuPaletteList::TVisuPaletteList(QWidget* parent) : QListWidget(parent) {}

void TVisuPaletteList::DragStart(ui::TDragObject*& dragObject)
{
    dragObject = OnStartDrag ? OnStartDrag() : nullptr;
    // An unset callback and one that returns null both end the drag here.
    if (!dragObject)
        ui::DragManager::CancelDrag();
}

void TVisuPaletteList::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        ui::DragManager::BeginDrag(this, false, QApplication::startDragDistance());
}
