#pragma once
#include "gfx/BrakvelControl.h"

#include <QPainterPath>

namespace bkv::controls {

// A two-state switch: a rounded track with a green knob at one end for off and at the other for
// on (right, or top when vertical). A click toggles it; dragging the knob across the middle
// switches it at once. Every change fires OnChange.
class TBrakvelOnOffSlider : public BrakvelControls::TBrakvelControl {
public:
    explicit TBrakvelOnOffSlider(TBox* owner);

    bool Checked = false;
    int Vertical = 0;
    rtl::TColor OnColor = 0x1FC092;
    rtl::TColor OnTrackColor = rtl::clWhite;
    rtl::TColor OffTrackColor = rtl::clGray;
    int ShadowSize = 0;
    bool PressedOnKnob = false;
    bool Moved = false;
    QPoint DragPos;
    int UserValue = 0; // the owner's
    rtl::TNotifyEvent OnChange;
    QPainterPath TrackPath;
    QPainterPath KnobPath;

    void SetChecked(bool value);
    void SetOnColor(rtl::TColor value);
    // Where the knob is drawn now (following a drag), and its inner "on" rectangle.
    QRect KnobRect();
    QRect InnerKnobRect();

    void Realign() override;
    void Paint(QPainter& g, const ui::Region& clip) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void RepaintRequest(TBox* box) override;

private:
    int TrackWidth() const { return GetWidth() - ShadowSize; }
    int TrackHeight() const { return GetHeight() - ShadowSize; }
    // Whether the point lies on the "on" half of the track.
    bool OnHalf(int X, int Y) const;
    bool Dragging();
};

} // namespace bkv::controls
