/*
 * Shows each tab as a glyph in a square cell whose place follows from its index alone. Painting,
 * hot tracking and clicks remain those of the base set, which reach this class through the
 * overridden methods; the texts in Tabs are not drawn, only their count matters.
 */
#include "gfx/TabSetImage.h"

#include "gfx/GdiImages.h"
#include "gfx/ResourceImages.h"

namespace BrakvelControls {
namespace {

constexpr int CellGap = 3;
constexpr int DimmedAlpha = 175;

} // namespace

TBrakvelTabSetImage::TBrakvelTabSetImage(TBox* owner) : TBrakvelTabSet(owner)
{
    Vertical = 0;
    SetWidth(44);
    SetHeight(44);
    KindCode = 29;
}

void TBrakvelTabSetImage::SetImageSize(std::int32_t Value)
{
    if (Value == ImageSize || Value < 0)
        return;
    ImageSize = Value;
    Invalidate();
}

bool TBrakvelTabSetImage::GetTabRect(int Index, QRectF& Rect)
{
    const rtl::TRect client = GetClientRect();
    // With ImageSize 44, cell 2 starts at 94. The negative button and caption indices land before
    // the client area, and DrawTab skips them.
    const qreal step = static_cast<qreal>(ImageSize + CellGap) * Index;
    Rect = QRectF(client.Left + (Vertical == 0 ? step : 0), client.Top + (Vertical == 0 ? 0 : step), ImageSize,
                  ImageSize);
    return true;
}

void TBrakvelTabSetImage::DrawTab(QPainter& g, int Index, QRectF Rect)
{
    if (Index < FirstVisible || Index >= Tabs.Count())
        return;
    const QString state = Index == TabIndex ? "_SEL_" : Index == HotIndex ? "_HOT_" : "";
    int alpha = 255;
    const QImage* glyph = GetResourceImage(GlyphPrefix + state + QString::number(Index), ImageSize, ImageSize);
    if (!glyph) {
        // Without an image for the current state, the selected one stands in, dimmed. For index 2
        // the default prefix gives GLYPH_TABSET_2, then GLYPH_TABSET__SEL_2.
        glyph = GetResourceImage(GlyphPrefix + "_SEL_" + QString::number(Index), ImageSize, ImageSize);
        alpha = DimmedAlpha;
    }
    if (!glyph)
        return;
    const rtl::TRect dst(static_cast<int>(Rect.left()), static_cast<int>(Rect.top()),
                         static_cast<int>(Rect.left() + Rect.width()), static_cast<int>(Rect.top() + Rect.height()));
    DrawImageWithAlpha(g, glyph, dst, 0, 0, ImageSize, ImageSize, alpha);
}

void TBrakvelTabSetImage::ChangeTab(int Index, bool Interactive)
{
    // SelectTab passes through here too, so selecting 2 twice leaves TabIndex at -1 and raises
    // OnChange both times.
    TBrakvelTabSet::ChangeTab(Index == TabIndex ? -1 : Index, Interactive);
}

} // namespace BrakvelControls
