/*
 * Paints the two overlay bars of a control and turns presses, moves and releases into bar
 * positions, which are whole percentages from 0 to 100, and those into scroll offsets. Drawing
 * stores the thumb rectangles that presses later test, so a grab goes by the layout last painted.
 * A press on a track makes the control the host's ScrollCapture, moves then drag a bar that is
 * Hot, and the release clears both. Outside a drag, Hot follows the pointer and selects the wide
 * look.
 */
#include "gfx/ControlScrollBars.h"

#include "gfx/BrakvelControl.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace BrakvelControls {

namespace {

// Thicknesses and the inset are multiplied by the control's zoom when drawn; the minimum thumb
// length is used as it stands.
constexpr int ThinThickness = 4;
constexpr int HotThickness = 12;
constexpr int ThinInset = 7;
constexpr int MinThumb = 12;
constexpr rtl::TColor TrackColor = 0xE5E5E5;
constexpr rtl::TColor ThumbColor = 0x637277;
constexpr int ThinAlpha = 60;
constexpr int HotAlpha = 110;
constexpr int SnapBackDistance = 150;

int TruncToInt(double value)
{
    return static_cast<int>(value);
}

bool Draws(ui::TScrollStyle style, bool horizontal)
{
    return style == ui::ssBoth || style == (horizontal ? ui::ssHorizontal : ui::ssVertical);
}

void Fill(QPainter& g, const QRect& rect, rtl::TColor color, int alpha)
{
    g.fillRect(rect, QColor::fromRgba(GdipColorFromTColor(color, static_cast<std::uint8_t>(alpha))));
}

// The scroll offset of a position (percent) along one axis of the control.
int OffsetFor(const TBrakvelControl* control, bool horizontal)
{
    // The parent is used unchecked, so callers test it first. The scrollable distance is the
    // control's size less the zoomed client size of the parent: with a width of 1000, zoom 1, a
    // client width of 400 and position 50, the offset is 300.
    const TBox* parent = control->Parent;
    if (horizontal)
        return TruncToInt(control->HorzBar.Position * (control->GetWidth() - control->Zoom * parent->GetClientWidth()) / 100);
    return control->VertBar.Position * TruncToInt(control->GetHeight() - control->Zoom * parent->GetClientHeight()) / 100;
}

// A press on one axis; the change of the thumb's edge (0 when the thumb was grabbed or missed).
void PressAxis(TBrakvelControl* control, TBrakvelUIHost* host, const QPoint& p, bool horizontal)
{
    TBoxScrollBar& bar = horizontal ? control->HorzBar : control->VertBar;
    if (!bar.Shown || !rtl::PtInRect(bar.TrackRect, p.x(), p.y()))
        return;
    // Capture is taken for a press anywhere on the track, not only on the thumb.
    host->ScrollCapture = control;
    if (rtl::PtInRect(bar.ThumbRect, p.x(), p.y())) {
        // The position at the grab is kept because later moves are measured from it, and a
        // snap-back returns to it.
        bar.Hot = true;
        (horizontal ? control->ThumbGrabPos.Horizontal : control->ThumbGrabPos.Vertical) = bar.Position;
        return;
    }
    const int at = horizontal ? p.x() : p.y();
    const int nearEdge = horizontal ? bar.ThumbRect.Left : bar.ThumbRect.Top;
    const int farEdge = horizontal ? bar.ThumbRect.Right : bar.ThumbRect.Bottom;
    // Negative before the thumb, positive after it: the distance from the nearer thumb edge, so
    // that this edge is what moves to the pointer.
    const int d = at < nearEdge ? at - nearEdge : at - farEdge;
    const int trackLength = horizontal ? bar.TrackRect.Width() : bar.TrackRect.Height();
    const int range = trackLength - bar.ThumbLength;
    const std::uint8_t before = bar.Position;
    if (range != 0) {
        const double f = d + bar.Position * range / 100.0;
        // Adding 0.005 before truncation rounds to the nearest percent, and the clamp keeps the
        // result within 0 to 100. With range 160, position 25 and a press 30 beyond the far edge,
        // f is 70, and 44.25 becomes 44.
        bar.Position = static_cast<std::uint8_t>(std::clamp(TruncToInt((0.005 + f / range) * 100), 0, 100));
    }
    if (control->Parent)
        (horizontal ? control->ScrollX : control->ScrollY) = OffsetFor(control, horizontal);
    if (bar.Position != before)
        control->ScrollChanged(horizontal ? 1 : 2, d);
}

} // namespace

