/*
 * Draws a slider and turns mouse input into a new Position. ThumbCenter maps Position to a pixel
 * for both paint methods, and DoMouseMove applies the inverse mapping, so the margins of 18 pixels
 * at each end must stay equal in both. Dragging carries the state from press to release: a press
 * sets it, moves need it, and a release or the mouse leaving clears it. Changes made by the mouse
 * reach the owner through FireScroll, whose handler may correct the value.
 */
#include "gfx/SlideControl.h"

#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"
#include "gfx/SharedFonts.h"

#include <QPainter>

#include <algorithm>

namespace BrakvelControls {
namespace {

constexpr int Radius = 3;

QColor ArgbColor(rtl::TColor color)
{
    return QColor::fromRgba(GdipColorFromTColor(color, 255));
}

} // namespace

TBrakvelSlideControl::TBrakvelSlideControl(TBox* owner) : TBrakvelControl(owner)
{
    Options.Include(coTransparent);
    // The pen is built once, while Paint makes its brush from BarColor each time, so a later
    // colour change reaches the outlines only when BarPen is set too.
    BarPen = QPen(ArgbColor(BarColor), 2.0);
    // NoClip lets a text wider than the 24-pixel thumb show in full, centred over it.
    TextFormat.Flags = StringFormat::NoWrap | StringFormat::NoClip;
    TextFormat.Alignment = StringAlignment::Center;
    TextFormat.LineAlignment = StringAlignment::Center;
    SetHeight(100);
    SetWidth(50);
    KindCode = 19;
}

double TBrakvelSlideControl::Proportion() const
{
    if (Max == Min)
        return 0;
    // Both ends are widened to double before subtracting, so a range as wide as the whole integer
    // type does not overflow.
    return (static_cast<double>(Position) - Min) / (static_cast<double>(Max) - Min);
}

int TBrakvelSlideControl::ThumbCenter() const
{
    const double p = Proportion();
    // Upright runs from the bottom up: at height 100 and a proportion of 0.25 the centre is 82 -
    // 0.25 * 64 = 66, with the minimum at 82 and the maximum at 18.
    if (Orientation == 1) {
        const int h = GetHeight();
        return static_cast<int>((h - 18) - p * (h - 36));
    }
    return static_cast<int>((GetWidth() - 36) * p + 18);
}

QString TBrakvelSlideControl::ThumbText()
{
    if (OnGetText.IsEmpty())
        return QString::number(Position);
    QString text;
    OnGetText(this, text);
    return text;
}

void TBrakvelSlideControl::Paint(QPainter& g, const ui::Region&)
{
    g.save();
    // Source mode replaces the old pixels, alpha included, instead of blending; the restore brings
    // back the caller's mode for the shapes.
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.fillRect(QRect(0, 0, GetWidth(), GetHeight()), Qt::white);
    g.restore();
    const QBrush bar(ArgbColor(BarColor));
    if (Orientation == 1)
        PaintUpright(g, bar);
    else
        PaintLying(g, bar);
}

void TBrakvelSlideControl::PaintUpright(QPainter& g, const QBrush& bar)
{
    const int cx = GetWidth() / 2, h = GetHeight(), m = static_cast<int>(BarHalfWidth);
    const int thumbY = ThumbCenter();
    // The outline is stroked before the fill, so the fill covers the inner half of the line.
    const auto shape = [&](void (*build)(QPainterPath&, const QRectF&, int), QRectF r, int radius, bool outline,
                           const QBrush* fill) {
        QPainterPath path;
        build(path, r, radius);
        if (outline)
            g.strokePath(path, BarPen);
        if (fill)
            g.fillPath(path, *fill);
    };
    // With height 100, BarHalfWidth 3 and the thumb at 66, the caps span 1 to 5 and 94 to 98, the
    // upper piece 9 to 64 and the lower one 74 to 91. The thumb spans 58 to 74 and overlaps the
    // upper piece, so it has to be painted after it.
    shape(BuildRoundRectPath, QRectF(cx - m, 1, 2 * m, 4), Radius, true, &bar);
    shape(RoundRectPathTop, QRectF(cx - m, 9, 2 * m, thumbY - m - 8), Radius, true, nullptr);
    shape(RoundRectPathBottom, QRectF(cx - m, thumbY + 8, 2 * m, h - thumbY - 17), Radius, false, &bar);
    shape(BuildRoundRectPath, QRectF(cx - m, h - 6, 2 * m, 4), Radius, true, &bar);
    const QRectF thumb(cx - 12, thumbY - 8, 24, 16);
    const QBrush white(ArgbColor(rtl::clWhite));
    shape(BuildRoundRectPath, thumb, Radius, true, &white);
    DrawString(g, ThumbText(), *G_Font8, thumb, &TextFormat, TextBrush);
}

void TBrakvelSlideControl::PaintLying(QPainter& g, const QBrush& bar)
{
    const int cy = GetHeight() / 2, w = GetWidth(), m = static_cast<int>(BarHalfWidth);
    const int thumbX = ThumbCenter();
    QPainterPath left;
    // The thumb is not filled here, so the pieces must stop at its edges: with the centre at 59
    // the left one spans 3 to 47 and the right one starts at 71.
    RoundRectPathTop(left, QRectF(3, cy - m, thumbX - 15, 2 * m), Radius);
    g.fillPath(left, bar);
    const QRectF thumb(thumbX - 12, cy - 8, 24, 16);
    QPainterPath thumbPath;
    BuildRoundRectPath(thumbPath, thumb, 10);
    g.strokePath(thumbPath, BarPen);
    DrawString(g, ThumbText(), *G_Font8, thumb, &TextFormat, TextBrush);
    QPainterPath right;
    RoundRectPathBottom(right, QRectF(thumbX + 12, cy - m, w - thumbX - 14, 2 * m), Radius);
    g.strokePath(right, BarPen);
}

void TBrakvelSlideControl::FireScroll(std::int32_t code)
{
    if (OnScroll.IsEmpty())
        return;
    // The handler changes the value through its reference argument; a value it writes straight to
    // Position is overwritten when it returns.
    std::int32_t position = Position;
    OnScroll(this, code, position);
    Position = position;
}

void TBrakvelSlideControl::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseDown(Button, Shift, X, Y);
    // A press on an end cap starts no drag, which is how DoMouseUp later knows to jump to that
    // end.
    if (Orientation == 1 && (Y <= 5 || Y >= GetHeight() - 6))
        return;
    Dragging = true;
}

