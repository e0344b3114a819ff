/*
 * Looks up the work area of the monitor under a screen point.
 */
#include "gfx/MultipleMonitor.h"

#include "platform/ui/ScreenSources.h"

bool GetMonitorWorkArea(QPoint screenPoint, rtl::TRect& area)
{
    for (const ui::MonitorArea& monitor : ui::MonitorAreas()) {
        if (!monitor.Monitor.contains(screenPoint))
            continue;
        const QRect& work = monitor.WorkArea;
        // QRect::right() is the last column inside, while Right lies one past it: 1920 columns
        // from 0 give 1919 and 1920.
        area = {work.left(), work.top(), work.right() + 1, work.bottom() + 1};
        return true;
    }
    return false;
}
