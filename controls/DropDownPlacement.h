#pragma once
#include <QPoint>

// Where a drop-down list opens for the control that owns it: under the owner, or above it when
// the list would pass the bottom of the screen. The list never moves sideways.
QPoint DropDownPosition(const QPoint& ownerOriginOnScreen, int ownerHeight, int listHeight);
