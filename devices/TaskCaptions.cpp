/*
 * Sets the captions of task groups and their tasks from the text ids in their Tag, the group first
 * and its tasks after it.
 */
#include "devices/TaskCaptions.h"

#include "app/core/VuskCore.h"
#include "controls/TaskItems.h"
#include "foundation/NotificationList.h"

namespace {

void CaptionByTag(TBaseTaskItem& item)
{
    if (item.Tag > 0)
        item.SetCaption(CoreText(item.Tag));
}

} // namespace

void CaptionTasksByTag(TTaskGroup& group)
{
    CaptionByTag(group);
    for (int i = 0; i < group.Tasks().Count(); ++i)
        CaptionByTag(*group.Tasks()[i]);
}

void CaptionTaskGroupsByTag(TNotificationList& groups)
{
    // Each entry must be an rtl::TObject; one that is no TTaskGroup is passed over.
    for (int i = 0; i < groups.Count(); ++i)
        if (auto* group = dynamic_cast<TTaskGroup*>(static_cast<rtl::TObject*>(groups.Get(i))))
            CaptionTasksByTag(*group);
}
