#pragma once
#include "controls/VuskListBox.h"
#include "platform/ui/DragManager.h"

#include <functional>

// A list of the parameter selector: a click, a double click and drags out of it are reported
// to the selector, which makes what a drag carries.
class TSelectorListBox : public TVuskListBox, public ui::DragClient {
public:
    explicit TSelectorListBox(QWidget* parent = nullptr);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    // Returns what the drag carries; null cancels it.
    std::function<ui::TDragObject*()> OnStartDrag;
    std::function<void(QObject* target)> OnEndDrag;

    void DragStart(ui::TDragObject*& dragObject) override;
    void DragOverWidget(QObject*, const QPoint&, ui::TDragState, bool& accept) override { accept = false; }
    void DragDropWidget(QObject*, const QPoint&) override {}
    void DragEnd(QObject* target, const QPoint& pos) override;

protected:
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void KeyDown(std::uint16_t& key, ui::TShiftState shift) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
