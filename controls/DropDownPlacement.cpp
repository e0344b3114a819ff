#include "controls/DropDownPlacement.h"

#include "platform/ui/ScreenSources.h"

namespace {

// The height of the primary screen; 0 when there is no screen at all.
int ScreenHeight()
{
    const std::vector<ui::MonitorArea> areas = ui::MonitorAreas();
    return areas.empty() ? 0 : areas.front().Monitor.height();
}

} // namespace

QPoint DropDownPosition(const QPoint& ownerOriginOnScreen, int ownerHeight, int listHeight)
{
    QPoint at(ownerOriginOnScreen.x(), ownerOriginOnScreen.y() + ownerHeight);
    const int screenHeight = ScreenHeight();
    if (screenHeight > 0 && at.y() + listHeight > screenHeight)
        at.setY(ownerOriginOnScreen.y() - listHeight);
    return at;
}
