/*
 * Lays out, paints and scrolls a strip of text tabs. A change of texts or a realignment only sets
 * LayoutDirty; the next Paint measures through CalculateTabs, which ends in ApplyScrollState, and
 * until then GetTabRect reports no rectangles. Mouse moves pick HotIndex from those rectangles,
 * and Click acts on HotIndex, not on coordinates. A scroll click moves FirstVisible and
 * ScrollTarget at once, while timer ticks ease ScrollPos after them. Derived sets change layout
 * and look by overriding the virtual methods that Paint and the mouse code call.
 */
#include "gfx/TabSet.h"

#include "foundation/BrakvelTimers.h"
#include "gfx/DrawingAids.h"
#include "gfx/GdiText.h"
#include "gfx/GdiUtils.h"
#include "gfx/SharedFonts.h"
#include "platform/sys/RemoteSession.h"
#include "platform/ui/Canvas.h"

#include <QPainter>

#include <algorithm>

namespace BrakvelControls {
namespace {

constexpr int ButtonWidth = 23;
constexpr int ButtonsLength = 48;
constexpr rtl::TColor DisabledButtonColor = 0xC7D6D8;

} // namespace

TBrakvelTabSet::TBrakvelTabSet(TBox* owner) : TBrakvelControl(owner), Font(G_Font8)
{
    Options.Include(coOutsideInput);
    Tabs.OnChange = rtl::TNotifyEvent(this, &TBrakvelTabSet::TabsChanged);
    SetHeight(14);
    KindCode = 15;
}

TBrakvelTabSet::~TBrakvelTabSet()
{
    // The timer's callback points at this object, so it has to stop before anything is torn down;
    // clearing Tabs.OnChange likewise keeps the list from calling back into a half-destroyed set.
    StopScrollAnimation();
    Tabs.OnChange = {};
    if (!IsSharedFont(Font))
        delete Font;
}

QColor TBrakvelTabSet::ColorOf(rtl::TColor color) const
{
    return QColor::fromRgba(GdipColorFromTColor(color, 255));
}

void TBrakvelTabSet::TabsChanged(rtl::TObject*)
{
    LayoutDirty = true;
    InvalidateBox(this);
}

void TBrakvelTabSet::Realign()
{
    LayoutDirty = true;
    TBrakvelControl::Realign();
}

void TBrakvelTabSet::SetFilledTabs(bool Value)
{
    if (Value == FilledTabs)
        return;
    FilledTabs = Value;
    // Switching the fill overwrites TextColor, so a text colour of the user's own has to be set
    // after this call.
    TextColor = Value ? rtl::clWhite : 0x212828;
    Invalidate();
}

void TBrakvelTabSet::SetVertical(std::int32_t Value)
{
    if (Value == Vertical)
        return;
    Vertical = Value;
    Invalidate();
}

void TBrakvelTabSet::ResizeTabInfo()
{
    // Entries are reset only when the count differs; otherwise old values stay until the caller's
    // loop overwrites them.
    if (static_cast<int>(TabInfo.size()) != Tabs.Count())
        TabInfo.assign(Tabs.Count(), TTabInfo{});
}

// Places the tabs end to end: with text widths 30 and 40 and no minimum, the widths are 40 and 50,
// the offsets 0 and 40, and TotalLength is 90.
void TBrakvelTabSet::CalculateTabs(QPainter& g)
{
    ResizeTabInfo();
    TotalLength = 0;
    StringFormat format;
    format.Flags = StringFormat::NoWrap | StringFormat::NoClip;
    for (int i = 0; i < Tabs.Count(); ++i) {
        TTabInfo& tab = TabInfo[i];
        tab.Offset = TotalLength;
        const QRectF box = MeasureString(Tabs[i], *Font, QRectF(0, 0, 3000, 50), &format, GetBackBuffer());
        // The cast drops the fraction, and the minimum applies to the text before the padding of
        // 10: a measured 37.8 becomes 37 and the tab 47 wide.
        tab.TextWidth = std::max<std::int32_t>(static_cast<std::uint16_t>(box.width()), MinTabWidth);
        tab.Width = tab.TextWidth + 10;
        TotalLength += tab.Width;
    }
    // Needs the finished widths and TotalLength, so it follows the loop.
    UpdateScrollState(g);
    LayoutDirty = false;
}

void TBrakvelTabSet::UpdateScrollState(QPainter& g)
{
    CaptionWidth = Caption.isEmpty() ? 0 : MeasureTextWidthCeil(g, *Font, Caption);
    ApplyScrollState(GetClientRect().Width() - CaptionWidth, 0);
}

// Example: widths 40, 50 and 60 in 120 pixels overflow, since 150 > 120. Without the buttons 72
// remain, so from tab 0 only the first fits: VisibleCount is 1, LastVisible 0, and only forward
// scrolling is possible.
void TBrakvelTabSet::ApplyScrollState(int available, int slack)
{
    const int count = Tabs.Count();
    // After tabs went away the first visible one must still be a tab.
    int first = std::clamp(FirstVisible, 0, std::max(0, count - 1));
    const bool overflow = TotalLength > available;
    int visible = 0;
    if (overflow) {
        available -= ButtonsLength;
        int sum = 0;
        // A first tab wider than the space gives a count of 0 and a LastVisible just before it;
        // CanScrollForward stays true, so the user can still move past it.
        for (int i = first; i < count && sum + TabInfo[i].Width <= available + slack; ++i) {
            sum += TabInfo[i].Width;
            ++visible;
        }
        LastVisible = first + visible - 1;
        CanScrollBack = first != 0;
        CanScrollForward = first + visible <= count - 1;
    } else {
        // Once everything fits, the strip returns to its start. LastVisible is not updated here,
        // so it has meaning only while Overflow is set.
        CanScrollBack = CanScrollForward = false;
        ScrollPos = ScrollTarget = 0;
        first = 0;
        visible = count;
    }
    VisibleCount = visible;
    if (overflow != Overflow || first != FirstVisible) {
        Overflow = overflow;
        FirstVisible = first;
        InvalidateBox(this);
    }
}

bool TBrakvelTabSet::GetTabRect(int Index, QRectF& Rect)
{
    if (LayoutDirty || Index == NoTab)
        return false;
    const rtl::TRect client = GetClientRect();
    qreal x = client.Left, w = client.Width();
    const qreal y = client.Top, h = client.Height();
    switch (Index) {
    case CaptionArea:
        if (CaptionWidth == 0)
            return false;
        Rect = QRectF(x, y, CaptionWidth, h);
        return true;
    case BackButton:
        if (!Overflow)
            return false;
        Rect = QRectF(x + CaptionWidth, y, ButtonWidth, h);
        return true;
    case ForwardButton:
        if (!Overflow)
            return false;
        Rect = QRectF(w - ButtonWidth, y, ButtonWidth, h);
        return true;
    default: break;
    }
    if (Index < 0 || Index >= static_cast<int>(TabInfo.size()))
        return false;
    // Tabs start after the caption, shifted left by ScrollPos. On overflow they also clear the
    // back button by 24, one more than ButtonWidth; two such spaces make up ButtonsLength.
    x += CaptionWidth - ScrollPos;
    if (Overflow) {
        x += 24;
        w -= ButtonsLength;
    }
    x += TabInfo[Index].Offset;
    // The extra pixel overlaps the next tab, and the end of the strip cuts the width: at client
    // width 200 with overflow and no caption, an unscrolled tab at offset 100 and 40 wide starts
    // at 124 and gets min(41, 152 - 124) = 28. A tab starting beyond the end still returns true,
    // but with a negative width that no mouse position matches.
    w = std::min<qreal>(TabInfo[Index].Width + 1, w - x);
    Rect = QRectF(x, y, w, h);
    return true;
}

void TBrakvelTabSet::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    if (X < 0 || Y < 0)
        return;
    UpdateHotTab(X, Y);
    TBrakvelControl::DoMouseMove(Shift, X, Y);
}

