/*
 * Passes clicks, double clicks, key moves and drags of the list on to callbacks, which may be left
 * unset.
 */
#include "views/desktop/SelectorListBox.h"

#include <QApplication>

TSelectorListBox::TSelectorListBox(QWidget* parent) : TVuskListBox(parent) {}

void TSelectorListBox::DragStart(ui::TDragObject*& dragObject)
{
    dragObject = OnStartDrag ? OnStartDrag() : nullptr;
    if (!dragObject)
        ui::DragManager::CancelDrag();
}

void TSelectorListBox::DragEnd(QObject* target, const QPoint&)
{
    if (OnEndDrag)
        OnEndDrag(target);
}

void TSelectorListBox::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    TVuskListBox::MouseDown(button, shift, x, y);
    // The drag waits until the mouse has moved startDragDistance pixels, so a plain press still
    // ends as a click.
    if (button == ui::mbLeft)
        ui::DragManager::BeginDrag(this, false, QApplication::startDragDistance());
}

void TSelectorListBox::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    TVuskListBox::MouseUp(button, shift, x, y);
    if (button == ui::mbLeft && OnClick)
        OnClick();
}

void TSelectorListBox::KeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    // The base class moves the selection, so the index is compared around its call; a key that
    // leaves it unchanged reports no click.
    const int before = GetItemIndex();
    TVuskListBox::KeyDown(key, shift);
    if (GetItemIndex() != before && OnClick)
        OnClick();
}

void TSelectorListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    TVuskListBox::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick();
}
