#pragma once
#include "gfx/BrakvelControl.h"
#include "platform/rtl/Rect.h"

#include <memory>

class TVisuBase;

// Handle numbers of a selection frame; 10 is a balloon's tail point.
enum TResizeHandle : std::int32_t {
    rhNone = 0,
    rhMove = 1,
    rhTopLeft = 2,
    rhTop = 3,
    rhTopRight = 4,
    rhLeft = 5,
    rhRight = 6,
    rhBottomLeft = 7,
    rhBottom = 8,
    rhBottomRight = 9,
    rhTail = 10
};

// The selection frame of one control while designing: eight small squares around its target
// (and one on a balloon's tail point) that turn drags into new bounds. It covers the whole
// design surface, so it draws and hit-tests in host coordinates.
class TVisuResizer : public BrakvelControls::TBrakvelControl {
public:
    static constexpr std::int32_t HandleSize = 7;
    static constexpr std::int32_t MiddleHandleMinimum = 24;
    static constexpr std::int32_t GridStep = 10;

    TVisuResizer();
    ~TVisuResizer() override;

    void SetTarget(TVisuBase* control);
    void SetPressStart(const TVisuResizer* pressed, int X, int Y, std::int32_t handle);
    bool IsMoveHandle() const { return ActiveHandle == rhMove; }
    bool IsNoHandle() const { return ActiveHandle == rhNone; }
    // The cursor shown over a handle.
    static ui::TCursor HandleCursor(std::int32_t handle);

    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;

    TVisuBase* Target = nullptr;
    bool Moved = false;
    std::int32_t SizeCorrectionX = 0;
    std::int32_t SizeCorrectionY = 0;
    rtl::TRect StartBounds;
    std::int32_t StartTailX = 0;
    std::int32_t StartTailY = 0;
    std::int32_t HoverOffsetX = 0;
    std::int32_t HoverOffsetY = 0;
    rtl::TRect HandleRect;
    std::int32_t ActiveHandle = rhNone;
    bool SnapToGrid = false;

    // The hover test: picks the handle under a point in host coordinates and shows its cursor.
    void Hover(int X, int Y);

private:
    void Drag(int X, int Y);
    // The rectangle the handles surround in host coordinates: a balloon's box, else the target.
    rtl::TRect FramedRect() const;
    // A balloon target's tail square in host coordinates; false when there is none.
    bool TailSquare(rtl::TRect& square) const;
    void SetHostCursor(ui::TCursor cursor);
    void InvalidateSquare(const rtl::TRect& square);

    // Cleared when the frame goes, so that a press handler that lets go of it is noticed.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