void TBrakvelSlideControl::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseMove(Shift, X, Y);
    TBrakvelUIHost* host = GetUIHost();
    if (!host || !host->MouseDownPending || !Dragging)
        return;
    // Inverse of ThumbCenter: at height 100, Y = 66 gives 16 / 64 = 25 percent, so 25 in the range
    // 0 to 100. Clamping keeps a pointer beyond the ends in range, and a control with no travel
    // yields 0 percent instead of dividing by zero.
    const double travel = Orientation != 0 ? GetHeight() - 36.0 : GetWidth() - 36.0;
    const double along = Orientation != 0 ? GetHeight() - 18.0 - Y : X - 18.0;
    const double percent = travel > 0 ? std::clamp(along / travel * 100, 0.0, 100.0) : 0.0;
    const std::int32_t before = Position;
    Position = static_cast<std::int32_t>(Min + (static_cast<double>(Max) - Min) * percent / 100);
    // The cast drops fractions, so small moves often give the same value and are not reported.
    if (Position != before)
        FireScroll(scTrack);
    Invalidate();
}

void TBrakvelSlideControl::DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseUp(Button, Shift, X, Y);
    if (!Dragging && Orientation == 1) {
        if (Y <= 5)
            Position = Max;
        else if (Y >= GetHeight() - 6)
            Position = Min;
    }
    Dragging = false;
    // Sent on each release, even when Position did not change, and after a cap click has set it.
    FireScroll(scEndScroll);
    Invalidate();
}

void TBrakvelSlideControl::RepaintRequest(TBox* box)
{
    if (!box->BoxState.Contains(bsMouseLeaving))
        return;
    Dragging = false;
    Invalidate();
}

} // namespace BrakvelControls
