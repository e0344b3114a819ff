#pragma once
#include "platform/rtl/Rect.h"
#include "platform/ui/VclTypes.h"

#include <QPoint>

class QPainter;
struct TBoxScrollBar;

// The overlay scroll bars of a control: thin translucent strips over its content while the mouse
// is inside it, widening under the pointer, with track presses, thumb drags and snap-back.
namespace BrakvelControls {

class TBrakvelControl;

void DrawScrollBars(TBrakvelControl* control, QPainter& g);
// axis 1 horizontal, 2 vertical
void DrawScrollBar(TBrakvelControl* control, QPainter& g, const rtl::TRect& track, TBoxScrollBar& horzBar,
                   TBoxScrollBar& vertBar, int axis);
// A press at the zoomed point on a shown bar: a thumb is grabbed, a track press jumps.
void ScrollBarPress(TBrakvelControl* control, const QPoint& zoomed, ui::TShiftState shift);
// A move during a thumb drag, or hot tracking without a pressed left button.
void ScrollBarMove(TBrakvelControl* control, int x, int y);
// The release; true when it ended a thumb drag (the control then hears no mouse-up).
bool ScrollBarRelease(TBrakvelControl* control, const QPoint& zoomed);

} // namespace BrakvelControls