// The first match wins. The buttons come first because their indices are -2 and -1, so they take
// precedence over a tab scrolled beneath them; in the pixel two tabs share, the earlier tab is
// hot.
void TBrakvelTabSet::UpdateHotTab(int X, int Y)
{
    for (int i = BackButton; i < Tabs.Count(); ++i) {
        // Jumps over the tabs scrolled off at the start, whose rectangles GetTabRect would still
        // return.
        if (i == 0 && FirstVisible != 0)
            i = FirstVisible;
        if (i >= Tabs.Count())
            break;
        QRectF r;
        if (!GetTabRect(i, r))
            continue;
        if (X < r.left() || X >= r.left() + r.width() || Y < r.top() || Y >= r.top() + r.height())
            continue;
        if ((i == BackButton && !CanScrollBack) || (i == ForwardButton && !CanScrollForward))
            continue;
        SetHotTab(i);
        return;
    }
    SetHotTab(NoTab);
}

void TBrakvelTabSet::SetHotTab(int Index)
{
    if (Index == HotIndex)
        return;
    const int old = HotIndex;
    HotIndex = Index;
    InvalidateTab(Index);
    InvalidateTab(old);
}

// Both directions use the width of the tab that crosses the start of the strip, so back reads it
// after the decrement and forward before the increment. With a first tab 40 wide, forward takes
// ScrollTarget from 0 to 40 and back returns it to 0. The bounds come from TabInfo because Tabs
// may have changed since the last layout.
void TBrakvelTabSet::Click()
{
    const int count = static_cast<int>(TabInfo.size());
    if (HotIndex == BackButton && CanScrollBack && FirstVisible > 0 && FirstVisible - 1 < count) {
        --FirstVisible;
        ScrollTarget -= TabInfo[FirstVisible].Width;
        LayoutDirty = true;
        StartScrollAnimation();
    } else if (HotIndex == ForwardButton && CanScrollForward && FirstVisible < count) {
        ScrollTarget += TabInfo[FirstVisible].Width;
        ++FirstVisible;
        ++LastVisible;
        LayoutDirty = true;
        StartScrollAnimation();
    } else if (HotIndex >= 0) {
        ChangeTab(HotIndex, true);
    }
}

