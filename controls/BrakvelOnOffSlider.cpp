/*
 * Draws the switch and turns presses, moves and releases into changes of Checked through
 * SetChecked. DoMouseDown records whether the press began on the knob's half, DoMouseMove flips
 * the state as the pointer crosses the middle and notes it in Moved, and DoMouseUp uses Moved to
 * tell a click from a drag. KnobRect reads the press flag too, so the knob follows the pointer
 * during a drag.
 */
#include "controls/BrakvelOnOffSlider.h"

#include "controls/ControlColors.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/DrawingAids.h"
#include "gfx/GdiUtils.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace bkv::controls {

using namespace BrakvelControls;

namespace {

// The first colour moved by `factor` toward the second.
QColor Blend(const QColor& from, const QColor& to, double factor)
{
    // Adding 0.5 before the cast rounds to the nearest integer, as channels are never negative:
    // halfway from 255 to 128 gives 255 - 63.5 + 0.5 = 192.
    const auto mix = [factor](int a, int b) { return static_cast<int>(a + (b - a) * factor + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                  mix(from.alpha(), to.alpha()));
}

} // namespace

TBrakvelOnOffSlider::TBrakvelOnOffSlider(TBox* owner) : TBrakvelControl(owner)
{
    Options.Include(coEnabled).Include(coTransparent);
    SetScrollBars(ui::ssNone);
    SetHeight(27);
    SetWidth(55);
    KindCode = 21;
}

void TBrakvelOnOffSlider::SetChecked(bool value)
{
    if (value == Checked)
        return;
    // Stored before the handler runs, so OnChange reads the new state, and a handler that sets the
    // same value again returns at once.
    Checked = value;
    if (!OnChange.IsEmpty())
        OnChange(this);
    Invalidate();
}

void TBrakvelOnOffSlider::SetOnColor(rtl::TColor value)
{
    if (value == OnColor)
        return;
    OnColor = value;
    Invalidate();
}

bool TBrakvelOnOffSlider::OnHalf(int X, int Y) const
{
    return Vertical == 0 ? X > TrackWidth() / 2 : Y < TrackHeight() / 2;
}

bool TBrakvelOnOffSlider::Dragging()
{
    TBrakvelUIHost* host = GetUIHost();
    return host && host->MouseDownPending && PressedOnKnob;
}

QRect TBrakvelOnOffSlider::KnobRect()
{
    const int tw = TrackWidth();
    const int th = TrackHeight();
    if (Vertical == 0) {
        // At the default 55 by 27 with no shadow the knob is 26 by 25, resting at left 1 when off
        // and 26 when on; a drag centres it on the pointer within those two ends.
        const int kw = tw / 2 - 1;
        const int kh = th - 2;
        int left = Checked ? kw : 1;
        if (Dragging())
            left = std::max(1, std::min(kw, DragPos.x() - kw / 2));
        return QRect(left, 1, kw, kh);
    }
    const int kw = tw - 2;
    const int kh = th / 2 - 1;
    int top = Checked ? 1 : kh;
    if (Dragging())
        top = std::max(5, std::min(kh, DragPos.y() - kh / 2));
    return QRect(1, top, kw, kh);
}

QRect TBrakvelOnOffSlider::InnerKnobRect()
{
    const QRect k = KnobRect();
    const int smaller = std::min(k.width(), k.height());
    int m = smaller <= 16 ? 3 : 5;
    // Three margins must fit into the shorter side, so a side of 8 drops from a margin of 3 to 2
    // and leaves 4 for the inner rectangle.
    if (smaller - 3 * m < 0)
        m = smaller / 3;
    return QRect(k.left() + m, k.top() + m, k.width() - 2 * m, k.height() - 2 * m);
}

void TBrakvelOnOffSlider::Realign()
{
    BuildRoundRectPath(TrackPath, QRectF(0, 0, TrackWidth() - 1, TrackHeight() - 1), 10);
    TBrakvelControl::Realign();
}

void TBrakvelOnOffSlider::Paint(QPainter& g, const ui::Region& clip)
{
    TBrakvelControl::Paint(g, clip);
    const int tw = TrackWidth();
    const int th = TrackHeight();
    DrawGlyphShadow(g, TrackPath, ShadowSize);
    // The white base is needed because the track colour laid over it has an alpha of 50 and would
    // let what lies below show through.
    g.fillPath(TrackPath, Qt::white);

    const QColor white = OpaqueColor(rtl::clWhite);
    QColor track = OpaqueColor(Checked ? OnTrackColor : OffTrackColor);
    track.setAlpha(50);
    QLinearGradient gradient(0, 0, Vertical == 0 ? tw : 0, Vertical == 0 ? 0 : th);
    if (Vertical == 0) {
        gradient.setColorAt(0, white);
        gradient.setColorAt(0.65, Blend(white, track, 0.5));
        gradient.setColorAt(1, track);
    } else {
        gradient.setColorAt(0, track);
        gradient.setColorAt(0.35, Blend(white, track, 0.5));
        gradient.setColorAt(1, white);
    }
    g.fillPath(TrackPath, gradient);

    const QRect knob = KnobRect();
    BuildRoundRectPath(KnobPath, QRectF(knob), 10);
    g.fillPath(KnobPath, OpaqueColor(0x1FC092));
    if (Checked) {
        BuildRoundRectPath(KnobPath, QRectF(InnerKnobRect()), 10);
        g.fillPath(KnobPath, OpaqueColor(OnColor));
    }
    g.strokePath(TrackPath, QPen(Qt::black, 1));
}

void TBrakvelOnOffSlider::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseDown(Button, Shift, X, Y);
    Moved = false;
    // True for a press on the half where the knob rests. A press on the other half can't start a
    // drag but still toggles on release.
    PressedOnKnob = OnHalf(X, Y) == Checked;
}

void TBrakvelOnOffSlider::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseMove(Shift, X, Y);
    DragPos = QPoint(X, Y);
    if (!Dragging())
        return;
    const bool before = Checked;
    SetChecked(OnHalf(X, Y));
    // Moved records a flip, not mere motion, and stays set if the pointer returns, so a short drag
    // that never crosses the middle ends like a click.
    if (Checked != before)
        Moved = true;
    Invalidate();
}

void TBrakvelOnOffSlider::DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseUp(Button, Shift, X, Y);
    PressedOnKnob = false;
    if (!Moved) {
        SetChecked(!Checked);
    } else {
        // Back across the middle after the flip: the side of the release decides.
        const bool horizontal = Vertical == 0;
        const int c = horizontal ? GetWidth() / 2 : GetHeight() / 2;
        const int last = horizontal ? MousePos.x() : MousePos.y();
        const int release = horizontal ? X : Y;
        if ((last > c && release > c) || (last < c && release < c))
            SetChecked(horizontal ? release > c : release < c);
    }
    Invalidate();
}

void TBrakvelOnOffSlider::RepaintRequest(TBox* box)
{
    if (box->BoxState.Contains(bsMouseLeaving))
        PressedOnKnob = false;
    // Repaints itself, passing nothing on to its owner.
    TBrakvelControl::RepaintRequest(box);
}

} // namespace bkv::controls
