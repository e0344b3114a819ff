#include "app/mainwindow/MainForm.h"

#include "app/core/LoginPanel.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "client/VuskClient.h"
#include "platform/sys/TickCount.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>

namespace {

bool IsPincode(const QString& text)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(text).hasMatch();
}

bool IsDigitKey(int key)
{
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

} // namespace

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        lastInputTick = sys::GetTickCount();
        break;
    default:
        break;
    }
    // Uncovered or restored: the animations stopped while nobody could see them go on.
    if (event->type() == QEvent::Expose && watched == windowHandle())
        ResumeAnimations();
    if (watched == imgKeyBoard && event->type() == QEvent::MouseButtonRelease) {
        imgKeyBoardClick();
        return true;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QMainWindow::eventFilter(watched, event);
    // The window previews every key of its own widgets once, before the focused one sees it;
    // the key's way up through the parents is not a second key.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || watched != (QApplication::focusWidget() ? QApplication::focusWidget() : this))
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && ApplicationMessage(key))
        return true;
    key->accept();
    if (event->type() == QEvent::KeyPress) {
        FormKeyDown(key);
        if (key->isAccepted() && !key->text().isEmpty())
            FormKeyPress(key);
    } else {
        FormKeyUp(key);
    }
    return !key->isAccepted();
}

void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    // Previewed in the event filter already.
    event->ignore();
}

void TfrmMain::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
}

// A key left accepted goes on to the focused control; one ignored here is consumed.
void TfrmMain::FormKeyDown(QKeyEvent* event)
{
    if (FLocked)
        return;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        if (QWidget* child = ActiveMdiChild()) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            QApplication::sendEvent(child, &copy);
        }
        event->ignore();
        return;
    }
    if (ctrl && event->key() == Qt::Key_F) {
        if (edtTreeSearch->isVisible()) {
            edtTreeSearch->setFocus();
            event->ignore();
        }
        return;
    }
    if (event->key() == Qt::Key_F3) {
        imgSearchDownClick(imgSearchDown);
        event->ignore();
    }
}

void TfrmMain::FormKeyPress(QKeyEvent* event)
{
    if (panUnlock->isVisible()) {
        if (event->key() == Qt::Key_Backspace) {
            FKeypadValue /= 10;
            if (FKeypadDigits > 0)
                --FKeypadDigits;
        } else if (event->key() == Qt::Key_Escape) {
            panUnlock->hide();
        }
        return;
    }
    const TLoginPanel* loginPanel = LoginPanel();
    if (FLocked && !(loginPanel && loginPanel->Showing)) {
        WakeUnlockPanel(event);
        event->ignore();
    }
}

void TfrmMain::FormKeyUp(QKeyEvent* event)
{
    if (!panUnlock->isVisible())
        return;
    const QString text = txtUnlockPassword->text();
    bool isPincode = false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (text.isEmpty())
            return;
    } else if (IsDigitKey(event->key()) && IsPincode(text)) {
        // Tried once, when the fourth digit is typed.
        isPincode = true;
    } else {
        return;
    }
    // Without a session to check with, the check reports so and the panel stays.
    ShowWaitAnimation(true);
    UnlockWithCode(text, isPincode);
}

void TfrmMain::imgKeyBoardClick()
{
    QStringList arguments = QProcess::splitCommand(OnScreenKeyboardCommand);
    if (arguments.isEmpty())
        return;
    const QString program = arguments.takeFirst();
    // A keyboard that does not start shows nothing.
    QProcess::startDetached(program, arguments);
}
