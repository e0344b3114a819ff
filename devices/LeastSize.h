#pragma once

class QWidget;

// Tells the widget's parent that the widget's least size changed, so that the room the set-up
// window claims from the main window follows. A parent whose layout has not settled since the
// last change is not told by `updateGeometry` alone.
void TellLeastSizeChanged(QWidget& widget);
