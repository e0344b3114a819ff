#include "views/synoptic/VisuResizer.h"

#include "gfx/BrakvelUIHost.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ScreenSources.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuResizers.h"

#include <QPainter>

namespace {

using BrakvelControls::TBrakvelControl;

rtl::TRect Square(std::int32_t x, std::int32_t y)
{
    return {x, y, x + TVisuResizer::HandleSize, y + TVisuResizer::HandleSize};
}

rtl::TRect Offset(const rtl::TRect& r, std::int32_t dx, std::int32_t dy)
{
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

bool Contains(const rtl::TRect& r, int x, int y)
{
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// The control whose press event a press on the frame's target is forwarded to.
TBrakvelControl* PressContainer(TVisuBase* target)
{
    if (dynamic_cast<TVisuImage*>(target))
        return target;
    for (TBox* box = target->Parent; box; box = box->Parent)
        if (auto* control = dynamic_cast<TVisuBase*>(box))
            return control;
    return nullptr;
}

} // namespace

TVisuResizer::TVisuResizer()
{
    // The frames lie over the whole surface; the controls under them take the pointer.
    Options.Exclude(BrakvelControls::coEnabled);
    SetVisible(false);
}

TVisuResizer::~TVisuResizer()
{
    if (alive)
        *alive = false;
    if (auto* container = dynamic_cast<TVisuResizers*>(Parent))
        container->Forget(this);
}

ui::TCursor TVisuResizer::HandleCursor(std::int32_t handle)
{
    switch (handle) {
    case rhMove:
    case rhTail:
        return ui::crSizeAll;
    case rhTopLeft:
    case rhBottomRight:
        return ui::crSizeNWSE;
    case rhTop:
    case rhBottom:
        return ui::crSizeNS;
    case rhTopRight:
    case rhBottomLeft:
        return ui::crSizeNESW;
    case rhLeft:
    case rhRight:
        return ui::crSizeWE;
    default:
        return ui::crDefault;
    }
}

void TVisuResizer::SetTarget(TVisuBase* control)
{
    if (control == Target)
        return;
    SetVisible(control != nullptr);
    Target = control;
    Invalidate();
}

void TVisuResizer::SetPressStart(const TVisuResizer* pressed, int X, int Y, std::int32_t handle)
{
    if (pressed == this)
        return;
    MouseDownPoint = QPoint(X, Y);
    ActiveHandle = handle;
    // A group move drags every selected control from where it was at this press.
    if (Target)
        StartBounds = {Target->GetLeft(), Target->GetTop(), Target->GetLeft() + Target->GetWidth(),
                       Target->GetTop() + Target->GetHeight()};
    SizeCorrectionX = 0;
    SizeCorrectionY = 0;
    Moved = false;
}

rtl::TRect TVisuResizer::FramedRect() const
{
    rtl::TRect r;
    if (auto* balloon = dynamic_cast<TVisuBalloon*>(Target))
        TBrakvelControl::GetHostRect(balloon->InnerBox, r);
    else if (Target)
        TBrakvelControl::GetHostRect(Target, r);
    return r;
}

bool TVisuResizer::TailSquare(rtl::TRect& square) const
{
    auto* balloon = dynamic_cast<TVisuBalloon*>(Target);
    QPoint tail;
    if (!balloon || !TBrakvelControl::ClientToHost(balloon, QPoint(balloon->TailPtX, balloon->TailPtY), tail))
        return false;
    square = Square(tail.x() + balloon->HandleOffsetX, tail.y() + balloon->HandleOffsetY);
    return true;
}

void TVisuResizer::SetHostCursor(ui::TCursor cursor)
{
    if (BrakvelControls::TBrakvelUIHost* host = GetUIHost())
        host->RequestedCursor = cursor;
}

void TVisuResizer::InvalidateSquare(const rtl::TRect& square)
{
    if (!rtl::IsRectEmpty(square))
        InvalidateRect(this, square);
}

void TVisuResizer::Hover(int X, int Y)
{
    if (!Target)
        return;
    if (!Target->Resizable && ActiveHandle > rhMove)
        return;
    ActiveHandle = rhMove;
    rtl::TRect square;
    rtl::TRect tail;
    const bool tailShown = TailSquare(tail);
    if (tailShown && X >= tail.Left && X <= tail.Right && Y >= tail.Top && Y <= tail.Bottom) {
        ActiveHandle = rhTail;
        SetHostCursor(ui::crSizeAll);
        InvalidateSquare(tail);
        InvalidateSquare(HandleRect);
        Invalidate();
        HandleRect = tail;
        return;
    }
    const rtl::TRect r = FramedRect();
    const std::int32_t w = r.Width();
    const std::int32_t h = r.Height();
    const std::int32_t x = X - r.Left;
    const std::int32_t y = Y - r.Top;
    if (!tailShown && (x < 0 || y < 0 || x > w || y > h)) {
        SetHostCursor(ui::crDefault);
        InvalidateSquare(HandleRect);
        HandleRect = {};
        return;
    }
    const auto take = [&](std::int32_t handle, std::int32_t sx, std::int32_t sy) {
        ActiveHandle = handle;
        square = Square(r.Left + sx, r.Top + sy);
    };
    if (x <= HandleSize && y <= HandleSize)
        take(rhTopLeft, 0, 0);
    else if (y >= h - HandleSize && x >= w - HandleSize)
        take(rhBottomRight, w - HandleSize, h - HandleSize);
    else if (y <= HandleSize && x >= w - HandleSize)
        take(rhTopRight, w - HandleSize, 0);
    else if (y >= h - HandleSize && x <= HandleSize)
        take(rhBottomLeft, 0, h - HandleSize);
    const std::int32_t m = w / 2 - 1;
    if (w >= MiddleHandleMinimum && x >= w / 2 - 1) {
        if (y <= HandleSize && x <= w / 2 + 6)
            take(rhTop, m, 0);
        else if (x <= w / 2 + 6 && y >= h - HandleSize)
            take(rhBottom, m, h - HandleSize);
    }
    if (h >= MiddleHandleMinimum) {
        const std::int32_t n = h / 2;
        if (y <= n + 6 && x >= w - HandleSize && y >= n - 1)
            take(rhRight, w - HandleSize, n - 1);
        else if (y <= n + 6 && y >= n - 1 && x <= HandleSize)
            take(rhLeft, 0, n - 1);
    }
    if (Target->Locked && ActiveHandle == rhMove)
        ActiveHandle = rhNone;
    SetHostCursor(HandleCursor(ActiveHandle));
    if (square != HandleRect) {
        const rtl::TRect moved = Offset(square, HoverOffsetX, HoverOffsetY);
        InvalidateSquare(moved);
        InvalidateSquare(HandleRect);
        Invalidate();
        HandleRect = moved;
    }
}

void TVisuResizer::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    if (!IsShowing(this) || !Target)
        return;
    const std::shared_ptr<bool> living = alive;
    if (TBrakvelControl* container = PressContainer(Target)) {
        const auto* holder = dynamic_cast<TVisuImage*>(container);
        for (TBox* child : std::vector<TBox*>(container->Children)) {
            auto* control = dynamic_cast<TVisuBase*>(child);
            if (!control || (holder && control == holder->Picture))
                continue;
            rtl::TRect r;
            TBrakvelControl::GetHostRect(control, r);
            if (!Contains(r, X, Y) || container->OnMouseDown.IsEmpty())
                continue;
            container->OnMouseDown(control, Button, Shift, X, Y);
            // The selection work may have let go of this frame.
            if (!*living || !Target)
                return;
        }
    }
    StartBounds = {Target->GetLeft(), Target->GetTop(), Target->GetLeft() + Target->GetWidth(),
                   Target->GetTop() + Target->GetHeight()};
    if (ActiveHandle == rhNone || dynamic_cast<TVisuImage*>(Target)) {
        rtl::TRect r;
        TBrakvelControl::GetHostRect(Target, r);
        if (!Contains(r, X, Y))
            return;
    }
    // A balloon is moved and sized by its box, and its tail from where it is now, whichever
    // handle the press fell on: the balloon's own bounds include the tail.
    if (auto* balloon = dynamic_cast<TVisuBalloon*>(Target)) {
        StartTailX = balloon->TailPtX;
        StartTailY = balloon->TailPtY;
        balloon->GapX = 0;
        balloon->GapY = 0;
        StartBounds = Offset(balloon->BoxRect(), balloon->GetLeft(), balloon->GetTop());
    }
    SizeCorrectionX = 0;
    SizeCorrectionY = 0;
    Moved = false;
    MouseDownPoint = QPoint(X, Y);
    if (Parent)
        for (auto it = Parent->Children.rbegin(); it != Parent->Children.rend(); ++it)
            if (auto* other = dynamic_cast<TVisuResizer*>(*it))
                other->SetPressStart(this, X, Y, ActiveHandle);
}

void TVisuResizer::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    if (!IsShowing(this))
        return;
    if (!Shift.Contains(ui::ssLeft) && !Shift.Contains(ui::ssRight) && !Shift.Contains(ui::ssMiddle))
        Hover(X, Y);
    else if (Shift.Contains(ui::ssLeft))
        Drag(X, Y);
}

