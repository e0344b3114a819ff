#pragma once
#include "foundation/BrakvelTimers.h"
#include "gfx/BrakvelControl.h"

namespace bkv::controls {

// A status lamp: a rectangle or an ellipse in its inactive colour, or, while active, blinking
// between two colours on a callback timer. A hidden lamp keeps its phase.
class TBrakvelLedLamp : public BrakvelControls::TBrakvelControl {
public:
    static constexpr std::int32_t BlinkTimer = 1;

    explicit TBrakvelLedLamp(TBox* owner);
    ~TBrakvelLedLamp() override;

    rtl::TColor OffColor = rtl::clGray;
    rtl::TColor OnColor = 0x00FFFF;
    bool Active = false;
    bool Phase = false; // false: OffColor, true: OnColor
    int Shape = 0;      // 0 rectangle, 1 ellipse; other values draw nothing
    int BlinkInterval = 1000;

    // Starts the blink timer (every BlinkInterval milliseconds) or stops it.
    void SetActive(bool value);

    void Paint(QPainter& g, const ui::Region& clip) override;

private:
    void Blink(std::int32_t timerID, std::int32_t value, std::int32_t flags);
    TTimerCallback BlinkCallback() { return TTimerCallback(this, &TBrakvelLedLamp::Blink); }
};

} // namespace bkv::controls
