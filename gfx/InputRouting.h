#pragma once
#include "platform/ui/VclTypes.h"

#include <QChar>
#include <QPoint>

#include <cstdint>

// How mouse, keys, focus and tab order travel through a tree of owner-drawn controls. Points
// are in the given control's own coordinates.
namespace BrakvelControls {

class TBrakvelControl;

// Each passes the point to every showing child control under it (or taking outside input), then
// does this control's part: the scroll bars, and the events when the control is the host's mouse
// or capture control. A press also names the pending focus and pops up a menu on a right click
// on the focused control.
void DispatchMouseDown(TBrakvelControl* control, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
void DispatchMouseMove(TBrakvelControl* control, ui::TShiftState shift, int x, int y);
void DispatchMouseUp(TBrakvelControl* control, ui::TMouseButton button, ui::TShiftState shift, int x, int y);

// Key-down to the control; Ctrl+F4 climbs its owners, each hearing it as passed up.
void PassKey(TBrakvelControl* control, std::uint16_t& key, ui::TShiftState shift, bool passedUp = false);
// Key press unless the control's key-down asked to swallow it.
void PassKeyPress(TBrakvelControl* control, QChar& key);
void PassKeyUp(TBrakvelControl* control, std::uint16_t& key, ui::TShiftState shift);
void SuppressKeyPress(TBrakvelControl* control);

// The next (or previous) tab stop among the control's child controls after `current`, wrapping
// around, made the host's pending focus (and focused and editing at once when it starts editing
// on focus); null when there is no tab stop.
TBrakvelControl* FocusNextControl(TBrakvelControl* control, int current, bool forward);
// A non-zero tab order that another control of the owner holds moves to the next free value.
void SetTabOrder(TBrakvelControl* control, int value);
void SetMouseCapture(TBrakvelControl* control, bool capture);

} // namespace BrakvelControls

namespace BrakvelControls {

// The point (x, y) of `control` (with its zoom and scroll) as the child control receives it;
// true when the child lies under the point.
bool PointForChild(const TBrakvelControl* control, const TBrakvelControl* child, int x, int y, QPoint& childPoint);

} // namespace BrakvelControls
