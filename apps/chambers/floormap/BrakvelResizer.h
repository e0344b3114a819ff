#pragma once
#include "gfx/BrakvelControl.h"
#include "platform/rtl/Rect.h"

#include <QBrush>

#include <cstdint>

// The selection frame of an owner-drawn control: eight small handles around its target, the
// matching cursor over the target's body and handles, and a drag that moves the target (body)
// or sizes it (handle). A drag that changed the target's rectangle fires OnChange once, at the
// release. It knows nothing of what the target is.
class TBrakvelResizer : public BrakvelControls::TBrakvelControl {
public:
    static constexpr std::int32_t HandleSize = 7;
    static constexpr std::int32_t MinimumSize = 10;
    // Below this width (height) the middle handles of the top and bottom (sides) are left out.
    static constexpr std::int32_t MiddleHandleSize = 24;

    enum THandle : std::int32_t {
        hNone, hBody, hTopLeft, hTopMiddle, hTopRight, hLeftMiddle, hRightMiddle, hBottomLeft, hBottomMiddle,
        hBottomRight
    };

    explicit TBrakvelResizer(TBox* owner);

    BrakvelControls::TBrakvelControl* Target = nullptr;
    QBrush HandleBrush;
    rtl::TRect StartRect;
    rtl::TRect HandleRect;
    std::int32_t Handle = hNone;
    rtl::TNotifyEvent OnChange;

    // Shows the resizer on the control, or hides it for none.
    void SetTarget(BrakvelControls::TBrakvelControl* control);
    // The target's rectangle in its parent's coordinates.
    rtl::TRect TargetRect() const;
    // The square of a handle of a rectangle; empty for none and the body.
    static rtl::TRect HandleSquare(std::int32_t handle, const rtl::TRect& e);
    static bool HandleDrawn(std::int32_t handle, const rtl::TRect& e);
    static ui::TCursor HandleCursor(std::int32_t handle);

    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

private:
    void UpdateHandle(int x, int y);
    void DragTo(int x, int y);
    void SetHostCursor(ui::TCursor cursor);
};
