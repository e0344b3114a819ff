#pragma once
#include "controls/VuskListBox.h"
#include "platform/ui/DragManager.h"

#include <QPoint>
#include <functional>

// The application-group list of the application set-up page: its items are dragged out onto the
// group grid (the grid reads the list's selected item), and it reports double clicks and the
// position of its context menu.
class TAppGroupListBox : public TVuskListBox, public ui::DragClient {
public:
    using TVuskListBox::TVuskListBox;

    std::function<void()> OnDblClick;
    std::function<void(const QPoint& pos)> OnContextPopup;
    QMenu* PopupMenu = nullptr;

    void DragStart(ui::TDragObject*& dragObject) override;
    void DragOverWidget(QObject*, const QPoint&, ui::TDragState, bool& accept) override { accept = false; }
    void DragDropWidget(QObject*, const QPoint&) override {}
    void DragEnd(QObject*, const QPoint&) override {}

protected:
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