void DrawScrollBars(TBrakvelControl* control, QPainter& g)
{
    if (control->HorzBar.Shown && Draws(control->ScrollBars, true))
        DrawScrollBar(control, g, control->HorzBar.TrackRect, control->HorzBar, control->VertBar, 1);
    if (control->VertBar.Shown && Draws(control->ScrollBars, false))
        DrawScrollBar(control, g, control->VertBar.TrackRect, control->HorzBar, control->VertBar, 2);
}

void DrawScrollBar(TBrakvelControl* control, QPainter& g, const rtl::TRect& r, TBoxScrollBar& horzBar,
                   TBoxScrollBar& vertBar, int axis)
{
    const bool horizontal = axis == 1;
    TBoxScrollBar& bar = horizontal ? horzBar : vertBar;
    const double z = control->Zoom;
    const int t = bar.Hot ? HotThickness : ThinThickness;
    const int alpha = t == HotThickness ? HotAlpha : ThinAlpha;
    const int ts = TruncToInt(t * z);
    const int tl = std::max(MinThumb, bar.ThumbLength);
    const int sx = control->ScrollX;
    const int sy = control->ScrollY;
    if (horizontal) {
        // At zoom 1 with the bottom at 100, the thin bar starts at 93 and is 4 high, while the hot
        // one starts at 87 and is 12 high.
        const int y = bar.Hot ? TruncToInt(r.Bottom - HotThickness * z - 1) : TruncToInt(r.Bottom - ThinInset * z);
        const int x = r.Left;
        // The thumb travels over the track less its own length: a width of 200, a thumb of 40 and
        // position 25 put it 40 from the left.
        const int o = (r.Width() - tl) * bar.Position / 100;
        // Kept without the scroll offset, which is added only to the painted rectangles, because
        // presses are compared without it. It spans the full height of the track, not just the
        // painted strip.
        bar.ThumbRect = {r.Left + o, r.Top, r.Left + o + tl, r.Bottom};
        Fill(g, QRect(x + sx, y + sy, r.Width(), ts), TrackColor, alpha);
        Fill(g, QRect(x + o + sx, y + sy, tl, ts), ThumbColor, alpha);
    } else {
        const int x = bar.Hot ? TruncToInt(r.Right - HotThickness * z - 1) : TruncToInt(r.Right - ThinInset * z);
        const int y = r.Top;
        const int length = r.Height() - 1;
        const int o = (length - tl) * bar.Position / 100;
        bar.ThumbRect = {r.Left, r.Top + o, r.Left + ts, r.Top + o + tl};
        Fill(g, QRect(x + sx, y + sy, ts, length), TrackColor, alpha);
        Fill(g, QRect(x + sx, y + o + sy, ts, tl), ThumbColor, alpha);
    }
}

void ScrollBarPress(TBrakvelControl* control, const QPoint& zoomed, ui::TShiftState)
{
    TBrakvelUIHost* host = control->GetUIHost();
    if (!host)
        return;
    PressAxis(control, host, zoomed, true);
    PressAxis(control, host, zoomed, false);
}

