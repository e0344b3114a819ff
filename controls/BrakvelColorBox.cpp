#include "controls/BrakvelColorBox.h"

#include "controls/ControlColors.h"
#include "gfx/GdiUtils.h"

#include <QPainter>

namespace bkv::controls {

using namespace BrakvelControls;

namespace {

QBrush BrushOf(rtl::TColor color)
{
    return QBrush(OpaqueColor(color));
}

} // namespace

TBrakvelColorBox::TBrakvelColorBox(TBox* owner) : TBrakvelControl(owner), Brush(BrushOf(Color))
{
    Options = TBrakvelControlOptions{coTransparent};
    SetScrollBars(ui::ssNone);
    KindCode = 18;
}

void TBrakvelColorBox::SetColor(rtl::TColor value)
{
    if (value == Color)
        return;
    Color = value;
    Brush = BrushOf(value);
    Invalidate();
}

void TBrakvelColorBox::SetRounded(bool value)
{
    if (value == Rounded)
        return;
    Rounded = value;
    PathDirty = true;
    Invalidate();
}

void TBrakvelColorBox::Realign()
{
    PathDirty = true;
    TBrakvelControl::Realign();
}

void TBrakvelColorBox::Paint(QPainter& g, const ui::Region& clip)
{
    TBrakvelControl::Paint(g, clip);
    const int w = GetWidth();
    const int h = GetHeight();
    if (!Rounded) {
        g.fillRect(QRect(0, 0, w, h), Brush);
        return;
    }
    if (PathDirty) {
        BuildRoundRectPath(Path, QRectF(0, 0, w - 1, h - 1), 10);
        PathDirty = false;
    }
    g.fillPath(Path, Brush);
}

} // namespace bkv::controls
