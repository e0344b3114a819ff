#include "controls/SimpleMenuStrip.h"

#include "controls/VuskSimpleMenu.h"
#include "foundation/BrakvelTimers.h"
#include "gfx/SwipeControl.h"
#include "platform/rtl/QtRect.h"
#include "platform/sys/RemoteSession.h"
#include "platform/ui/Canvas.h"

#include <QPainter>

namespace {

constexpr rtl::TColor HotColor = rtl::RGBColor(102, 156, 36);
constexpr rtl::TColor TextColor = rtl::RGBColor(40, 40, 33);
constexpr rtl::TColor LineColor = rtl::RGBColor(216, 214, 199);
constexpr int ArrowWidth = 23;
const QString CloseMark = QStringLiteral(" [x] ");

} // namespace

TSimpleMenuStrip::TSimpleMenuStrip(TVuskSimpleMenu* owner) : owner(owner)
{
    strings.OnChange = {this, &TSimpleMenuStrip::StringsChanged};
}

TSimpleMenuStrip::~TSimpleMenuStrip()
{
    if (timerID != 0)
        TBrakvelTimers::StopTimerByID(timerID);
}

void TSimpleMenuStrip::StringsChanged(rtl::TObject*)
{
    Rebuild();
}

void TSimpleMenuStrip::Rebuild()
{
    const int count = strings.Count();
    if (count != static_cast<int>(entries.size()))
        entries.assign(static_cast<std::size_t>(count), Entry{});
    // An emptied list has no width (no arrows, no picture).
    totalWidth = 0;
    if (count > 0) {
        // Measured bold, so that a bold selection still fits.
        const int markWidth = ShowCloseMarks ? owner->TextWidth(CloseMark, true) : 0;
        for (int i = 0; i < count; ++i) {
            Entry& entry = entries[static_cast<std::size_t>(i)];
            entry.Offset = totalWidth;
            entry.TextWidth = owner->TextWidth(strings[i], true) + 10;
            entry.EntryWidth = entry.TextWidth + markWidth;
            totalWidth += entry.EntryWidth;
        }
    }
    bitmap = QImage(totalWidth, bitmapHeight, QImage::Format_RGB32);
    if (owner->AutoSize)
        owner->resize(totalWidth, owner->height());
    owner->updateGeometry();
    UpdateScroll();
    RenderAll();
    owner->update();
}

void TSimpleMenuStrip::UpdateScroll()
{
    int available = stripRect.Width();
    int count = 0;
    bool arrows = false;
    int first = firstVisible;
    if (totalWidth > available) {
        arrows = true;
        available -= 2 * ArrowZone;
        int sum = 0;
        for (int i = first; i < strings.Count(); ++i) {
            if (sum + entries[static_cast<std::size_t>(i)].EntryWidth > available)
                break;
            sum += entries[static_cast<std::size_t>(i)].EntryWidth;
            ++count;
        }
        lastVisible = first + count - 1;
        canScrollLeft = first != 0;
        canScrollRight = first + count <= strings.Count() - 1;
    } else {
        canScrollLeft = false;
        canScrollRight = false;
        scrollPosition = 0;
        scrollTarget = 0;
        first = 0;
        count = strings.Count();
    }
    visibleCount = count;
    if (arrows != arrowsShown || first != firstVisible) {
        arrowsShown = arrows;
        firstVisible = first;
        owner->update();
    }
}

bool TSimpleMenuStrip::ItemRect(int index, rtl::TRect& rect, bool inBitmap) const
{
    rect = inBitmap ? rtl::TRect{0, 0, totalWidth, bitmapHeight} : stripRect;
    if (index == LeftArrow || index == RightArrow) {
        if (!arrowsShown)
            return false;
        if (index == LeftArrow)
            rect.Right = rect.Left + ArrowWidth;
        else
            rect.Left = rect.Right - ArrowWidth;
        return true;
    }
    if (index < 0 || index >= strings.Count() || index >= static_cast<int>(entries.size()))
        return false;
    if (!inBitmap) {
        rect.Left -= scrollPosition;
        if (arrowsShown)
            rect.Left += ArrowZone;
    }
    rect.Left += entries[static_cast<std::size_t>(index)].Offset;
    rect.Right = rect.Left + entries[static_cast<std::size_t>(index)].EntryWidth - 1;
    return true;
}

