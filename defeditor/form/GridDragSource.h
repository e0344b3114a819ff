#pragma once
#include "platform/ui/DragManager.h"

#include <QWidget>

#include <functional>

// Lets a grid of the editor start the program's in-process drags: the grid control is no drag
// client, so this hidden child stands in for it as the drag's source and hands the start and
// the end of the drag to the window. Being hidden, it is never offered a drag itself.
class TGridDragSource : public QWidget, public ui::DragClient {
public:
    explicit TGridDragSource(QWidget* grid);

    std::function<void(sys::TDragObject*& dragObject)> OnStartDrag;
    // The widget dropped on (null after a cancel) and the point in its coordinates.
    std::function<void(QObject* target, const QPoint& pos)> OnEndDrag;

    // Starts a drag once the mouse has moved `threshold` pixels; a drag of this source already
    // pending or running goes on as it is.
    void BeginDrag(int threshold);

    void DragStart(sys::TDragObject*& dragObject) override;
    void DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept) override;
    void DragDropWidget(QObject* source, const QPoint& pos) override;
    void DragEnd(QObject* target, const QPoint& pos) override;
};
