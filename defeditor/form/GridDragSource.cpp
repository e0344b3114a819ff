/*
 * Links a grid to the drag manager: BeginDrag names this widget as the source, the manager's start
 * and end callbacks go on to whichever handlers are set, and a drag over or onto the widget is
 * refused.
 */
#include "defeditor/form/GridDragSource.h"

TGridDragSource::TGridDragSource(QWidget* grid) : QWidget(grid)
{
    setObjectName(QStringLiteral("dragSource"));
    hide();
}

void TGridDragSource::BeginDrag(int threshold)
{
    if (ui::DragManager::Source() != this)
        ui::DragManager::BeginDrag(this, false, threshold);
}

void TGridDragSource::DragStart(sys::TDragObject*& dragObject)
{
    if (OnStartDrag)
        OnStartDrag(dragObject);
}

void TGridDragSource::DragOverWidget(QObject*, const QPoint&, ui::TDragState, bool& accept)
{
    accept = false;
}

void TGridDragSource::DragDropWidget(QObject*, const QPoint&) {}

void TGridDragSource::DragEnd(QObject* target, const QPoint& pos)
{
    if (OnEndDrag)
        OnEndDrag(target, pos);
}
