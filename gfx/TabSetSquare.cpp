/*
 * Sizes square cells from the control's own width or height instead of measuring text, and leaves
 * the counting of visible cells to the base's ApplyScrollState. Painting and clicks stay with the
 * base, which asks GetTabRect for places and DrawTab for the look. An arrow has a rectangle only
 * while its direction can scroll, so an unusable one is neither drawn nor hot.
 */
#include "gfx/TabSetSquare.h"

#include "gfx/DrawingAids.h"
#include "gfx/SharedFonts.h"
#include "platform/ui/Canvas.h"

#include <QPainter>

namespace BrakvelControls {
namespace {

constexpr int SquareCellGap = 4;
constexpr int ArrowHeight = 12;
constexpr int ArrowSpace = 16;

} // namespace

TBrakvelTabSetSquare::TBrakvelTabSetSquare(TBox* owner) : TBrakvelTabSet(owner)
{
    Vertical = 1;
    BackgroundColor = rtl::clWhite;
    TextColor = rtl::clWhite;
    SelectedColor = 0x249C66;
    TabColor = 0x999594;
    HotColor = 0x637277;
    Font = G_Font8Bold;
    SetWidth(24);
    KindCode = 30;
}

// Example: a column 24 wide with three tabs gets offsets 0, 28 and 56 and a TotalLength of 80, as
// no gap follows the last cell.
void TBrakvelTabSetSquare::CalculateTabs(QPainter&)
{
    ResizeTabInfo();
    TotalLength = 0;
    const int cell = static_cast<std::uint16_t>(Vertical != 0 ? GetWidth() : GetHeight());
    const int strip = static_cast<std::uint16_t>(Vertical != 0 ? GetHeight() : GetWidth());
    if (Tabs.Count() > 0) {
        for (TTabInfo& tab : TabInfo) {
            tab.Offset = TotalLength;
            tab.TextWidth = cell;
            tab.Width = cell + SquareCellGap;
            TotalLength += tab.Width;
        }
        TotalLength -= SquareCellGap;
        Overflow = strip < TotalLength;
    }
    const rtl::TRect client = GetClientRect();
    // Each summed width includes a gap, so the slack forgives the one after the last visible cell.
    // Five such cells in a height of 100 leave 52 beside the buttons; two cells sum to 56 and
    // count as fitting, since 24 + 4 + 24 is just 52.
    ApplyScrollState(Vertical != 0 ? client.Height() : client.Width(), SquareCellGap);
    LayoutDirty = false;
}

bool TBrakvelTabSetSquare::GetTabRect(int Index, QRectF& Rect)
{
    if (Vertical != 1 || LayoutDirty)
        return false;
    const rtl::TRect client = GetClientRect();
    const qreal w = client.Width(), h = client.Height();
    switch (Index) {
    case BackButton:
        if (!Overflow || !CanScrollBack)
            return false;
        Rect = QRectF(0, 0, w, ArrowHeight);
        return true;
    case ForwardButton:
        if (!Overflow || !CanScrollForward)
            return false;
        Rect = QRectF(0, h - ArrowHeight, w, ArrowHeight);
        return true;
    default: break;
    }
    if (Index < FirstVisible || Index >= static_cast<int>(TabInfo.size()))
        return false;
    qreal top = TabInfo[Index].Offset - ScrollPos;
    // The back arrow's 12 pixels and a gap of 4 push the cells down by 16: scrolled by 28, the
    // cell at offset 28 stands at 16.
    if (Overflow && CanScrollBack)
        top += ArrowSpace;
    qreal height = w;
    // The first cell after the fully visible ones ends 16 pixels above the bottom, clear of the
    // forward arrow, so its height follows from its top rather than from the width.
    if (Overflow && CanScrollForward && Index == LastVisible + 1)
        height = (static_cast<int>(h) - ArrowSpace) - top;
    Rect = QRectF(0, top, w, height);
    return true;
}

void TBrakvelTabSetSquare::DrawTab(QPainter& g, int Index, QRectF Rect)
{
    // The arrows are filled like cells, with HotColor under the mouse; MarkedIndex has no effect
    // here.
    const rtl::TColor fill = Index == TabIndex ? SelectedColor : Index == HotIndex ? HotColor : TabColor;
    g.fillRect(Rect, ColorOf(fill));
    QString text;
    if (Index == BackButton)
        text = QString(QChar(0x039B));
    else if (Index == ForwardButton)
        text = "V";
    else if (Index >= FirstVisible && Index < Tabs.Count())
        text = Tabs[Index];
    const StringFormat format =
        CreateStringFormat(ui::DT_NOPREFIX | ui::DT_EXPANDTABS | ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_CENTER);
    DrawString(g, text, *Font, Rect, &format, QBrush(ColorOf(TextColor)));
}

} // namespace BrakvelControls
