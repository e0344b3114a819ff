#include "platform/ui/HintManager.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace ui {

namespace {

struct HintState {
    THintInfo shown;
    bool showing = false;
    QString applicationHint;
    int hideTimeout = 2500;
    QPointer<QTimer> hideTimer;
};

HintState& State()
{
    static HintState state;
    return state;
}

void StartHideTimer()
{
    HintState& state = State();
    if (!state.hideTimer) {
        state.hideTimer = new QTimer(qApp);
        state.hideTimer->setSingleShot(true);
        QObject::connect(state.hideTimer, &QTimer::timeout, [] { HintManager::HideHint(); });
    }
    state.hideTimer->start(state.hideTimeout);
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
    if (auto* client = dynamic_cast<HintClient*>(control); client && !client->HintShow(info)) {
        HintManager::CancelHint();
        return;
    }
    HintState& state = State();
    state.shown = info;
    state.showing = true;
    const QPoint at = info.CursorRect.isEmpty() ? info.CursorPos : info.CursorRect.bottomLeft() + QPoint(0, 1);
    QToolTip::showText(at, info.HintStr, control, QRect(), info.HideTimeout);
    StartHideTimer();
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
    State().hideTimeout = milliseconds;
}

} // namespace ui
