/*
 * Hands drags, drops and column-width changes to callbacks, which may be left unset.
 */
#include "devices/ScadaGroupsGrid.h"

void TScadaGroupsGrid::DragOverWidget(QObject* source, const QPoint&, ui::TDragState, bool& accept)
{
    // Without a callback the drag is refused.
    accept = false;
    if (OnDragOver)
        OnDragOver(source, accept);
}

void TScadaGroupsGrid::DragDropWidget(QObject* source, const QPoint&)
{
    if (OnDragDrop)
        OnDragDrop(source);
}

void TScadaGroupsGrid::ColWidthsChanged()
{
    TVuskDrawGrid::ColWidthsChanged();
    if (OnColWidthsChanged)
        OnColWidthsChanged();
}
