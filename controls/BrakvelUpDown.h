#pragma once
#include "gfx/BrakvelControl.h"

#include <QPen>

namespace BrakvelControls {

// Two arrow buttons drawn from one glyph: a press on the upper half raises `Position` by one, on
// the lower half lowers it, within `Min` and `Max`. The half under the mouse is framed.
class TBrakvelUpDown : public TBrakvelControl {
public:
    explicit TBrakvelUpDown(TBox* owner = nullptr);

    bool UpHalf = false; // the last press or move was on the upper half
    const QImage* Glyph = nullptr; // of the resource cache
    std::int32_t Max = 10;
    std::int32_t Min = 0;
    rtl::TNotifyEvent OnChange;
    QPen HighlightPen;
    std::int32_t Position = 0;

    // A position beyond a new limit moves to it without OnChange.
    void SetMin(std::int32_t value);
    void SetMax(std::int32_t value);
    // Ignores a value outside Min..Max; fires OnChange on a change. No repaint.
    void SetPosition(std::int32_t value);

    void Paint(QPainter& g, const ui::Region& clip) override;
    // None of these fires the mouse events of the base.
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton, ui::TShiftState, int, int) override {}

private:
    bool IsUpperHalf(int Y) const { return Y < GetHeight() / 2; }
};

} // namespace BrakvelControls