// A click during a running animation needs no new timer: each step reads ScrollTarget afresh and
// so heads for the new position. In a remote session the strip jumps there directly.
void TBrakvelTabSet::StartScrollAnimation()
{
    if (ScrollTimer != 0)
        return;
    if (sys::IsRemoteSession()) {
        ScrollPos = ScrollTarget;
        Invalidate();
        return;
    }
    // With these values progress starts near 0.002 and first reaches 1 on the twelfth step, where
    // StepCount is 11.
    ScrollEasing = NewSwipeEaseCurve(0.001, 1.3);
    ScrollTimer = TBrakvelTimers::StartTimer(25, 1, 0, TTimerCallback(this, &TBrakvelTabSet::ScrollTimerProc));
}

void TBrakvelTabSet::StopScrollAnimation()
{
    if (ScrollTimer != 0)
        TBrakvelTimers::StopTimerByID(ScrollTimer);
    ScrollTimer = 0;
    ScrollEasing.reset();
}

void TBrakvelTabSet::ScrollTimerProc(std::int32_t timerID, std::int32_t value, std::int32_t)
{
    if (value == 1)
        ScrollAnimationStep();
    else
        TBrakvelTimers::StopTimerByID(timerID);
}

void TBrakvelTabSet::ScrollAnimationStep()
{
    const bool done = SwipeEaseStep(ScrollEasing.get());
    const double progress = ScrollEasing ? ScrollEasing->Progress : 1.0;
    // Progress is applied to the distance still left, not to the whole way: from 0 towards 40, a
    // progress of 0.5 gives 20 and a following 0.8 gives 36.
    ScrollPos = static_cast<std::int32_t>((ScrollTarget - ScrollPos) * progress + ScrollPos);
    if (done) {
        // The last progress lies slightly above 1, and the cast truncates; setting the target
        // makes the end exact.
        ScrollPos = ScrollTarget;
        StopScrollAnimation();
    }
    Invalidate();
}

// The index is not range-checked, and -1 serves as no selection. TabIndex changes before OnChange
// runs, so a handler already sees the new tab; selecting the current one raises nothing.
void TBrakvelTabSet::ChangeTab(int Index, bool Interactive)
{
    if (Index == TabIndex)
        return;
    InvalidateTab(TabIndex);
    TabIndex = Index;
    if (!OnChange.IsEmpty())
        OnChange(this, Interactive);
}

