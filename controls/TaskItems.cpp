#include "controls/TaskItems.h"

#include "controls/BrakvelTaskBox.h"

#include <algorithm>

void TBaseTaskItem::Update()
{
    if (!OnUpdate.IsEmpty())
        OnUpdate(this);
}

void TBaseTaskItem::SetCaption(const QString& text)
{
    if (text == caption)
        return;
    caption = text;
    if (const int row = GetRowIndex(); row != -1)
        GetTaskBox()->Items().SetStrings(row, text);
}

void TBaseTaskItem::SetEnabled(bool value)
{
    if (value == enabled)
        return;
    const bool wasEnabled = IsEnabled();
    enabled = value;
    if (IsEnabled() != wasEnabled)
        if (TBrakvelTaskBox* box = GetTaskBox())
            box->viewport()->update();
}

void TBaseTaskItem::SetVisible(bool value)
{
    if (value == visible)
        return;
    visible = value;
    if (auto* group = dynamic_cast<TTaskGroup*>(this))
        group->Refresh();
    else if (auto* task = dynamic_cast<TTaskItem*>(this); task && task->Group())
        task->Group()->Refresh();
}

int TBaseTaskItem::GetRowIndex() const
{
    const TBrakvelTaskBox* box = GetTaskBox();
    return box ? box->Items().IndexOfObject(this) : -1;
}

void TTasksList::Delete(int index)
{
    tasks.erase(tasks.begin() + index);
}

std::unique_ptr<TTaskItem> TTasksList::Extract(const TTaskItem* task)
{
    auto found = std::find_if(tasks.begin(), tasks.end(), [task](const auto& entry) { return entry.get() == task; });
    if (found == tasks.end())
        return nullptr;
    std::unique_ptr<TTaskItem> extracted = std::move(*found);
    tasks.erase(found);
    return extracted;
}

TTaskGroup::~TTaskGroup()
{
    SetTaskBox(nullptr);
}

TTaskItem* TTaskGroup::AddTask(std::int32_t id)
{
    auto task = std::make_unique<TTaskItem>(this, id);
    TTaskItem* added = task.get();
    tasks.Add(std::move(task));
    Refresh();
    return added;
}

void TTaskGroup::SetTaskBox(TBrakvelTaskBox* box)
{
    if (taskBox && taskBox != box)
        taskBox->RemoveGroupRows(this);
    taskBox = box;
    Refresh();
}

void TTaskGroup::Refresh()
{
    if (taskBox)
        taskBox->ShowGroup(this);
}

bool TTaskItem::IsEnabled() const
{
    if (OnExecute.IsEmpty() && (!group || group->OnExecute.IsEmpty()))
        return false;
    return (!group || group->IsEnabled()) && Enabled();
}

void TTaskItem::Execute()
{
    if (!IsEnabled())
        return;
    if (group && !group->OnExecute.IsEmpty())
        group->OnExecute(this);
    if (!OnExecute.IsEmpty())
        OnExecute(this);
}

void TTaskItem::SetGroup(TTaskGroup* newGroup)
{
    if (!newGroup || newGroup == group)
        return;
    std::unique_ptr<TTaskItem> self = group ? group->Tasks().Extract(this) : nullptr;
    // The old group rebuilds while the task still names it, so its row leaves that box too.
    if (group)
        group->Refresh();
    group = newGroup;
    // A task that no group held is adopted all the same.
    newGroup->Tasks().Add(self ? std::move(self) : std::unique_ptr<TTaskItem>(this));
    newGroup->Refresh();
}