void TSimpleMenuStrip::HitTest(int X, int Y)
{
    rtl::TRect r;
    for (int index : {LeftArrow, RightArrow}) {
        const bool canScroll = index == LeftArrow ? canScrollLeft : canScrollRight;
        if (ItemRect(index, r, false) && rtl::PtInRect(r, X, Y) && canScroll) {
            SetHot(index, false);
            return;
        }
    }
    for (int i = firstVisible; i < strings.Count(); ++i) {
        if (!ItemRect(i, r, false) || !rtl::PtInRect(r, X, Y))
            continue;
        bool overClose = false;
        if (ShowCloseMarks) {
            r.Left += entries[static_cast<std::size_t>(i)].TextWidth;
            overClose = rtl::PtInRect(r, X, Y);
        }
        SetHot(i, overClose);
        return;
    }
    CloseClicked = false;
    SetHot(NoItem, false);
}

void TSimpleMenuStrip::SetHot(int index, bool overClose)
{
    if (index == hot && overClose == overCloseMark)
        return;
    const int old = hot;
    hot = index;
    overCloseMark = overClose;
    InvalidateItem(index);
    if (old != index)
        InvalidateItem(old);
}

void TSimpleMenuStrip::SetSelected(int index)
{
    if (index != selected) {
        const int previous = selected;
        selected = index;
        int other = previous;
        if (index != NoItem) {
            other = lastSelected;
            lastSelected = index;
        }
        InvalidateItem(index);
        InvalidateItem(other);
        InvalidateItem(previous);
    }
    if (index == NoItem)
        SetHot(NoItem, false);
}

void TSimpleMenuStrip::Click()
{
    if (hot == LeftArrow) {
        if (!canScrollLeft)
            return;
        firstVisible -= 1;
        scrollTarget -= entries[static_cast<std::size_t>(firstVisible)].EntryWidth;
        UpdateScroll();
        StartScrollAnimation();
    } else if (hot == RightArrow) {
        if (!canScrollRight)
            return;
        const int goal = lastVisible + 1;
        while (lastVisible < goal && firstVisible < strings.Count()) {
            scrollTarget += entries[static_cast<std::size_t>(firstVisible)].EntryWidth;
            firstVisible += 1;
            UpdateScroll();
        }
        StartScrollAnimation();
    } else if (hot >= 0 && hot < strings.Count()) {
        SetSelected(hot);
        CloseClicked = overCloseMark;
        overCloseMark = false;
        owner->Click();
        if (!HoldSelected)
            SetSelected(NoItem);
    }
}

void TSimpleMenuStrip::StartScrollAnimation()
{
    if (animating)
        return; // the running animation carries on towards the new target
    if (sys::IsRemoteSession()) {
        scrollPosition = scrollTarget;
        owner->update();
        return;
    }
    easing = NewSwipeEaseCurve(0.001, 1.3);
    timerID = TBrakvelTimers::StartTimer(25, ScrollTimerValue, 0, {this, &TSimpleMenuStrip::ScrollTick});
    animating = timerID != 0;
}

void TSimpleMenuStrip::ScrollTick(std::int32_t, std::int32_t, std::int32_t)
{
    const bool done = SwipeEaseStep(easing.get());
    const double p = easing ? easing->Progress : 1.0;
    scrollPosition = static_cast<int>((scrollTarget - scrollPosition) * p + scrollPosition);
    if (done) {
        scrollPosition = scrollTarget;
        TBrakvelTimers::StopTimerByID(timerID);
        timerID = 0;
        animating = false;
        easing.reset();
    }
    owner->update();
}

void TSimpleMenuStrip::InvalidateItem(int index)
{
    rtl::TRect r;
    if (index >= 0) {
        if (!ItemRect(index, r, true))
            return;
        if (!bitmap.isNull()) {
            QPainter painter(&bitmap);
            ui::TCanvas canvas(painter);
            canvas.Font = ui::TFont::FromQFont(owner->font());
            canvas.Brush.Color = ui::FromQColor(owner->palette().color(QPalette::Window));
            PaintItem(canvas, index, r);
        }
        r = rtl::OffsetRect(r, stripRect.Left - scrollPosition + (arrowsShown ? ArrowWidth : 0), 0);
    } else if (!ItemRect(index, r, false)) {
        return;
    }
    owner->update(ToQRect(r));
}

