#pragma once

class TNotificationList;
class TTaskGroup;

// Task groups and tasks whose Tag is their caption's text id take the caption in the current
// language; an item without one keeps its caption.
void CaptionTasksByTag(TTaskGroup& group);
// The same for every group of a tool's list of task groups.
void CaptionTaskGroupsByTag(TNotificationList& groups);
