#pragma once
#include "platform/ui/DragManager.h"

#include <QListWidget>

#include <functional>

// The palette's list box: its entries are dragged onto the picture through the program's own
// drag manager.
class TVisuPaletteList : public QListWidget, public ui::DragClient {
public:
    explicit TVisuPaletteList(QWidget* parent);

    // Gives the object a drag of the selected entry carries, or none to cancel it.
    std::function<ui::TDragObject*()> OnStartDrag;

    void DragStart(ui::TDragObject*& dragObject) override;
    void DragOverWidget(QObject*, const QPoint&, ui::TDragState, bool& accept) override { accept = false; }
    void DragDropWidget(QObject*, const QPoint&) override {}
    void DragEnd(QObject*, const QPoint&) override {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
