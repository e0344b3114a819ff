#pragma once
#include "gfx/BrakvelControl.h"

class TFrameVisual;

// The root of a synoptic view's control tree: it fills the host window and keeps its frame.
class TVisualControl : public BrakvelControls::TBrakvelControl {
public:
    explicit TVisualControl(TFrameVisual* frame);

    TFrameVisual* const Frame;
};
