/*
 * Shows one hint at a time for the whole program, with its state in a single HintState.
 * ActivateHint and ActivateHintBeside go through Show, which lets the control change or refuse the
 * hint, and then reach ShowHintInfo, which replaces the previous hint, picks the hint's own window
 * or a QToolTip, and starts the hide timer. HideHint only takes the hint off the screen, whereas
 * CancelHint also forgets what was shown.
 */
#include "platform/ui/HintManager.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace ui {

namespace {

struct HintState {
    // Outlives hiding: it keeps the last hint until CancelHint or the next one.
    THintInfo shown;
    bool showing = false;
    QString applicationHint;
    int hideTimeout = 2500;
    // Owned by the application object, so the guarded pointer turns null once that deletes it.
    QPointer<QTimer> hideTimer;
    QPointer<QWidget> window; // of the shown hint's own class
};

// Below the mouse pointer, where the platform puts a hint window.
constexpr int CursorHeight = 20;

HintState& State()
{
    static HintState state;
    return state;
}

void StartHideTimer(int milliseconds)
{
    HintState& state = State();
    if (!state.hideTimer) {
        state.hideTimer = new QTimer(qApp);
        state.hideTimer->setSingleShot(true);
        QObject::connect(state.hideTimer, &QTimer::timeout, [] { HintManager::HideHint(); });
    }
    // Starting a running timer restarts it, so a new hint gets its full time.
    state.hideTimer->start(milliseconds);
}

void Show(QWidget* control, const QPoint& screenPos, const QRect& screenRect, const QString& text)
{
    if (text.isEmpty()) {
        HintManager::CancelHint();
        return;
    }
    THintInfo info;
    info.HintControl = control;
    info.CursorPos = screenPos;
    info.CursorRect = screenRect;
    info.HintStr = text;
    info.HideTimeout = State().hideTimeout;
    // The control gets the filled-in hint and may alter it, the timeout included; returning false
    // also removes a hint already on screen.
    if (auto* client = dynamic_cast<HintClient*>(control); client && !client->HintShow(info)) {
        HintManager::CancelHint();
        return;
    }
    HintManager::ShowHintInfo(info);
}

// Makes the hint's own window and shows the hint in it; false when the class makes no hint window.
bool ShowInOwnWindow(const THintInfo& info, const QPoint& at)
{
    HintState& state = State();
    delete state.window.data();
    QWidget* window = info.HintWindowClass(info.HintControl);
    // A null result or a widget of another type is discarded, and the caller falls back to the
    // tool tip.
    auto* hintWindow = dynamic_cast<THintWindow*>(window);
    if (!hintWindow) {
        delete window;
        return false;
    }
    state.window = window;
    QRect rect = hintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    // CalcHintRect supplies the size; the position comes from the caller.
    rect.moveTopLeft(at);
    hintWindow->ActivateHintData(rect, info.HintStr, info.HintData);
    return true;
}

} // namespace

void HintManager::ActivateHint(QWidget* control, const QPoint& screenPos, const QString& text)
{
    Show(control, screenPos, QRect(), text);
}

void HintManager::ActivateHintBeside(QWidget* control, const QRect& screenRect, const QString& text)
{
    Show(control, screenRect.topLeft(), screenRect, text);
}

void HintManager::ShowHintInfo(const THintInfo& info)
{
    if (info.HintStr.isEmpty()) {
        CancelHint();
        return;
    }
    // HideHint leaves `shown` alone, so `info` may be the very reference that Shown() returns.
    HideHint();
    HintState& state = State();
    state.shown = info;
    state.showing = true;
    const bool beside = !info.CursorRect.isEmpty();
    // QRect's bottom is the last row inside it: for a top of 100 and a height of 20 that is 119,
    // and the hint starts at 120.
    const QPoint at = beside ? info.CursorRect.bottomLeft() + QPoint(0, 1) : info.CursorPos;
    // Only the hint's own window is moved below the pointer here, as QToolTip applies an offset
    // itself.
    if (!info.HintWindowClass || !ShowInOwnWindow(info, beside ? at : at + QPoint(0, CursorHeight)))
        QToolTip::showText(at, info.HintStr, info.HintControl, QRect(), info.HideTimeout);
    // The timer covers both kinds of hint; a timeout of 0 or less takes the general one.
    StartHideTimer(info.HideTimeout > 0 ? info.HideTimeout : state.hideTimeout);
}

void HintManager::CancelHint()
{
    HideHint();
    State().shown = THintInfo{};
}

void HintManager::HideHint()
{
    HintState& state = State();
    if (state.hideTimer)
        state.hideTimer->stop();
    if (state.showing)
        QToolTip::hideText();
    // Deleting null does nothing, so hiding works with no window open, and the guarded pointer
    // clears itself.
    delete state.window.data();
    state.showing = false;
}

bool HintManager::Showing()
{
    return State().showing;
}

const THintInfo& HintManager::Shown()
{
    return State().shown;
}

QWidget* HintManager::HintWindow()
{
    return State().window.data();
}

QString HintManager::Hint()
{
    return State().applicationHint;
}

void HintManager::SetHint(const QString& text)
{
    State().applicationHint = text;
}

int HintManager::HideTimeout()
{
    return State().hideTimeout;
}

void HintManager::SetHideTimeout(int milliseconds)
{
    // Applies to hints activated later; a timer already running keeps its time.
    State().hideTimeout = milliseconds;
}

} // namespace ui
