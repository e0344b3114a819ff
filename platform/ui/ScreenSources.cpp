#include "platform/ui/ScreenSources.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace ui {

namespace {
std::function<QPoint()> cursorSource;
std::function<std::vector<MonitorArea>()> monitorSource;
} // namespace

QPoint CursorPos()
{
    return cursorSource ? cursorSource() : QCursor::pos();
}

void SetCursorPosSource(std::function<QPoint()> source)
{
    cursorSource = std::move(source);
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