void ScrollBarMove(TBrakvelControl* control, int x, int y)
{
    TBrakvelUIHost* host = control->GetUIHost();
    if (!host)
        return;
    const double z = control->Zoom;
    if (host->MouseButton == ui::mbLeft && host->ScrollCapture == control) {
        bool positionChanged = false;
        int axis = 2;
        int offsetBefore = 0;
        // Hot decides which bar the drag moves; a captured control with neither bar hot is not
        // scrolled here.
        if (control->HorzBar.Hot) {
            TBoxScrollBar& bar = control->HorzBar;
            const std::uint8_t before = bar.Position;
            const int range = bar.TrackRect.Width() - bar.ThumbLength;
            // Straying more than 150 across the bar restores the position held at the grab. Coming
            // back within that distance resumes the drag, since travel is measured from the press
            // point and not from the previous move.
            if (std::abs(y - control->MouseDownPoint.y()) <= SnapBackDistance) {
                const int p = std::max(0, control->ThumbGrabPos.Horizontal * range / 100 +
                                              TruncToInt(z * (x - control->MouseDownPoint.x())));
                if (range != 0)
                    bar.Position = static_cast<std::uint8_t>(std::min(100, TruncToInt(100 * (0.005 + double(p) / range))));
            } else {
                bar.Position = static_cast<std::uint8_t>(control->ThumbGrabPos.Horizontal);
            }
            offsetBefore = control->ScrollX;
            if (control->Parent) {
                control->ScrollX = OffsetFor(control, true);
                // A new percentage can truncate to the same offset, in which case nothing needs
                // repainting.
                if (control->ScrollX != offsetBefore)
                    control->Invalidate();
            }
            positionChanged |= bar.Position != before;
            axis = 1;
        }
        if (control->VertBar.Hot) {
            TBoxScrollBar& bar = control->VertBar;
            const std::uint8_t before = bar.Position;
            const int range = bar.TrackRect.Height() - bar.ThumbLength;
            if (std::abs(x - control->MouseDownPoint.x()) <= SnapBackDistance) {
                // Here p is in pixels times 100, so the grabbed percentage survives integer
                // arithmetic: position 33 with range 50 gives 1650, and dividing by 50 gives 33
                // again when the mouse has not moved.
                const int p = std::max(0, control->ThumbGrabPos.Vertical * range +
                                              TruncToInt(z * (y - control->MouseDownPoint.y())) * 100);
                if (range != 0)
                    bar.Position = static_cast<std::uint8_t>(std::min(100, TruncToInt(0.5 + double(p) / range)));
            } else {
                bar.Position = static_cast<std::uint8_t>(control->ThumbGrabPos.Vertical);
            }
            offsetBefore = control->ScrollY;
            if (control->Parent) {
                control->ScrollY = OffsetFor(control, false);
                if (control->ScrollY != offsetBefore)
                    control->Invalidate();
            }
            positionChanged |= bar.Position != before;
            if (!control->HorzBar.Hot)
                axis = 2;
        }
        // While either offset is non-zero, ScrollChanged is called even for a move that changed
        // nothing, so it must tolerate repeated calls.
        if (positionChanged || control->ScrollX != 0 || control->ScrollY != 0)
            control->ScrollChanged(axis, offsetBefore);
        return;
    }
    // Tracking pauses while the left button is down; otherwise a drag that left the track would
    // lose Hot and with it the bar being dragged.
    if (control == host->MouseControl && host->MouseButton != ui::mbLeft) {
        // Scaled by the zoom because the track rectangles are in zoomed coordinates, as in
        // ScrollBarPress.
        const QPoint p(TruncToInt(z * x), TruncToInt(z * y));
        for (TBoxScrollBar* bar : {&control->HorzBar, &control->VertBar}) {
            if (!bar->Shown)
                continue;
            const bool hot = rtl::PtInRect(bar->TrackRect, p.x(), p.y());
            // Notifies only on entering or leaving a track, not for moves within it.
            if (hot != bar->Hot) {
                bar->Hot = hot;
                control->Notify(0);
            }
        }
    }
}

bool ScrollBarRelease(TBrakvelControl* control, const QPoint& zoomed)
{
    TBrakvelUIHost* host = control->GetUIHost();
    if (!host)
        return false;
    // Read before the loop below clears the flags. It is also true for a bar that is hot merely
    // from hovering, without a capture.
    const bool wasHot = control->HorzBar.Hot || control->VertBar.Hot;
    if (host->ScrollCapture == control) {
        // A capture with no hot bar ends by moving the control by the distance between press and
        // release.
        if (!wasHot)
            control->MoveBy(zoomed - control->MouseDownPoint);
        host->ScrollCapture = nullptr;
    }
    for (TBoxScrollBar* bar : {&control->HorzBar, &control->VertBar}) {
        if (bar->Hot) {
            bar->Hot = false;
            // Repaints the track so that the wide bar returns to its thin look.
            control->InvalidateRect(control, bar->TrackRect);
        }
    }
    return wasHot;
}

} // namespace BrakvelControls
