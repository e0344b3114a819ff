/*
 * Watches the events of the whole application while a memo editor is visible and turns them into
 * four callbacks: press outside, key typed, key released and focus lost. eventFilter sorts the
 * events and leaves mouse presses to PressOutside. For keys, the handler's change to its argument
 * decides whether the memo still gets the event.
 */
#include "defeditor/form/InplaceMemoCapture.h"

#include "platform/ui/KeyCodes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

TInplaceMemoCapture::TInplaceMemoCapture(QPlainTextEdit* memo) : memo(memo)
{
    qApp->installEventFilter(this);
}

TInplaceMemoCapture::~TInplaceMemoCapture()
{
    // The application object may already be gone at shutdown, and then there is no filter left to
    // remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TInplaceMemoCapture::eventFilter(QObject* watched, QEvent* event)
{
    if (!memo || !memo->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return PressOutside(watched, event);
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched != memo || (key->key() != Qt::Key_Escape && key->text().isEmpty()))
            return false;
        // Escape is reported as character 27 whatever text its event carries; of other keys only
        // the first character is reported.
        QChar typed = key->key() == Qt::Key_Escape ? QChar(27) : key->text().at(0);
        if (OnKeyPress)
            OnKeyPress(typed);
        return typed.isNull();
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched != memo || key->isAutoRepeat())
            return false;
        std::uint16_t code = ui::VirtualKeyOf(*key);
        if (OnKeyUp)
            OnKeyUp(code, ui::ShiftFromQt(key->modifiers(), QGuiApplication::mouseButtons()));
        // A handler swallows the release by setting the code to 0.
        return code == 0;
    }
    case QEvent::FocusOut:
        // The memo's own context menu takes the focus for a moment only.
        if (watched == memo && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && OnExit)
            OnExit();
        return false;
    default:
        return false;
    }
}

bool TInplaceMemoCapture::PressOutside(QObject* watched, QEvent* event)
{
    auto* target = qobject_cast<QWidget*>(watched);
    // The memo and its scroll bars handle their own presses; so does a pop-up menu of the memo.
    if (!target || target == memo || memo->isAncestorOf(target) || QApplication::activePopupWidget())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The event's own position is relative to the widget pressed, so the way to the memo goes
    // through screen coordinates.
    const QPoint at = memo->mapFromGlobal(mouse->globalPosition().toPoint());
    if (OnMouseDown)
        OnMouseDown(ui::MouseButtonFromQt(mouse->button()), ui::ShiftFromQt(mouse->modifiers(), mouse->buttons()),
                    at.x(), at.y());
    // The handler may have hidden or destroyed the memo, so both are asked again after the call.
    return !memo || !memo->isVisible();
}
