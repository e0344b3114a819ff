#pragma once
#include "gfx/BrakvelControl.h"
#include "gfx/StringFormat.h"

#include <QPen>

namespace BrakvelControls {

// The platform's scroll codes the slider reports.
enum TScrollCode : std::int32_t { scTrack = 5, scEndScroll = 8 };

using TGetTextEvent = rtl::TMethod<void(rtl::TObject* Sender, QString& Text)>;
using TScrollEvent = rtl::TMethod<void(rtl::TObject* Sender, std::int32_t ScrollCode, std::int32_t& ScrollPos)>;

// A slider: `Position` between `Min` and `Max` as a thumb on a bar with the value written in it,
// dragged with the mouse. Upright (the default) it has a cap at each end: a click on the top cap
// sets the maximum, on the bottom cap the minimum. Owners write the fields and invalidate.
class TBrakvelSlideControl : public TBrakvelControl {
public:
    explicit TBrakvelSlideControl(TBox* owner = nullptr);

    QBrush TextBrush{Qt::black};
    rtl::TColor BarColor = 0x1FC092;
    StringFormat TextFormat;
    std::int32_t Max = 100;
    std::int32_t Min = 0;
    bool Dragging = false;
    TGetTextEvent OnGetText;
    TScrollEvent OnScroll;
    std::int32_t Orientation = 1; // 1 upright, 0 lying
    QPen BarPen;                  // its colour is the bar colour at construction
    std::int32_t Position = 0;
    std::uint32_t BarHalfWidth = 3;

    // The thumb's centre along the bar (y upright, x lying).
    int ThumbCenter() const;

    void Paint(QPainter& g, const ui::Region& clip) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    // Only the mouse leaving matters: it ends a drag.
    void RepaintRequest(TBox* box) override;

private:
    // Where Position lies between Min and Max, 0 when they are equal.
    double Proportion() const;
    QString ThumbText();
    void FireScroll(std::int32_t code);
    void PaintUpright(QPainter& g, const QBrush& bar);
    void PaintLying(QPainter& g, const QBrush& bar);
};

} // namespace BrakvelControls
