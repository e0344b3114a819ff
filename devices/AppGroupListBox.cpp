#include "devices/AppGroupListBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

void TAppGroupListBox::DragStart(ui::TDragObject*& dragObject)
{
    dragObject = nullptr;
    if (GetItemIndex() < 0)
        ui::DragManager::CancelDrag();
}

void TAppGroupListBox::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    TVuskListBox::MouseDown(button, shift, x, y);
    if (button == ui::mbLeft && GetItemIndex() >= 0)
        ui::DragManager::BeginDrag(this, false, QApplication::startDragDistance());
}

void TAppGroupListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    TVuskListBox::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick();
}

void TAppGroupListBox::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (OnContextPopup)
        OnContextPopup(event->pos());
    if (PopupMenu)
        PopupMenu->popup(event->globalPos());
}
