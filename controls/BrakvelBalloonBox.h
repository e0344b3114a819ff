#pragma once
#include "gfx/Box.h"

namespace bkv::controls {

// The layout of a speech-balloon note: a body box with a content box inside, and the balloon
// itself spanning from an anchor point (fractions of the parent's client size) to its body, so the
// body can move about while the balloon keeps pointing at the anchor. The body aligns to the far
// side of the balloon when the anchor lies before it.
class TBrakvelBalloonBox : public TBox {
public:
    TBrakvelBalloonBox(TBox* parent, double anchorX, double anchorY, int maxWidth);

    double AnchorX = 0;
    double AnchorY = 0;
    TBox* Body = nullptr;    // owned as a child box
    TBox* Content = nullptr; // owned as a child box of Body
    int MaxWidth = 0;

    void RealignIfVisible() override;
    void Realign() override;
    void MoveBy(const QPoint& delta) override;

private:
    // One axis of the placement, the body moved by `delta`.
    void Place(bool horizontal, int delta);
    void FitContent();
    // The anchor in the parent's client area; (0, 0) without a parent.
    int AnchorPixels(bool horizontal) const;
    int ParentClient(bool horizontal) const;
    // `pixels` as a size of the given kind along the axis.
    TBoxSize InKind(TBoxSizeKind kind, int pixels, bool horizontal) const;
};

} // namespace bkv::controls