void TVisuResizer::Drag(int X, int Y)
{
    const std::int32_t h = ActiveHandle;
    if (h == rhNone || !Target)
        return;
    const std::int32_t dx = X - MouseDownPoint.x();
    const std::int32_t dy = Y - MouseDownPoint.y();
    std::int32_t W = StartBounds.Width() + SizeCorrectionX;
    if (h == rhTopLeft || h == rhLeft || h == rhBottomLeft)
        W -= dx;
    if (h == rhTopRight || h == rhRight || h == rhBottomRight)
        W += dx;
    if (W <= 9)
        W = 10;
    std::int32_t H = StartBounds.Height() + SizeCorrectionY;
    if (h == rhBottomLeft || h == rhBottom || h == rhBottomRight)
        H += dy;
    if (h == rhTopLeft || h == rhTop || h == rhTopRight)
        H -= dy;
    if (H <= 9)
        H = 10;
    std::int32_t L = StartBounds.Left;
    if (h == rhMove || h == rhTopLeft || h == rhLeft || h == rhBottomLeft)
        L += dx;
    std::int32_t T = StartBounds.Top;
    if (h == rhMove || h == rhTopLeft || h == rhTop || h == rhTopRight)
        T += dy;
    auto* balloon = dynamic_cast<TVisuBalloon*>(Target);
    if (h == rhTail && balloon) {
        const std::int32_t oldX = balloon->TailPtX;
        balloon->TailPtX = StartTailX + dx;
        balloon->HorizontalLayout(oldX - balloon->TailPtX);
        balloon->Invalidate();
        const std::int32_t oldY = balloon->TailPtY;
        balloon->TailPtY = StartTailY + dy;
        balloon->VerticalLayout(oldY - balloon->TailPtY);
        balloon->Invalidate();
    }
    if (SnapToGrid && !ui::AsyncKeyDown(ui::VK_CONTROL)) {
        L = (L / GridStep) * GridStep;
        T = (T / GridStep) * GridStep;
        W = (W / GridStep) * GridStep;
        H = (H / GridStep) * GridStep;
    }
    if (QPoint(X, Y) == MouseDownPoint)
        return;
    if (Target->Parent && (Target->GetWidth() > W || Target->GetHeight() > H))
        Target->Parent->Notify(0);
    if (h != rhTail) {
        const std::int32_t askedW = W;
        const std::int32_t askedH = H;
        Target->SetBounds(L, T, W, H);
        SizeCorrectionX += W - askedW;
        SizeCorrectionY += H - askedH;
    }
    if (Target->Parent)
        Target->Parent->Notify(0);
    if (Parent)
        Parent->Invalidate();
    // The frame keeps a picture of its squares: unless it is drawn anew, the squares stay where
    // the target was.
    Invalidate();
    InvalidateSquare(HandleRect);
    Moved = true;
}

