#pragma once
#include "controls/VuskDrawGrid.h"
#include "platform/ui/DragManager.h"

#include <functional>

// The SCADA group grid of the application set-up page: a data grid that takes drops of the
// page's application groups and tells the page what is dragged over it and dropped, and when its
// columns took other widths.
class TScadaGroupsGrid : public TVuskDrawGrid, public ui::DragClient {
public:
    using TVuskDrawGrid::TVuskDrawGrid;

    std::function<void(QObject* source, bool& accept)> OnDragOver;
    std::function<void(QObject* source)> OnDragDrop;
    std::function<void()> OnColWidthsChanged;

    void DragStart(ui::TDragObject*& dragObject) override { dragObject = nullptr; }
    void DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept) override;
    void DragDropWidget(QObject* source, const QPoint& pos) override;
    void DragEnd(QObject*, const QPoint&) override {}

protected:
    void ColWidthsChanged() override;
};
