/*
 * Paints a status lamp and makes it blink: SetActive starts or stops a timer, each tick on a
 * showing lamp flips Phase and asks for a repaint, and Paint picks the colour from Active and
 * Phase.
 */
#include "controls/BrakvelLedLamp.h"

#include "controls/ControlColors.h"
#include "gfx/GdiUtils.h"

#include <QPainter>

namespace bkv::controls {

using namespace BrakvelControls;

TBrakvelLedLamp::TBrakvelLedLamp(TBox* owner) : TBrakvelControl(owner)
{
    Options.Include(coTransparent).Include(coEnabled);
    KindCode = 20;
}

TBrakvelLedLamp::~TBrakvelLedLamp()
{
    // The timer calls back into this object, so it has to stop before the lamp is gone.
    TBrakvelTimers::StopTimers(BlinkCallback());
}

void TBrakvelLedLamp::SetActive(bool value)
{
    if (value == Active)
        return;
    Active = value;
    // BlinkInterval is read only here, so a new value counts from the next activation.
    if (value)
        TBrakvelTimers::StartTimer(static_cast<std::uint32_t>(BlinkInterval), BlinkTimer, 0, BlinkCallback());
    else
        TBrakvelTimers::StopTimer(BlinkTimer, BlinkCallback());
    Invalidate();
}

void TBrakvelLedLamp::Blink(std::int32_t, std::int32_t value, std::int32_t)
{
    if (value != BlinkTimer || !IsShowing(this))
        return;
    Phase = !Phase;
    Invalidate();
}

void TBrakvelLedLamp::Paint(QPainter& g, const ui::Region& clip)
{
    TBrakvelControl::Paint(g, clip);
    const QColor color = OpaqueColor(!Active ? Color : Phase ? OnColor : OffColor);
    const int w = GetWidth();
    const int h = GetHeight();
    if (Shape == 0) {
        g.fillRect(QRect(0, 0, w, h), color);
    } else if (Shape == 1) {
        g.setPen(Qt::NoPen);
        g.setBrush(color);
        g.drawEllipse(QRectF(0, 0, w - 1, h - 1));
    }
}

} // namespace bkv::controls
