#include "controls/BrakvelUpDown.h"

#include "gfx/GdiUtils.h"
#include "gfx/ResourceImages.h"

#include <QPainter>

namespace BrakvelControls {

TBrakvelUpDown::TBrakvelUpDown(TBox* owner)
    : TBrakvelControl(owner),
      Glyph(GetResourceImage("GLYPH_UPDOWN", 15, 20)),
      HighlightPen(QColor::fromRgba(GdipColorFromTColor(0x249C66, 255)), 2.0)
{
    SetHeight(20);
    SetWidth(15);
    BoxOptions.Include(boHoverRepaint);
    KindCode = 23;
}

void TBrakvelUpDown::SetMin(std::int32_t value)
{
    if (value == Min)
        return;
    Min = value;
    if (Position < Min)
        Position = Min;
}

void TBrakvelUpDown::SetMax(std::int32_t value)
{
    if (value == Max)
        return;
    Max = value;
    if (Position > Max)
        Position = Max;
}

void TBrakvelUpDown::SetPosition(std::int32_t value)
{
    if (value == Position || value < Min || value > Max)
        return;
    Position = value;
    if (!OnChange.IsEmpty())
        OnChange(this);
}

void TBrakvelUpDown::Paint(QPainter& g, const ui::Region& clip)
{
    TBrakvelControl::Paint(g, clip);
    if (!Glyph)
        return;
    g.drawImage(QPoint(0, 0), *Glyph);
    if (!BoxState.Contains(bsHot))
        return;
    const int y0 = UpHalf ? 0 : 10;
    g.setPen(HighlightPen);
    g.drawLine(1, y0, 13, y0);
    g.drawLine(13, y0, 13, y0 + 9);
    g.drawLine(13, y0 + 9, 1, y0 + 9);
    g.drawLine(1, y0 + 9, 1, y0);
}

void TBrakvelUpDown::DoMouseDown(ui::TMouseButton, ui::TShiftState, int, int Y)
{
    UpHalf = IsUpperHalf(Y);
    SetPosition(UpHalf ? Position + 1 : Position - 1);
}

void TBrakvelUpDown::DoMouseMove(ui::TShiftState, int, int Y)
{
    if (IsUpperHalf(Y) == UpHalf)
        return;
    UpHalf = IsUpperHalf(Y);
    Invalidate();
}

} // namespace BrakvelControls
