#pragma once
#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RtlObject.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TBrakvelTaskBox;
class TTaskGroup;
class TTaskItem;

// A row of a task box: a heading (group) or a clickable task. Owners set texts, state and
// handlers; update handlers run at idle time while the box shows.
class TBaseTaskItem : public rtl::TObject {
public:
    explicit TBaseTaskItem(std::int32_t id) : id(id) {}

    // Fires `OnUpdate` with the item as sender.
    virtual void Update();
    virtual bool IsEnabled() const { return enabled; }
    virtual TBrakvelTaskBox* GetTaskBox() const { return nullptr; }

    const QString& Caption() const { return caption; }
    // The item's row shows the new text at once.
    void SetCaption(const QString& text);
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    std::int32_t ID() const { return id; }
    bool Visible() const { return visible; }
    // Rebuilds the rows of the item's group.
    void SetVisible(bool value);
    // The item's row in the box's `Items`, -1 without a row.
    int GetRowIndex() const;

    rtl::TNotifyEvent OnUpdate;
    std::int32_t Tag = 0;

private:
    QString caption;
    bool enabled = true;
    std::int32_t id;
    bool visible = true;
};

// A group's tasks in the order they were added; the list owns them.
class TTasksList {
public:
    int Count() const { return static_cast<int>(tasks.size()); }
    TTaskItem* operator[](int index) const { return tasks.at(index).get(); }
    void Add(std::unique_ptr<TTaskItem> task) { tasks.push_back(std::move(task)); }
    // Frees the task.
    void Delete(int index);
    // Removes the task without freeing it; null when it is not in the list.
    std::unique_ptr<TTaskItem> Extract(const TTaskItem* task);
    void Clear() { tasks.clear(); }

private:
    std::vector<std::unique_ptr<TTaskItem>> tasks;
};

class TTaskGroup : public TBaseTaskItem {
public:
    explicit TTaskGroup(std::int32_t id) : TBaseTaskItem(id) {}
    // Detaches the group from its box, then frees its tasks.
    ~TTaskGroup() override;
    TTaskGroup(const TTaskGroup&) = delete;
    TTaskGroup& operator=(const TTaskGroup&) = delete;

    TBrakvelTaskBox* GetTaskBox() const override { return taskBox; }
    TTaskItem* AddTask(std::int32_t id);
    // Moves the group's rows to the box (none: removes them).
    void SetTaskBox(TBrakvelTaskBox* box);
    void Refresh();

    TTasksList& Tasks() { return tasks; }
    const TTasksList& Tasks() const { return tasks; }
    TBrakvelTaskBox* TaskBox() const { return taskBox; }

    // Runs for every task of the group that is executed, before the task's own handler; the
    // sender is the task.
    rtl::TNotifyEvent OnExecute;

private:
    TBrakvelTaskBox* taskBox = nullptr;
    TTasksList tasks;
};

class TTaskItem : public TBaseTaskItem {
public:
    // The task does not add itself to the group; `AddTask` does.
    TTaskItem(TTaskGroup* group, std::int32_t id) : TBaseTaskItem(id), group(group) {}

    // False while neither the task nor its group has a handler; else both must be enabled.
    bool IsEnabled() const override;
    TBrakvelTaskBox* GetTaskBox() const override { return group ? group->TaskBox() : nullptr; }
    // Runs the group's handler, then the task's own, when enabled.
    virtual void Execute();
    TTaskGroup* Group() const { return group; }
    // Moves the task to the end of another group's tasks (which then owns it); both groups
    // rebuild their rows. Nothing for none or for the group it is in.
    void SetGroup(TTaskGroup* newGroup);

    rtl::TNotifyEvent OnExecute;

private:
    TTaskGroup* group;
};