void TVisuResizer::DoMouseUp(ui::TMouseButton, ui::TShiftState, int, int)
{
    if (!IsShowing(this))
        return;
    if (Moved && Target && Target->OnBoundsChanged)
        Target->OnBoundsChanged(Target);
    SetHostCursor(ui::crDefault);
    ActiveHandle = rhNone;
    Moved = false;
}

void TVisuResizer::PaintContent(QPainter& g, const rtl::TRect&)
{
    if (!Target)
        return;
    rtl::TRect r;
    TBrakvelControl::GetHostRect(Target, r);
    if (r.Width() == 0 && r.Height() == 0)
        return;
    const auto draw = [&](std::int32_t handle, const rtl::TRect& square) {
        g.fillRect(QRect(square.Left, square.Top, HandleSize, HandleSize),
                   handle == ActiveHandle ? QColor(255, 0, 0) : QColor(Qt::black));
    };
    rtl::TRect tail;
    if (TailSquare(tail))
        draw(rhTail, tail);
    r = FramedRect();
    const std::int32_t w = r.Width();
    const std::int32_t h = r.Height();
    draw(rhTopLeft, Square(r.Left, r.Top));
    draw(rhTopRight, Square(r.Right - HandleSize, r.Top));
    draw(rhBottomLeft, Square(r.Left, r.Bottom - HandleSize));
    draw(rhBottomRight, Square(r.Right - HandleSize, r.Bottom - HandleSize));
    if (w >= MiddleHandleMinimum) {
        const std::int32_t m = (r.Left + r.Right) / 2 - 1;
        draw(rhTop, Square(m, r.Top));
        draw(rhBottom, Square(m, r.Bottom - HandleSize));
    }
    if (h >= MiddleHandleMinimum) {
        const std::int32_t n = (r.Top + r.Bottom) / 2 - 1;
        draw(rhLeft, Square(r.Left, n));
        draw(rhRight, Square(r.Right - HandleSize, n));
    }
}
