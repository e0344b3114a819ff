/*
 * Keeps the list rows in step with the attached groups: a row carries a pointer to its group or
 * task, and ShowGroup drops and reinserts the rows of one group at the places FindInsertIndex
 * gives. The vector of attached groups drives UpdateTasks, which runs as an idle action while the
 * box is visible. Drawing and clicks go from a row number through RowItem back to the object, so a
 * listed object must stay alive until its rows are removed.
 */
#include "controls/BrakvelTaskBox.h"

#include "platform/ui/IdleEngine.h"

#include <algorithm>
#include <typeinfo>

namespace {

constexpr int RowHeight = 22;
constexpr int TaskIndent = 12;
constexpr rtl::TColor HeadingColor = rtl::RGBColor(146, 192, 31);

// Compares the exact type, so an object of a class derived from TTaskGroup doesn't count as a
// group.
bool IsGroup(const rtl::TObject* object)
{
    return object && typeid(*object) == typeid(TTaskGroup);
}

bool IsTask(const rtl::TObject* object)
{
    return object && typeid(*object) == typeid(TTaskItem);
}

} // namespace

TBrakvelTaskBox::TBrakvelTaskBox(QWidget* parent) : TVuskListBox(parent)
{
    SetItemHeight(RowHeight);
    Font.Size = 10;
    OnDrawItem = ui::TDrawItemEvent(this, &TBrakvelTaskBox::DrawTaskItem);
    ui::AddIdleActionClient(this, [this] {
        if (isVisible())
            UpdateTasks();
    });
}

TBrakvelTaskBox::~TBrakvelTaskBox()
{
    ui::RemoveIdleActionClient(this);
    // Groups outlive their box; none may keep pointing at it.
    const std::vector<TTaskGroup*> attached = groups;
    // Loops over a copy, as detaching may change the member vector; a group that has moved to
    // another box is left alone.
    for (TTaskGroup* group : attached)
        if (group->TaskBox() == this)
            group->SetTaskBox(nullptr);
}

TBaseTaskItem* TBrakvelTaskBox::RowItem(int row) const
{
    return row >= 0 && row < Items().Count() ? dynamic_cast<TBaseTaskItem*>(Items().Objects(row)) : nullptr;
}

// Relies on rows already sorted by ID. With rows group 1, task 5, task 9, group 2, a task 7 of
// group 1 goes to row 2, before task 9, and a task 12 to row 3, before the next heading. A task
// whose ID equals a listed one of its group goes after it.
int TBrakvelTaskBox::FindInsertIndex(const TBaseTaskItem* item) const
{
    const int count = Items().Count();
    if (IsGroup(item)) {
        for (int row = 0; row < count; ++row) {
            const TBaseTaskItem* listed = RowItem(row);
            if (!IsGroup(listed))
                continue;
            if (listed->ID() == item->ID())
                return -1;
            if (listed->ID() > item->ID())
                return row;
        }
        return count;
    }
    if (IsTask(item)) {
        const auto* task = static_cast<const TTaskItem*>(item);
        const std::int32_t groupId = task->Group() ? task->Group()->ID() : 0;
        for (int row = 0; row < count; ++row) {
            const TBaseTaskItem* listed = RowItem(row);
            if (IsTask(listed)) {
                const auto* other = static_cast<const TTaskItem*>(listed);
                if (other->Group() && other->Group()->ID() == groupId && other->ID() > task->ID())
                    return row;
            } else if (IsGroup(listed) && listed->ID() > groupId) {
                return row;
            }
        }
        return count;
    }
    return -1;
}

void TBrakvelTaskBox::RemoveGroupRows(TTaskGroup* group)
{
    Items().BeginUpdate();
    // Runs from the end so that a deletion doesn't shift rows still to be visited.
    for (int row = Items().Count() - 1; row >= 0; --row) {
        rtl::TObject* object = Items().Objects(row);
        const auto* task = dynamic_cast<const TTaskItem*>(object);
        if (object == group || (task && task->Group() && task->Group()->ID() == group->ID()))
            Items().Delete(row);
    }
    std::erase(groups, group);
    Items().EndUpdate();
}

