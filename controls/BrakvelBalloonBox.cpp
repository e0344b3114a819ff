#include "controls/BrakvelBalloonBox.h"

#include <algorithm>

namespace bkv::controls {

TBrakvelBalloonBox::TBrakvelBalloonBox(TBox* parent, double anchorX, double anchorY, int maxWidth)
    : TBox(parent), AnchorX(anchorX), AnchorY(anchorY), MaxWidth(maxWidth)
{
    Body = AddChild(new TBox());
    Content = Body->AddChild(new TBox());
}

int TBrakvelBalloonBox::ParentClient(bool horizontal) const
{
    if (!Parent)
        return 0;
    return horizontal ? Parent->GetClientWidth() : Parent->GetClientHeight();
}

int TBrakvelBalloonBox::AnchorPixels(bool horizontal) const
{
    return static_cast<int>((horizontal ? AnchorX : AnchorY) * ParentClient(horizontal));
}

TBoxSize TBrakvelBalloonBox::InKind(TBoxSizeKind kind, int pixels, bool horizontal) const
{
    if (kind == skMillimeters)
        return TBoxSize::Millimeters(horizontal ? PixelsToMmX(pixels) : PixelsToMmY(pixels));
    const int client = ParentClient(horizontal);
    if (kind == skFraction && client > 0)
        return TBoxSize::FractionOf(static_cast<double>(pixels) / client);
    return TBoxSize::Pixels(pixels);
}

void TBrakvelBalloonBox::FitContent()
{
    Content->Width = TBoxSize::Pixels(Body->GetWidth() - 10);
    Content->Left = TBoxSize::Pixels(Body->GetLeft() + 5);
    Content->Top = TBoxSize::Pixels(Body->GetTop() + 5);
}

void TBrakvelBalloonBox::RealignIfVisible()
{
    Body->Width = TBoxSize::Pixels(std::min(GetWidth(), MaxWidth));
    FitContent();
    TBox::RealignIfVisible();
}

void TBrakvelBalloonBox::Realign()
{
    // The placement reads the body's place inside the balloon as the balloon now stands.
    ClientRectCache = {};
    Place(true, 0);
    Place(false, 0);
    TBox::Realign();
}

void TBrakvelBalloonBox::MoveBy(const QPoint& delta)
{
    if (delta.isNull())
        return;
    if (delta.x() != 0)
        Place(true, delta.x());
    if (delta.y() != 0)
        Place(false, delta.y());
    FitContent();
    Realign();
}

void TBrakvelBalloonBox::Place(bool horizontal, int delta)
{
    TBoxSize& nearOffset = horizontal ? Left : Top;
    TBoxSize& farOffset = horizontal ? Right : Bottom;
    TBoxSize& size = horizontal ? Width : Height;
    ui::TAlign& bodyAlign = horizontal ? Body->HAlign : Body->VAlign;
    const ui::TAlign nearAlign = horizontal ? ui::alLeft : ui::alTop;
    const ui::TAlign farAlign = horizontal ? ui::alRight : ui::alBottom;
    const int origin = Parent ? (horizontal ? Parent->GetAbsoluteRect().Left : Parent->GetAbsoluteRect().Top) : 0;
    const int anchor = AnchorPixels(horizontal);
    const int bodyOffset = horizontal ? Body->GetLeft() : Body->GetTop();
    const int bodySize = horizontal ? Body->GetWidth() : Body->GetHeight();
    const bool nearSet = !nearOffset.IsAuto();
    if (!nearSet && farOffset.IsAuto())
        return;

    const int start = nearSet ? (horizontal ? HorzToPixels(nearOffset) : VertToPixels(nearOffset))
                              : (horizontal ? GetLeft() : GetTop());
    const int bodyStart = start + bodyOffset + delta;
    const int newStart = std::min(anchor - origin, bodyStart);
    const int end = std::max(anchor - origin, bodyStart + bodySize);
    const int newSize = end - newStart;
    if (nearSet) {
        bodyAlign = bodyStart > anchor ? farAlign : nearAlign;
        const TBoxSizeKind kind = nearOffset.Kind;
        nearOffset = InKind(kind, newStart, horizontal);
        if (Parent)
            size = InKind(horizontal ? skFraction : kind, newSize, horizontal);
    } else {
        bodyAlign = newSize != bodySize && newStart == anchor ? farAlign : nearAlign;
        // A far offset counts from the parent's far edge, whatever its kind.
        const TBoxSizeKind kind = farOffset.Kind;
        farOffset = InKind(kind, ParentClient(horizontal) - end, horizontal);
        size = InKind(kind, newSize, horizontal);
    }
    TBoxSize& contentNear = horizontal ? Content->Left : Content->Top;
    TBoxSize& contentFar = horizontal ? Content->Right : Content->Bottom;
    if (bodyAlign == nearAlign) {
        contentNear = TBoxSize::Pixels(7);
        contentFar = BoxSizeAuto;
    } else {
        contentNear = BoxSizeAuto;
        contentFar = TBoxSize::Pixels(7);
    }
}

} // namespace bkv::controls
