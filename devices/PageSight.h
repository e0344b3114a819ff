#pragma once

class QWidget;

// Whether the user can see the widget: shown, in the main window's tab in front (every MDI
// window it lies in is on top of its area and not minimized) and its window not minimized.
// Pages that ask their devices again and again ask only while theirs is seen.
bool IsInSight(const QWidget* widget);
