#pragma once
#include "controls/VuskDrawGrid.h"
#include "platform/ui/DragManager.h"

#include <functional>

// The flash page's destination grid: a data grid that takes drops through the program's drag
// manager and hands them to the page.
class TFlashDestGrid : public TVuskDrawGrid, public ui::DragClient {
public:
    explicit TFlashDestGrid(QWidget* parent) : TVuskDrawGrid(parent) {}

    std::function<void(QObject* source, bool& accept)> OnDragOver;
    std::function<void(QObject* source)> OnDragDrop;

    void DragStart(ui::TDragObject*&) override {}
    void DragOverWidget(QObject* source, const QPoint&, ui::TDragState, bool& accept) override
    {
        accept = false;
        if (OnDragOver)
            OnDragOver(source, accept);
    }
    void DragDropWidget(QObject* source, const QPoint&) override
    {
        if (OnDragDrop)
            OnDragDrop(source);
    }
    void DragEnd(QObject*, const QPoint&) override {}
};
