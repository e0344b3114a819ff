#pragma once
#include "gfx/BrakvelControl.h"

#include <QPen>

#include <functional>

class TFrameVisual;
class TVisuResizers;

// The root of a synoptic view's control tree and its design surface: it fills the host window,
// holds the picture (child 0) and the selection frames (child 1), paints the white canvas and the
// design grid, turns Ctrl+keys and the wheel into zoom steps, hands editing keys and drops to the
// frame and a press on a frame's handle to that frame.
class TVisualControl : public BrakvelControls::TBrakvelControl {
public:
    using TQueryDesignMode = std::function<void(bool& designMode)>;
    using TSurfaceDrop = std::function<void(rtl::TObject* sender, QObject* source, int X, int Y)>;

    static constexpr unsigned WM_POINTER_RESTS = 0x8000 + 528;
    static constexpr int GridStep = 10;

    explicit TVisualControl(TFrameVisual* frame);

    TFrameVisual* const Frame;
    TQueryDesignMode OnQueryDesignMode;
    TSurfaceDrop OnDragDrop;
    bool ShowGrid = false;
    // The last point of a running drag; (-1, -1) when none.
    QPoint LastDragPoint{-1, -1};
    QPen SelectionPen;

    // Child 0 and child 1, when present.
    TBox* Picture() const;
    TVisuResizers* Resizers() const;

    void PaintScrollBars(QPainter& g, const ui::Region& clip) override;
    bool PaintsOverlay() const override { return true; }
    void DoStartDrag(ui::TDragObject*& dragObject) override;
    void DoEndDrag(QObject*, int, int) override {}
    void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false) override;
    bool DoMouseWheel(ui::TShiftState Shift, int wheelDelta, const QPoint& mousePos) override;
    void DragDrop(QObject* source, int X, int Y) override;
    void DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

private:
    // Whether the frame answers that it is designing; false without an answer.
    bool Designing() const;
    void ZoomBy(int step);
};
