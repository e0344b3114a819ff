#pragma once
#include "controls/TaskItems.h"
#include "controls/VuskListBox.h"

#include <vector>

// A list of clickable tasks under green group headings: groups sorted by ID, each group's
// visible tasks under it sorted by ID. A left click runs a task; keys do nothing and rows are
// never shown selected. While the box shows, the tasks' update handlers run at idle time.
// The owners keep the groups; a box that goes detaches the groups still attached to it.
class TBrakvelTaskBox : public TVuskListBox {
public:
    explicit TBrakvelTaskBox(QWidget* parent = nullptr);
    ~TBrakvelTaskBox() override;

    const std::vector<TTaskGroup*>& Groups() const { return groups; }
    // Rebuilds the group's rows (nothing while `Items` is being updated).
    void ShowGroup(TTaskGroup* group);
    // Removes the group's heading and the rows of every task of a group with its ID.
    void RemoveGroupRows(TTaskGroup* group);
    // Runs every attached task's update handlers: the group's with the task as sender, then the task's.
    void UpdateTasks();
    // The row before which the item goes; -1 for a group whose ID is listed already, and for
    // anything but a group or a task.
    int FindInsertIndex(const TBaseTaskItem* item) const;

protected:
    void DrawItem(int position, const rtl::TRect& rect, unsigned state) override;
    void MouseMove(ui::TShiftState shift, int x, int y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void KeyDown(std::uint16_t& key, ui::TShiftState shift) override;

private:
    void DrawTaskItem(QWidget* control, int index, const rtl::TRect& rect, unsigned state);
    void ExecuteRow(int row);
    TBaseTaskItem* RowItem(int row) const;

    std::vector<TTaskGroup*> groups;
};
