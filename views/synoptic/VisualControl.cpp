#include "views/synoptic/VisualControl.h"

TVisualControl::TVisualControl(TFrameVisual* frame) : Frame(frame)
{
    SetHAlign(ui::alLeft);
    SetVAlign(ui::alTop);
    SetWidth(TBoxSize::FractionOf(1.0));
    SetHeight(TBoxSize::FractionOf(1.0));
}
