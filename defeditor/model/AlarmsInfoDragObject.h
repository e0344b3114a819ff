#pragma once
#include "platform/sys/DragObject.h"

struct TFlaggedRow;

// An alarm row being dragged from the alarm grid; its record is the dragged alarm.
class TAlarmsInfoDragObject : public sys::TDragObject {
public:
    explicit TAlarmsInfoDragObject(TFlaggedRow* row) : Row(row) {}

    TFlaggedRow* Row;
};