void TBrakvelTabSet::Paint(QPainter& g, const ui::Region& clip)
{
    g.save();
    // Source mode replaces the old pixels instead of blending with them; restore ends it before
    // the tabs are drawn.
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.fillRect(QRect(0, 0, GetWidth(), GetHeight()), ColorOf(BackgroundColor));
    g.restore();
    if (!Font)
        return;
    // Must come before the first GetTabRect, which fails while the layout is dirty.
    if (LayoutDirty)
        CalculateTabs(g);
    const QBrush textBrush(ColorOf(UseCustomTextColor ? CustomTextColor : TextColor));
    QRectF r;
    if (GetTabRect(CaptionArea, r)) {
        const StringFormat format = CreateStringFormat(ui::DT_NOPREFIX | ui::DT_SINGLELINE | ui::DT_VCENTER);
        DrawString(g, Caption, *Font, r, &format, textBrush);
    }
    const auto drawIfVisible = [&](int index) {
        QRectF rect;
        if (GetTabRect(index, rect) && clip.IsVisible(rect.toAlignedRect()))
            DrawTab(g, index, rect);
    };
    drawIfVisible(BackButton);
    drawIfVisible(ForwardButton);
    // Drawing from the last tab to the first lets each one cover the edge of its right neighbour,
    // and the selected tab, drawn last, overlaps both sides.
    for (int i = Tabs.Count() - 1; i >= 0; --i)
        if (i != TabIndex)
            drawIfVisible(i);
    if (TabIndex >= 0)
        drawIfVisible(TabIndex);
}

void TBrakvelTabSet::DrawTab(QPainter& g, int Index, QRectF Rect)
{
    rtl::TColor textColor = TextColor;
    const QRectF textRect(Rect.x(), Rect.y(), Rect.width() - ShadowSize, Rect.height() - ShadowSize);
    if (FilledTabs) {
        const int l = static_cast<int>(Rect.left()), t = static_cast<int>(Rect.top());
        const int r = static_cast<int>(Rect.right()), b = static_cast<int>(Rect.bottom() - ShadowSize);
        QPainterPath path;
        // The outline has a rounded lower left corner and a slanted right side that reaches 4
        // pixels past the rectangle: for l = 0, r = 50, b = 14 it runs from (42, 14) to (54, 2),
        // then up to the top.
        path.moveTo(l, t);
        for (const QPointF& p : {QPointF(l, b - 5), QPointF(l + 1, b - 3), QPointF(l + 3, b - 1), QPointF(l + 5, b),
                                 QPointF(r - 8, b), QPointF(r + 4, b - 12), QPointF(r + 4, t), QPointF(l, t)})
            path.lineTo(p);
        // Selected wins over hot, and hot over marked.
        const rtl::TColor fill = Index == TabIndex ? SelectedColor
                                 : Index == HotIndex ? HotColor
                                 : Index == MarkedIndex ? MarkedColor
                                                        : TabColor;
        g.fillPath(path, ColorOf(fill));
        DrawPathShadow(g, path, ShadowSize);
    } else if (UseCustomTextColor) {
        textColor = CustomTextColor;
    } else if (Index == HotIndex || Index == TabIndex) {
        textColor = HighlightTextColor;
    }
    if (Index == BackButton || Index == ForwardButton) {
        const bool enabled = Index == BackButton ? CanScrollBack : CanScrollForward;
        if (!enabled)
            textColor = DisabledButtonColor;
        const StringFormat format = CreateStringFormat(ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_CENTER);
        DrawString(g, Index == BackButton ? "<..." : "...>", *Font, textRect, &format, QBrush(ColorOf(textColor)));
        return;
    }
    if (Index < FirstVisible || Index >= Tabs.Count())
        return;
    // The line separates a tab from what stands to its left, so tab 0 needs it only when the back
    // button is there.
    if (!FilledTabs && (Index > 0 || Overflow)) {
        g.save();
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QPen(Qt::black, 1));
        g.drawLine(QPointF(Rect.left(), Rect.top() + 2), QPointF(Rect.left(), Rect.bottom() - 2));
        g.restore();
    }
    const StringFormat format = CreateStringFormat(ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX | ui::DT_EXPANDTABS |
                                                   ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_CENTER);
    DrawString(g, Tabs[Index], *Font, textRect, &format, QBrush(ColorOf(textColor)));
}

} // namespace BrakvelControls