void TBrakvelTaskBox::ShowGroup(TTaskGroup* group)
{
    if (Items().Updating())
        return;
    Items().BeginUpdate();
    RemoveGroupRows(group);
    if (group->Visible()) {
        // Taken before any task is inserted; -1 means another group with the same ID has its
        // heading listed, and the tasks then go under that one.
        const int headingRow = FindInsertIndex(group);
        bool headingShown = false;
        for (int i = 0; i < group->Tasks().Count(); ++i) {
            TTaskItem* task = group->Tasks()[i];
            task->Update();
            if (!task->Visible())
                continue;
            // The heading waits for the first visible task, so a group with none gets no heading.
            if (!headingShown && headingRow != -1)
                Items().InsertObject(headingRow, group->Caption(), group);
            headingShown = true;
            Items().InsertObject(FindInsertIndex(task), task->Caption(), task);
        }
    }
    // RemoveGroupRows took the group out of the vector; it goes back even when hidden, so that
    // idle updates still reach its tasks.
    if (std::find(groups.begin(), groups.end(), group) == groups.end())
        groups.push_back(group);
    Items().EndUpdate();
}

void TBrakvelTaskBox::UpdateTasks()
{
    const std::vector<TTaskGroup*> attached = groups; // handlers may detach groups
    for (TTaskGroup* group : attached) {
        if (std::find(groups.begin(), groups.end(), group) == groups.end())
            continue;
        for (int i = 0; i < group->Tasks().Count(); ++i) {
            TTaskItem* task = group->Tasks()[i];
            if (!group->OnUpdate.IsEmpty())
                group->OnUpdate(task);
            task->Update();
        }
    }
}

void TBrakvelTaskBox::DrawItem(int position, const rtl::TRect& rect, unsigned state)
{
    // Rows are never shown selected.
    TVuskListBox::DrawItem(position, rect, state & ~ui::odSelected);
}

void TBrakvelTaskBox::DrawTaskItem(QWidget*, int index, const rtl::TRect& rect, unsigned state)
{
    ui::TCanvas& canvas = *Canvas();
    canvas.Font = Font;
    canvas.FillRect(rect);
    const TBaseTaskItem* item = RowItem(index);
    if (index == -1 || !item)
        return;
    if (!item->Visible())
        canvas.Font.Style |= ui::fsStrikeOut;
    rtl::TRect row = rect;
    if (IsTask(item)) {
        row.Left += TaskIndent;
    } else {
        canvas.Font.Color = rtl::clWhite;
        canvas.Brush.Color = HeadingColor;
        canvas.Font.Style |= ui::fsBold;
    }
    // Comes after the heading's white, so a disabled heading turns gray too.
    if (!item->IsEnabled())
        canvas.Font.Color = rtl::clGray;
    DefaultDrawItem(index, row, state);
}

void TBrakvelTaskBox::MouseMove(ui::TShiftState shift, int x, int y)
{
    // Headings get neither hover nor hint.
    if (IsGroup(RowItem(ObjectAtPos(QPoint(x, y), true))))
        ui::TListBox::MouseMove(shift, x, y);
    else
        TVuskListBox::MouseMove(shift, x, y);
}

void TBrakvelTaskBox::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    TVuskListBox::MouseUp(button, shift, x, y);
    if (button != ui::mbLeft)
        return;
    const int row = ObjectAtPos(QPoint(x, y), true);
    if (row == -1)
        return;
    // The selection is cleared first and the task runs last, since its handlers may rebuild the
    // rows and make the number stale.
    SetItemIndex(-1);
    ExecuteRow(row);
}

void TBrakvelTaskBox::ExecuteRow(int row)
{
    if (auto* task = dynamic_cast<TTaskItem*>(RowItem(row)); IsTask(task))
        task->Execute();
}

void TBrakvelTaskBox::KeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    // Zeroed before the base class sees it, so the list gets no key to act on.
    key = 0;
    TVuskListBox::KeyDown(key, shift);
}
