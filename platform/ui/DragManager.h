#pragma once
#include "platform/sys/DragObject.h"
#include "platform/ui/VclTypes.h"

#include <QPoint>
#include <Qt>

class QObject;
class QWidget;

// Drag and drop between the program's own widgets, in process: no platform drag, so it runs the
// same offscreen. A drag starts at once or after the pointer has moved `threshold` pixels; the
// widget under the pointer is offered it (enter, move, leave); a release drops it on the widget
// that accepted last, or nowhere; Escape cancels. The source hears the end either way.
namespace ui {

// What the source hands over while its drag runs (it may be none).
using TDragObject = sys::TDragObject;

// A widget that starts drags or accepts them. Positions are in the widget's own coordinates; the
// source object is the widget that started the drag.
class DragClient {
public:
    virtual void DragStart(TDragObject*& dragObject) = 0;
    virtual void DragOverWidget(QObject* source, const QPoint& pos, TDragState state, bool& accept) = 0;
    virtual void DragDropWidget(QObject* source, const QPoint& pos) = 0;
    virtual void DragEnd(QObject* target, const QPoint& pos) = 0;

protected:
    ~DragClient() = default;
};

class DragManager {
public:
    // The source must be a DragClient; a drag already running is cancelled first.
    static void BeginDrag(QWidget* source, bool immediate, int threshold);
    static void CancelDrag();
    static bool Dragging();   // started, not only pending
    static QWidget* Source(); // during a pending or running drag
    // What the running drag carries; null before it starts and after it ends.
    static TDragObject* Object();
    // The pointer shape over an accepting target while the drag runs (Qt::DragMoveCursor at
    // first; the target may choose another while it is offered the drag).
    static void SetCursor(Qt::CursorShape shape);
    static Qt::CursorShape Cursor();
};

} // namespace ui
