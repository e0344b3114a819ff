#pragma once
#include "platform/sys/DragObject.h"

#include <cstdint>

class QObject;
namespace sys {
class TDragObject;
}

// A kind of synoptic control carried from the palette (or the child-type editor) to the picture
// or into a balloon.
class TVisuControlDragObject : public sys::TDragObject {
public:
    // `control` is the widget the drag starts from.
    explicit TVisuControlDragObject(QObject* control) : Control(control) {}

    QObject* const Control;
    std::int32_t ControlType = 0;
};

// The object when it is exactly a control drag object; receivers refuse derived kinds.
TVisuControlDragObject* AsVisuControlDragObject(sys::TDragObject* object);
