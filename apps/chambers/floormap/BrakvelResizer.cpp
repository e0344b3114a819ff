/*
 * Draws a selection frame over a target control and turns mouse input into moves and size changes
 * of it. While the left button is up, a move picks the handle under the pointer; a press records
 * the start rectangle and point, and moves with the button held derive the new bounds from those
 * two. The release reports a changed rectangle and clears the handle. The handle is therefore
 * picked before the drag and stays the same until the release.
 */
#include "apps/chambers/floormap/BrakvelResizer.h"

#include "gfx/BrakvelUIHost.h"

#include <QPainter>

namespace {

constexpr rtl::TColor HotHandleColor = 0x0000FF;

// TColor keeps red in the low byte, so 0x0000FF becomes pure red.
QColor Opaque(rtl::TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

bool SameRect(const rtl::TRect& a, const rtl::TRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

} // namespace

TBrakvelResizer::TBrakvelResizer(TBox* owner) : TBrakvelControl(owner), HandleBrush(Qt::black)
{
    SetVisible(false);
    Options.Include(BrakvelControls::coTransparent);
    KindCode = 2;
}

void TBrakvelResizer::SetTarget(BrakvelControls::TBrakvelControl* control)
{
    if (control == Target)
        return;
    Target = control;
    SetVisible(control != nullptr);
    // Taking StartRect here means that a release with no press on the frame before it finds the
    // rectangle unchanged and fires no OnChange.
    if (IsShowing(this))
        StartRect = TargetRect();
    Invalidate();
}

rtl::TRect TBrakvelResizer::TargetRect() const
{
    if (!Target)
        return {};
    return {Target->GetLeft(), Target->GetTop(), Target->GetRightEdge(), Target->GetBottomEdge()};
}

// A target 20 wide and 40 high shows its corners and side handles, but no top or bottom middle
// ones.
bool TBrakvelResizer::HandleDrawn(std::int32_t handle, const rtl::TRect& e)
{
    switch (handle) {
    case hTopLeft:
    case hTopRight:
    case hBottomLeft:
    case hBottomRight: return true;
    case hTopMiddle:
    case hBottomMiddle: return e.Right - e.Left >= MiddleHandleSize;
    case hLeftMiddle:
    case hRightMiddle: return e.Bottom - e.Top >= MiddleHandleSize;
    default: return false;
    }
}

rtl::TRect TBrakvelResizer::HandleSquare(std::int32_t handle, const rtl::TRect& e)
{
    const std::int32_t midX = (e.Left + e.Right) / 2 - 1;
    const std::int32_t midY = (e.Top + e.Bottom) / 2 - 1;
    std::int32_t x, y;
    switch (handle) {
    case hTopLeft: x = e.Left, y = e.Top; break;
    case hTopMiddle: x = midX, y = e.Top; break;
    case hTopRight: x = e.Right - HandleSize, y = e.Top; break;
    case hLeftMiddle: x = e.Left, y = midY; break;
    case hRightMiddle: x = e.Right - HandleSize, y = midY; break;
    case hBottomLeft: x = e.Left, y = e.Bottom - HandleSize; break;
    case hBottomMiddle: x = midX, y = e.Bottom - HandleSize; break;
    case hBottomRight: x = e.Right - HandleSize, y = e.Bottom - HandleSize; break;
    default: return {};
    }
    return {x, y, x + HandleSize, y + HandleSize};
}

ui::TCursor TBrakvelResizer::HandleCursor(std::int32_t handle)
{
    switch (handle) {
    case hBody: return ui::crSizeAll;
    case hTopLeft:
    case hBottomRight: return ui::crSizeNWSE;
    case hTopMiddle:
    case hBottomMiddle: return ui::crSizeNS;
    case hTopRight:
    case hBottomLeft: return ui::crSizeNESW;
    case hLeftMiddle:
    case hRightMiddle: return ui::crSizeWE;
    default: return ui::crDefault;
    }
}

void TBrakvelResizer::PaintContent(QPainter& g, const rtl::TRect&)
{
    const rtl::TRect e = TargetRect();
    if (!Target || (e.Right == e.Left && e.Bottom == e.Top))
        return;
    // Relies on the enum order: none and body come before hTopLeft, so the loop meets the eight
    // real handles only.
    for (std::int32_t h = hTopLeft; h <= hBottomRight; ++h) {
        if (!HandleDrawn(h, e))
            continue;
        HandleBrush.setColor(h == Handle ? Opaque(HotHandleColor) : QColor(Qt::black));
        const rtl::TRect s = HandleSquare(h, e);
        g.fillRect(QRect(s.Left, s.Top, HandleSize, HandleSize), HandleBrush);
    }
}

void TBrakvelResizer::DoMouseDown(ui::TMouseButton, ui::TShiftState, int X, int Y)
{
    if (!IsShowing(this) || !Target)
        return;
    const rtl::TRect e = TargetRect();
    // A press outside the target drops the selection and hides the frame.
    if (!rtl::PtInRect(e, X, Y)) {
        SetTarget(nullptr);
        return;
    }
    StartRect = e;
    MouseDownPoint = QPoint(X, Y);
    if (Handle == hNone)
        Handle = hBody;
}

void TBrakvelResizer::DoMouseMove(ui::TShiftState, int X, int Y)
{
    if (!IsShowing(this) || !Target)
        return;
    BrakvelControls::TBrakvelUIHost* host = GetUIHost();
    // The button state comes from the host, because the shift state passed to this method is not
    // used.
    const bool leftHeld = host && host->MouseDownPending && host->MouseButton == ui::mbLeft;
    if (!leftHeld)
        UpdateHandle(X, Y);
    else
        DragTo(X, Y);
}

void TBrakvelResizer::UpdateHandle(int x, int y)
{
    // Whatever no band below claims stays body, so the edge between a corner and a middle handle
    // moves the target instead of sizing it.
    Handle = hBody;
    const rtl::TRect e = TargetRect();
    const std::int32_t dx = x - e.Left, dy = y - e.Top, w = e.Right - e.Left, h = e.Bottom - e.Top;
    // On a target at most 14 high the top and bottom bands meet; the left side then prefers the
    // top corner and the right side the bottom one.
    if (dx <= HandleSize) {
        if (dy <= HandleSize)
            Handle = hTopLeft;
        else if (dy >= h - HandleSize)
            Handle = hBottomLeft;
    } else if (dx >= w - HandleSize) {
        if (dy >= h - HandleSize)
            Handle = hBottomRight;
        else if (dy <= HandleSize)
            Handle = hTopRight;
    }
    // Covers the square that HandleSquare places: at width 100 it starts at 49 and the band runs
    // from 49 to 56. The test runs after the corners, so the middle wins where the bands overlap,
    // as at dx 17 and 18 for a width of 24.
    if (w >= MiddleHandleSize && dx >= w / 2 - 1) {
        if (dy <= HandleSize && dx <= w / 2 + 6)
            Handle = hTopMiddle;
        else if (dx <= w / 2 + 6 && dy >= h - HandleSize)
            Handle = hBottomMiddle;
    }
    if (h >= MiddleHandleSize && dy >= h / 2 - 1 && dy <= h / 2 + 6) {
        if (dx >= w - HandleSize)
            Handle = hRightMiddle;
        else if (dx <= HandleSize)
            Handle = hLeftMiddle;
    }
    const rtl::TRect square = HandleSquare(Handle, e);
    if ((Target->Locked && Handle == hBody) || !rtl::PtInRect(e, x, y)) {
        Handle = hNone;
        SetHostCursor(ui::crDefault);
    } else {
        SetHostCursor(HandleCursor(Handle));
    }
    // The old square has to lose the hot colour and the new one to gain it, so both are redrawn.
    // Moves within one handle cause no repaint.
    if (!SameRect(square, HandleRect)) {
        InvalidateRect(this, HandleRect);
        InvalidateRect(this, square);
        HandleRect = square;
    }
}

// Works from the rectangle and point stored at the press, not from the current bounds, so rounding
// or skipped moves cannot add up. With a target from 100 to 200 and the left handle dragged from
// 100 to 90, the width becomes 110 and the left edge 90, while the right edge stays at 200.
void TBrakvelResizer::DragTo(int x, int y)
{
    const rtl::TRect s = StartRect;
    const std::int32_t px = MouseDownPoint.x(), py = MouseDownPoint.y();
    if (Handle == hNone)
        return;
    std::int32_t w = s.Right - s.Left;
    if (Handle == hTopLeft || Handle == hLeftMiddle || Handle == hBottomLeft)
        w += px - x;
    else if (Handle == hTopRight || Handle == hRightMiddle || Handle == hBottomRight)
        w += x - px;
    std::int32_t h = s.Bottom - s.Top;
    if (Handle == hBottomLeft || Handle == hBottomMiddle || Handle == hBottomRight)
        h += y - py;
    else if (Handle == hTopLeft || Handle == hTopMiddle || Handle == hTopRight)
        h += py - y;
    w = std::max(w, MinimumSize);
    h = std::max(h, MinimumSize);
    const bool movesLeft = Handle == hBody || Handle == hTopLeft || Handle == hLeftMiddle || Handle == hBottomLeft;
    // Depends on the enum order: the body and the three top handles are consecutive values.
    const bool movesTop = Handle >= hBody && Handle <= hTopRight;
    const std::int32_t left = movesLeft ? s.Left + x - px : s.Left;
    const std::int32_t top = movesTop ? s.Top + y - py : s.Top;
    if (x == px && y == py)
        return;
    TBox* parent = Target->Parent;
    // When a side shrinks, the parent is also notified before the change, while the target still
    // covers the area it is about to give up.
    if (parent && (w < Target->GetWidth() || h < Target->GetHeight()))
        parent->Notify(0);
    Target->SetBounds({left, top, left + w, top + h});
    if (parent)
        parent->Notify(0);
    InvalidateRect(this, HandleRect);
    Invalidate();
}

void TBrakvelResizer::DoMouseUp(ui::TMouseButton, ui::TShiftState, int, int)
{
    if (!IsShowing(this))
        return;
    const rtl::TRect e = TargetRect();
    // The handler runs before StartRect is renewed, so it can still read the rectangle from before
    // the drag there.
    if (!OnChange.IsEmpty() && !SameRect(e, StartRect))
        OnChange(this);
    SetHostCursor(ui::crDefault);
    Handle = hNone;
    // Makes the finished rectangle the new reference, so another release without a drag stays
    // silent.
    StartRect = e;
}

void TBrakvelResizer::SetHostCursor(ui::TCursor cursor)
{
    BrakvelControls::TBrakvelUIHost* host = GetUIHost();
    if (!host)
        return;
    // The host puts its requested cursor up after every move it dispatches.
    host->RequestedCursor = cursor;
    host->setCursor(ui::ToQtCursor(cursor));
}
