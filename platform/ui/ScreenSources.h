#pragma once
#include <QPoint>
#include <QRect>

#include <functional>
#include <vector>

// Where the mouse is and what the monitors offer. Both read the real screen unless a test has
// put a source of its own in place (an empty function restores the real one).
namespace ui {

QPoint CursorPos();
void SetCursorPosSource(std::function<QPoint()> source);

// Whether a modifier key (VK_CONTROL, VK_SHIFT, VK_MENU) is held at this moment; other keys read
// as not held.
bool AsyncKeyDown(int virtualKey);
void SetKeyStateSource(std::function<bool(int virtualKey)> source);

struct MonitorArea {
    QRect Monitor;  // the whole monitor, in screen coordinates
    QRect WorkArea; // the monitor less the panels and docked bars
};

std::vector<MonitorArea> MonitorAreas();
void SetMonitorAreaSource(std::function<std::vector<MonitorArea>()> source);

} // namespace ui
