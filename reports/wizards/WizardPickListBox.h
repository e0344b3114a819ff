#pragma once
#include "controls/VuskListBox.h"
#include "platform/ui/DragManager.h"

#include <functional>

// A pick list of the new-form pages. The page hears the pointer move over it after the list has
// had its own say. With `AutoDrag`, entries are dragged to another list of the page or within
// this one: a drag starts once the pressed pointer moves and carries nothing but its source
// list; the page says which drags a list takes and what a drop does. Positions given to the page
// are in the list's client area, where its entries are hit.
class TWizardPickListBox : public TVuskListBox, public ui::DragClient {
public:
    explicit TWizardPickListBox(QWidget* parent = nullptr);

    bool AutoDrag = false;
    std::function<void(const QPoint& at)> OnMouseMove;
    std::function<bool(QObject* source, const QPoint& at)> OnDragOver;
    std::function<void(QObject* source, const QPoint& at)> OnDragDrop;

    // The complete-list index of the entry under the client point (1, y), or -1 without one.
    int DropIndex(const QPoint& at) const;

    void DragStart(ui::TDragObject*& dragObject) override { dragObject = nullptr; }
    void DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept) override;
    void DragDropWidget(QObject* source, const QPoint& pos) override;
    void DragEnd(QObject*, const QPoint&) override {}

protected:
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void MouseMove(ui::TShiftState shift, int x, int y) override;

private:
    QPoint ToClient(const QPoint& pos) const;
};
