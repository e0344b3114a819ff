#pragma once
#include "gfx/BrakvelControl.h"

class TVisuResizer;

// The container of the selection frames. It covers the design surface and, while it shows, takes
// the pointer for it: a press on a frame's handle or inside a selected control goes to that frame,
// any other press to the control under the pointer; moves hover or drag the frames.
class TVisuResizers : public BrakvelControls::TBrakvelControl {
public:
    // `below` is the box whose controls a press outside every frame reaches (the picture holder).
    explicit TVisuResizers(TBox* below);

    // The first frame, which the frame keeps for the selection of one control.
    TVisuResizer* Primary() const;
    std::vector<TVisuResizer*> Frames() const;
    // A frame that goes is no longer the pressed one.
    void Forget(const TVisuResizer* frame);

    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

    TBox* const Below;

private:
    // The frame whose handle or target lies under the point, the primary one first; none.
    TVisuResizer* FrameAt(int X, int Y);
    // Hands a press to the control under the point, in that control's own coordinates.
    void PressBelow(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);

    TVisuResizer* pressed = nullptr;
};
