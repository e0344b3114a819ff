/*
 * Answers cursor, modifier key and monitor queries from a replaceable function if one is set, and
 * from Qt otherwise. The three sources are shared by the whole program, so one that is set serves
 * every caller until it is replaced or emptied.
 */
#include "platform/ui/ScreenSources.h"

#include "platform/ui/KeyCodes.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace ui {

namespace {
std::function<QPoint()> cursorSource;
std::function<std::vector<MonitorArea>()> monitorSource;
std::function<bool(int)> keyStateSource;
} // namespace

QPoint CursorPos()
{
    return cursorSource ? cursorSource() : QCursor::pos();
}

void SetCursorPosSource(std::function<QPoint()> source)
{
    cursorSource = std::move(source);
}

bool AsyncKeyDown(int virtualKey)
{
    // A source set here is asked about any key, not just the three modifiers below.
    if (keyStateSource)
        return keyStateSource(virtualKey);
    // Queries the state at this moment; keyboardModifiers() would give the one known from the last
    // events handled.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case VK_CONTROL:
        return held.testFlag(Qt::ControlModifier);
    case VK_SHIFT:
        return held.testFlag(Qt::ShiftModifier);
    case VK_MENU:
        return held.testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

void SetKeyStateSource(std::function<bool(int virtualKey)> source)
{
    keyStateSource = std::move(source);
}

std::vector<MonitorArea> MonitorAreas()
{
    if (monitorSource)
        return monitorSource();
    std::vector<MonitorArea> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back({screen->geometry(), screen->availableGeometry()});
    return areas;
}

void SetMonitorAreaSource(std::function<std::vector<MonitorArea>()> source)
{
    monitorSource = std::move(source);
}

} // namespace ui
