/*
 * Runs one in-process drag at a time as an event filter on the application object. BeginDrag
 * creates a Drag that stays pending until the pointer has travelled the threshold; then Start asks
 * the source for its drag object and each Move offers the drag to the widget under the pointer. A
 * release or Escape during a running drag tells the source through DragEnd, and Finish undoes the
 * filter and the cursor. The static DragManager methods work on `current`, so without a drag they
 * answer false, null or the default cursor.
 */
#include "platform/ui/DragManager.h"

#include "platform/ui/ScreenSources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

// A cross cast, because DragClient is not derived from QWidget: it gives null for a widget that
// does not implement the interface.
DragClient* ClientOf(QWidget* widget)
{
    return dynamic_cast<DragClient*>(widget);
}

// The drag-aware widget under a screen point: the widget there or its nearest such ancestor.
QWidget* TargetAt(const QPoint& global)
{
    for (QWidget* widget = QApplication::widgetAt(global); widget; widget = widget->parentWidget())
        if (ClientOf(widget))
            return widget;
    return nullptr;
}

class Drag : public QObject {
public:
    Drag(QWidget* source, bool immediate, int threshold)
        : source(source), threshold(threshold), start(CursorPos())
    {
        // Installed on the application object, the filter sees the events before the widgets that
        // would receive them.
        qApp->installEventFilter(this);
        if (immediate)
            Start(start);
    }

    bool Started() const { return started; }
    QWidget* SourceWidget() const { return source; }
    TDragObject* Object() const { return dragObject.get(); }
    Qt::CursorShape Cursor() const { return cursor; }
    void SetCursor(Qt::CursorShape shape) { cursor = shape; }

    // A pending drag has told the source nothing yet, so it ends silently; a running one first
    // leaves its target and then reports an end on no widget.
    void Cancel()
    {
        if (started) {
            Leave();
            End(nullptr, lastGlobal);
        }
        Finish();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // The distance is horizontal plus vertical travel: with a threshold of 5, moving 3
            // right and 2 down starts the drag.
            if (!started && (global - start).manhattanLength() >= threshold)
                Start(global);
            if (started)
                Move(global);
            // Moves are swallowed only while the drag runs; a pending drag lets the widgets go on
            // receiving them.
            return started;
        }
        case QEvent::MouseButtonRelease: {
            if (!started) {
                Finish();
                return false;
            }
            Drop(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        case QEvent::KeyPress:
            if (started && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                Cancel();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    void Start(const QPoint& global)
    {
        // The source may have been destroyed while the drag was pending.
        if (!source) {
            Finish();
            return;
        }
        started = true;
        TDragObject* object = nullptr;
        ClientOf(source)->DragStart(object);
        // The Drag takes ownership of what DragStart handed over, so it must be a heap object or
        // null.
        dragObject.reset(object);
        Move(global);
    }

    void Move(const QPoint& global)
    {
        // Kept for Leave and Cancel, which have no event position of their own.
        lastGlobal = global;
        QWidget* now = TargetAt(global);
        // A change of target sends leave to the old widget, then enter to the new one; the
        // dsDragMove below follows in either case.
        if (now != target) {
            Leave();
            target = now;
            accepted = false;
            Offer(dsDragEnter, global);
        }
        Offer(dsDragMove, global);
    }

    void Offer(TDragState state, const QPoint& global)
    {
        if (!target)
            return;
        // Acceptance starts at false for each offer, so a target has to accept every time and its
        // latest answer counts.
        bool accept = false;
        ClientOf(target)->DragOverWidget(source, target->mapFromGlobal(global), state, accept);
        accepted = accept;
        // `cursor` is read after the target has answered, so a shape it chose during the offer
        // shows at once.
        ShowCursor(accept ? cursor : Qt::ForbiddenCursor);
    }

    // Pushes an override cursor once and afterwards replaces it, so that the single restore in
    // Finish balances Qt's cursor stack.
    void ShowCursor(Qt::CursorShape shape)
    {
        if (!overriding) {
            QApplication::setOverrideCursor(shape);
            overriding = true;
        } else {
            QApplication::changeOverrideCursor(shape);
        }
    }

    void Leave()
    {
        if (target) {
            bool ignored = false;
            ClientOf(target)->DragOverWidget(source, target->mapFromGlobal(lastGlobal), dsDragLeave, ignored);
        }
        target = nullptr;
        accepted = false;
    }

    void Drop(const QPoint& global)
    {
        // Offers the drag once more at the release point, so acceptance is decided there and not
        // at the last mouse move.
        Move(global);
        // A guarded pointer, since the drop handler may destroy the widget; DragEnd then receives
        // null.
        QPointer<QWidget> dropTarget = accepted ? target : nullptr;
        if (dropTarget)
            ClientOf(dropTarget)->DragDropWidget(source, dropTarget->mapFromGlobal(global));
        End(dropTarget, global);
        Finish();
    }

    // The position is in the coordinates of the widget dropped on, or of the source when there is
    // none.
    void End(QWidget* on, const QPoint& global)
    {
        if (source)
            ClientOf(source)->DragEnd(on, on ? on->mapFromGlobal(global) : source->mapFromGlobal(global));
    }

    void Finish();

    QPointer<QWidget> source;
    QPointer<QWidget> target;
    int threshold;
    QPoint start;
    QPoint lastGlobal;
    bool started = false;
    bool accepted = false;
    bool overriding = false;
    Qt::CursorShape cursor = Qt::DragMoveCursor;
    std::unique_ptr<TDragObject> dragObject;
};

QPointer<Drag> current;

void Drag::Finish()
{
    qApp->removeEventFilter(this);
    if (overriding) {
        QApplication::restoreOverrideCursor();
        overriding = false;
    }
    // A handler called during the end may already have begun another drag, which must stay
    // current.
    if (current == this)
        current = nullptr;
    // Finish can run inside this object's own eventFilter, so the deletion waits for the event
    // loop.
    deleteLater();
}

} // namespace

void DragManager::BeginDrag(QWidget* source, bool immediate, int threshold)
{
    // Comes before the checks, so even a call with an unusable source ends the running drag.
    CancelDrag();
    if (!source || !ClientOf(source) || !qApp)
        return;
    current = new Drag(source, immediate, threshold);
}

void DragManager::CancelDrag()
{
    if (current)
        current->Cancel();
}

bool DragManager::Dragging()
{
    return current && current->Started();
}

QWidget* DragManager::Source()
{
    return current ? current->SourceWidget() : nullptr;
}

TDragObject* DragManager::Object()
{
    return current ? current->Object() : nullptr;
}

void DragManager::SetCursor(Qt::CursorShape shape)
{
    if (current)
        current->SetCursor(shape);
}

Qt::CursorShape DragManager::Cursor()
{
    return current ? current->Cursor() : Qt::DragMoveCursor;
}

} // namespace ui
