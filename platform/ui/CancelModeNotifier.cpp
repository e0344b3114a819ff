/*
 * Watches presses, double clicks and context-menu requests through one application-wide event
 * filter and reports them to the focused widget if it implements `CancelModeClient`. The
 * application object must exist before `Install` has any effect. `MarkSenderWindow` only sets a
 * property, which the filter reads at each later press.
 */
#include "platform/ui/CancelModeNotifier.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

constexpr const char* SenderProperty = "cancelModeSender";

class Filter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::ContextMenu)
            return false;
        // An application filter also sees events sent to objects that are not widgets, such as
        // native window objects.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || IsRepeat(widget, event))
            return false;
        QWidget* sender = widget->window()->property(SenderProperty).toBool() ? widget->window() : widget;
        if (auto* client = dynamic_cast<CancelModeClient*>(QApplication::focusWidget()))
            client->CancelMode(sender);
        // False lets the event go on to its target; the filter only observes.
        return false;
    }

private:
    // A mouse event that an unaccepting widget passes on to its parents is still one press.
    bool IsRepeat(QWidget* widget, QEvent* event)
    {
        const auto* input = dynamic_cast<QInputEvent*>(event);
        const auto* pointer = dynamic_cast<QSinglePointEvent*>(event);
        const quint64 stamp = input ? input->timestamp() : 0;
        const QPointF global = pointer ? pointer->globalPosition() : QPointF();
        // A press on a label passed up to its panel arrives again with the same type, time stamp
        // and position, and the panel is an ancestor of the label.
        const bool repeat = lastWidget && widget->isAncestorOf(lastWidget) && event->type() == lastType &&
                            stamp == lastStamp && global == lastGlobal;
        lastWidget = widget;
        lastType = event->type();
        lastStamp = stamp;
        lastGlobal = global;
        return repeat;
    }

    QPointer<QWidget> lastWidget;
    QEvent::Type lastType = QEvent::None;
    quint64 lastStamp = 0;
    QPointF lastGlobal;
};

QPointer<Filter> installed;

} // namespace

void CancelModeNotifier::Install()
{
    // The application owns the filter, so the guard reads null once the application is gone.
    if (installed || !qApp)
        return;
    installed = new Filter(qApp);
    qApp->installEventFilter(installed);
}

void CancelModeNotifier::MarkSenderWindow(QWidget* window)
{
    window->setProperty(SenderProperty, true);
}

} // namespace ui
