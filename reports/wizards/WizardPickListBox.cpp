/*
 * Turns list mouse and drag events into calls to the page's handlers, with positions converted
 * from the whole widget to the client area where entries are hit.
 */
#include "reports/wizards/WizardPickListBox.h"

#include <QApplication>

TWizardPickListBox::TWizardPickListBox(QWidget* parent) : TVuskListBox(parent) {}

QPoint TWizardPickListBox::ToClient(const QPoint& pos) const
{
    return viewport()->mapFrom(this, pos);
}

// Only the height of the drop counts: a drop at (180, 40) is looked up at (1, 40).
int TWizardPickListBox::DropIndex(const QPoint& at) const
{
    return ObjectAtPos(QPoint(1, at.y()), true);
}

// A drag that leaves is refused without asking the page, and so is any drag over a list that has
// no OnDragOver handler.
void TWizardPickListBox::DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept)
{
    accept = state != ui::dsDragLeave && OnDragOver && OnDragOver(source, ToClient(pos));
}

void TWizardPickListBox::DragDropWidget(QObject* source, const QPoint& pos)
{
    if (OnDragDrop)
        OnDragDrop(source, ToClient(pos));
}

void TWizardPickListBox::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    TVuskListBox::MouseDown(button, shift, x, y);
    // A press on an entry may become a drag of the selection once the pointer moves.
    if (AutoDrag && button == ui::mbLeft && ObjectAtPos(QPoint(x, y), true) >= 0)
        ui::DragManager::BeginDrag(this, false, QApplication::startDragDistance());
}

void TWizardPickListBox::MouseMove(ui::TShiftState shift, int x, int y)
{
    TVuskListBox::MouseMove(shift, x, y);
    if (OnMouseMove)
        OnMouseMove(QPoint(x, y));
}