void TSimpleMenuStrip::PaintItem(ui::TCanvas& canvas, int index, const rtl::TRect& rect)
{
    canvas.Font.Color = index == hot || index == selected ? HotColor : TextColor;
    canvas.FillRect(rect);
    if (index == NoItem)
        return;
    if (index == LeftArrow || index == RightArrow) {
        const bool enabled = index == LeftArrow ? canScrollLeft : canScrollRight;
        if (!enabled)
            canvas.Font.Color = LineColor;
        rtl::TRect r = rect;
        canvas.DrawText(index == LeftArrow ? QStringLiteral("<...") : QStringLiteral("...>"), r,
                        ui::DT_CENTER | ui::DT_SINGLELINE | ui::DT_VCENTER);
        return;
    }
    if (index < firstVisible || index >= strings.Count())
        return;
    const Entry& entry = entries[static_cast<std::size_t>(index)];
    rtl::TRect textRect = rect;
    textRect.Right = textRect.Left + entry.TextWidth;
    const unsigned savedStyle = canvas.Font.Style;
    const unsigned plain = ui::TFont::FromQFont(owner->font()).Style & ~unsigned(ui::fsBold);
    canvas.Font.Style = index == lastSelected && HoldSelected ? plain | ui::fsBold : plain;
    constexpr unsigned flags = ui::DT_CENTER | ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOCLIP;
    canvas.DrawText(strings[index], textRect, flags | ui::DT_NOPREFIX);
    canvas.Font.Style = savedStyle;
    if (ShowCloseMarks) {
        rtl::TRect markRect{textRect.Right, rect.Top, rect.Right, rect.Bottom};
        canvas.Font.Color = index == hot && overCloseMark ? HotColor : TextColor;
        canvas.DrawText(QStringLiteral("[x]"), markRect, flags);
    }
}

void TSimpleMenuStrip::RenderAll()
{
    if (bitmap.isNull())
        return;
    QPainter painter(&bitmap);
    ui::TCanvas canvas(painter);
    canvas.Font = ui::TFont::FromQFont(owner->font());
    canvas.Brush.Color = ui::FromQColor(owner->palette().color(QPalette::Window));
    canvas.Pen.Color = LineColor;
    canvas.FillRect({0, 0, bitmap.width(), bitmap.height()});
    rtl::TRect r;
    for (int i = 0; i < strings.Count(); ++i) {
        if (!ItemRect(i, r, true))
            continue;
        if (i > 0) {
            canvas.MoveTo(r.Left - 1, r.Top + 2);
            canvas.LineTo(r.Left - 1, r.Bottom - 2);
        }
        PaintItem(canvas, i, r);
    }
}

void TSimpleMenuStrip::SetBounds(const rtl::TRect& rect)
{
    if (rect == stripRect)
        return;
    stripRect = rect;
    UpdateScroll();
    if (bitmapHeight != rect.Height()) {
        bitmapHeight = rect.Height();
        bitmap = QImage(totalWidth, bitmapHeight, QImage::Format_RGB32);
        RenderAll();
    }
    owner->update();
}

void TSimpleMenuStrip::Paint(ui::TCanvas& canvas, const rtl::TRect& clip)
{
    rtl::TRect dest = rtl::IntersectRect(clip, stripRect);
    if (rtl::IsRectEmpty(dest))
        return;
    canvas.Font.Color = TextColor;
    canvas.Pen.Color = LineColor;
    canvas.FillRect(dest);
    rtl::TRect arrow;
    if (ItemRect(LeftArrow, arrow, false) && !rtl::IsRectEmpty(rtl::IntersectRect(arrow, dest))) {
        PaintItem(canvas, LeftArrow, arrow);
        dest.Left = arrow.Right;
    }
    if (ItemRect(RightArrow, arrow, false) && !rtl::IsRectEmpty(rtl::IntersectRect(arrow, dest))) {
        PaintItem(canvas, RightArrow, arrow);
        dest.Right = arrow.Left;
    }
    if (rtl::IsRectEmpty(dest) || bitmap.isNull())
        return;
    const rtl::TRect source =
        rtl::OffsetRect(dest, (arrowsShown ? -ArrowWidth : 0) + scrollPosition - stripRect.Left, 0);
    canvas.Painter().drawImage(ToQRect(dest), bitmap, ToQRect(source));
    canvas.Brush.Style = ui::bsSolid;
}
