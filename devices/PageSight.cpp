#include "devices/PageSight.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

// Behind another tab a maximized window stays shown, covered by the one on top of the stack. The
// area's current window is no guide: it has none while the main window is not the active one.
bool OnTopOfItsArea(const QMdiSubWindow* window)
{
    const QMdiArea* area = window->mdiArea();
    if (!area)
        return true;
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (auto top = stack.rbegin(); top != stack.rend(); ++top)
        if ((*top)->isVisible() && !(*top)->isMinimized())
            return *top == window;
    return false;
}

} // namespace

bool IsInSight(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    for (const QWidget* above = widget; above; above = above->parentWidget()) {
        if (above->isMinimized())
            return false;
        if (const auto* window = qobject_cast<const QMdiSubWindow*>(above); window && !OnTopOfItsArea(window))
            return false;
    }
    return true;
}
