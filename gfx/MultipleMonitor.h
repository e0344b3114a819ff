#pragma once
#include "platform/rtl/Rect.h"

#include <QPoint>

// The work area of the monitor that holds the screen point; false, with `area` untouched, when no
// monitor holds it.
bool GetMonitorWorkArea(QPoint screenPoint, rtl::TRect& area);
