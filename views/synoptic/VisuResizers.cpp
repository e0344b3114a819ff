/*
 * Routes pointer events over the design surface to the selection frames, which are found among the
 * children by their type. A press picks a frame through FrameAt and keeps it in `pressed`. Moves
 * with the left button down then drag that frame and the frames that have the same handle active,
 * until the release clears `pressed`. Presses that no frame takes are passed to the controls in
 * `Below`.
 */
#include "views/synoptic/VisuResizers.h"

#include "gfx/BrakvelUIHost.h"
#include "views/synoptic/VisuBase.h"
#include "views/synoptic/VisuResizer.h"


using BrakvelControls::TBrakvelControl;

TVisuResizers::TVisuResizers(TBox* below) : Below(below)
{
    // The picture shows through between the handles.
    Options.Include(BrakvelControls::coTransparent);
}

TVisuResizer* TVisuResizers::Primary() const
{
    for (TBox* child : Children)
        if (auto* frame = dynamic_cast<TVisuResizer*>(child))
            return frame;
    return nullptr;
}

std::vector<TVisuResizer*> TVisuResizers::Frames() const
{
    std::vector<TVisuResizer*> frames;
    for (TBox* child : Children)
        if (auto* frame = dynamic_cast<TVisuResizer*>(child))
            frames.push_back(frame);
    return frames;
}

void TVisuResizers::Forget(const TVisuResizer* frame)
{
    if (pressed == frame)
        pressed = nullptr;
}

// Hover runs first because it sets the ActiveHandle tested next. Handles numbered above rhMove win
// wherever they lie, but rhMove counts only inside the target, right and bottom edges excluded: a
// target from 10 to 50 takes X from 10 to 49.
TVisuResizer* TVisuResizers::FrameAt(int X, int Y)
{
    for (TVisuResizer* frame : Frames()) {
        if (!IsShowing(frame) || !frame->Target)
            continue;
        frame->Hover(X, Y);
        if (frame->ActiveHandle > rhMove)
            return frame;
        rtl::TRect r;
        GetHostRect(frame->Target, r);
        if (frame->IsMoveHandle() && X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom)
            return frame;
    }
    return nullptr;
}

void TVisuResizers::PressBelow(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TBox* hit = HitTest(Below, QPoint(X, Y));
    TBrakvelControl* control = FindEnabledControl(hit);
    if (!control)
        return;
    rtl::TRect r;
    GetHostRect(control, r);
    // Host coordinates become the control's own: X 130 on a control whose left edge is at 100
    // arrives as 30.
    control->MouseDownPoint = QPoint(X - r.Left, Y - r.Top);
    control->DoMouseDown(Button, Shift, X - r.Left, Y - r.Top);
}

void TVisuResizers::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    pressed = nullptr;
    if (Button != ui::mbLeft) {
        PressBelow(Button, Shift, X, Y);
        return;
    }
    TVisuResizer* frame = FrameAt(X, Y);
    if (!frame) {
        PressBelow(Button, Shift, X, Y);
        // A plain press on a control that the press selected starts moving it at once.
        if (Shift.Contains(ui::ssCtrl) || !IsShowing(this))
            return;
        frame = FrameAt(X, Y);
        if (!frame)
            return;
    }
    // Set before the call so that Forget can clear it from within the handler; afterwards only
    // `pressed` tells whether the frame still exists, so `frame` must not be used.
    pressed = frame;
    frame->DoMouseDown(Button, Shift, X, Y);
    // The press may have changed the selection and freed that frame.
    if (!pressed)
        return;
    pressed->MouseDownPoint = QPoint(X, Y);
}

void TVisuResizers::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    if (!Shift.Contains(ui::ssLeft)) {
        // The primary frame hovers last, so its cursor is the one shown.
        const std::vector<TVisuResizer*> frames = Frames();
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            (*it)->DoMouseMove(Shift, X, Y);
        return;
    }
    // A press that went to a control below leaves no pressed frame, so no frame is dragged.
    if (!pressed)
        return;
    for (TVisuResizer* frame : Frames())
        if (frame == pressed || frame->ActiveHandle == pressed->ActiveHandle)
            frame->DoMouseMove(Shift, X, Y);
}

void TVisuResizers::DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseUp(Button, Shift, X, Y);
    if (!pressed)
        return;
    pressed = nullptr;
    for (TVisuResizer* frame : Frames())
        frame->DoMouseUp(Button, Shift, X, Y);
}
