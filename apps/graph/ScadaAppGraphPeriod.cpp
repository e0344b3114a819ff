// The period bar and the plot's context menu: period kind and count, "Today", the four
// navigation steps, the period remembered for every graph and the copy as a picture.
#include "apps/base/AppLookups.h"
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelUpDown.h"
#include "controls/GridVariants.h"
#include "foundation/TimeUtils.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/Canvas.h"
#include "gfx/GdiCanvas.h"
#include "gfx/GdiImages.h"
#include "platform/rtl/DateTime.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

using bkv::controls::TButton;

namespace {

constexpr std::uint32_t BadgeColor = 0xFF1FC092;
// The combo box's width as it is made, the gap between the badge and the kind's text and the
// room kept right of the text.
constexpr int PeriodComboWidth = 100;
// PaintPeriodText and FitPeriodCombo both build on these gaps; a layout changed in one of them has
// to be changed in the other.
constexpr int BadgeGap = 4;
constexpr int TextRightGap = 20;

// A square for one digit and 6 pixels more for larger counts: at height 24, a count of 9 gives 24
// and 10 gives 30.
int BadgeWidth(int height, int count) { return height + (count > 9 ? 6 : 0); }
// The copied picture's header band and the line under it.
constexpr int HeaderBand = 21;

// One period for every graph of the process.
struct TRememberedPeriod {
    // Tells a remembered window from none, so Start and End need no special values.
    bool Set = false;
    double Start = 0;
    double End = 0;
};
TRememberedPeriod RememberedPeriod;

// The month's length depends on the year too: a time in February 2024 gives 29.
std::int32_t DaysInMonthAt(double t)
{
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(t, year, month, day);
    return DaysInMonthOf(year, month);
}

} // namespace

TButton* TScadaAppGraph::CreateNavButton(TBox* parent, const QString& caption)
{
    auto* button = new TButton(parent);
    button->SetCaption(caption);
    button->SetWidth(35);
    button->SetHAlign(ui::alRight);
    // The four buttons share one handler that tells them apart by their pointers, so the result
    // must be stored in the field matching the caption.
    button->OnClick = rtl::TNotifyEvent(this, &TScadaAppGraph::NavButtonClick);
    return button;
}

void TScadaAppGraph::RememberPeriod()
{
    // Keeps the window's two ends but not the period kind or count, so a graph that takes it over
    // leaves its own period controls as they are.
    RememberedPeriod = {true, TimeAxis->WindowStart, TimeAxis->WindowEnd};
}

void TScadaAppGraph::ForgetRememberedPeriod()
{
    RememberedPeriod = {};
}

void TScadaAppGraph::UseRememberedPeriod()
{
    if (!RememberedPeriod.Set)
        return;
    SetTimeWindow(RememberedPeriod.Start, RememberedPeriod.End);
    RequestAllSeries();
}

void TScadaAppGraph::ApplyPeriod(double end)
{
    const double now = TimeAxis->Present();
    // The custom kind changes neither end below, so with 0 it keeps the window and just asks the
    // values again.
    double e = end != 0 ? end : TimeAxis->WindowEnd;
    const int n = PeriodCount->Position;
    double s = TimeAxis->WindowStart;
    switch (PeriodCombo->GetItemIndex()) {
    case Hours:
        // Hours and days limit how far the window reaches past now. Two days ending at now + 4
        // hours become now + 1 hour, with the start at now - 47 hours.
        e = std::min(e, now + 15 * Minute);
        s = e - n * Hour;
        break;
    case Days:
        e = std::min(e, now + Hour);
        s = e - n;
        break;
    case Weeks: s = e - 7.0 * n; break;
    // Calendar months, so the window's length varies with the months it covers.
    case Months: s = rtl::IncMonth(e, -n); break;
    default: break;
    }
    SetTimeWindow(e, s);
    RequestAllSeries();
}

void TScadaAppGraph::TodayClick(rtl::TObject*)
{
    const double now = TimeAxis->Present();
    // A window of 34 hours, from 30 hours before now to 4 hours after it, whatever period is
    // chosen.
    SetTimeWindow(now + 4 * Hour, now - 1 - 6 * Hour);
    RequestAllSeries();
}

void TScadaAppGraph::PeriodKindChanged(rtl::TObject*)
{
    if (!PeriodEventsEnabled)
        return;
    // Indexed by PeriodKind: 2 hours, 7 days, 4 weeks or 2 months, and 1 for the custom kind.
    static constexpr std::int32_t DefaultCounts[] = {1, 2, 7, 4, 2};
    const int kind = PeriodCombo->GetItemIndex();
    // Setting the count raises PeriodCountChanged; with the events off it does not apply the
    // period, which happens once at the end.
    PeriodEventsEnabled = 0;
    PeriodCount->SetPosition(kind >= Hours && kind <= Months ? DefaultCounts[kind] : 1);
    PeriodEventsEnabled = 1;
    ApplyPeriod(0);
}

void TScadaAppGraph::PeriodCountChanged(rtl::TObject*)
{
    // The count is painted as a badge in the combo box, so that must be repainted even while the
    // events are off.
    PeriodCombo->Invalidate();
    if (PeriodEventsEnabled)
        ApplyPeriod(0);
}

// Steps are in days and positive; the caller adds the direction. Except for the custom kind, a
// count of 1 gets a finer small step: one day moves by 6 hours, seven days move by 1 day.
double TScadaAppGraph::PeriodStep(bool large) const
{
    const int n = PeriodCount->Position;
    const double start = TimeAxis->WindowStart;
    switch (PeriodCombo->GetItemIndex()) {
    case Hours: return large ? n * Hour : n == 1 ? 15 * Minute : Hour;
    case Days: return large ? n : n == 1 ? 6 * Hour : 1;
    case Weeks: return large ? 7.0 * n : n == 1 ? 1 : 7;
    // The large step is measured back from the start, so going back lands on the same day n months
    // earlier: from 1 March 2023 one month is 28 days, to 1 February.
    case Months: return large ? start - rtl::IncMonth(start, -n) : n == 1 ? 7 : DaysInMonthAt(start);
    default: {
        const double length = TimeAxis->WindowEnd - start;
        return large ? length : length / 2;
    }
    }
}

void TScadaAppGraph::NavButtonClick(rtl::TObject* sender)
{
    const bool backward = sender == FastBackButton || sender == BackButton;
    const bool large = sender == FastBackButton || sender == FastForwardButton;
    const int kind = PeriodCombo->GetItemIndex();
    const double now = TimeAxis->Present();
    if (large && !backward && kind == Months) {
        // Whole calendar months from the same day after the window's start.
        const int n = PeriodCount->Position;
        const double s = rtl::IncMonth(TimeAxis->WindowStart, n);
        double days = 0;
        double e = s;
        // Adds up the lengths of the months from the new start. From 1 January 2023 with a count
        // of 1, the start becomes 1 February and the 28 days lead to 1 March, less a millisecond,
        // so that the next month is not touched.
        for (int i = 0; i < n; ++i) {
            const std::int32_t d = DaysInMonthAt(e);
            days += d;
            e += d;
        }
        double newEnd = s + days - Millisecond;
        if (newEnd > now)
            newEnd = now + 1;
        SetTimeWindow(newEnd, s);
        RequestAllSeries();
        return;
    }
    const double slack = kind == Hours ? 15 * Minute : 4 * Hour;
    double d = PeriodStep(large);
    if (backward)
        d = -d;
    // The step is cut so that the end meets the limit exactly: with the end at now + 3 hours and a
    // step of 6 hours, only 1 hour is left. Both ends move by the same amount, so the window keeps
    // its length.
    if (TimeAxis->WindowEnd + d > now + slack)
        d = now + slack - TimeAxis->WindowEnd;
    SetTimeWindow(TimeAxis->WindowEnd + d, TimeAxis->WindowStart + d);
    RequestAllSeries();
}

void TScadaAppGraph::PaintPeriodText(rtl::TObject*, bkv::gfx::basecanvas_t& canvas, bkv::gfx::rect_t& rect,
                                     QString& text)
{
    const int n = PeriodCount->Position;
    const int badgeWidth = BadgeWidth(rect.height, n);
    // The kind's text begins a small gap right of the badge, or the badge covers its first letter.
    const int textLeft = badgeWidth + BadgeGap;
    canvas.font()->set_color(0xFF000000u);
    canvas.draw_text(text,
                     bkv::gfx::rect_t(rect.x + textLeft, rect.y, rect.width - textLeft - TextRightGap, rect.height));
    // Drawn after the text, at the left edge that the text was shifted to leave free.
    const bkv::gfx::rect_t badge(rect.x, rect.y, badgeWidth, rect.height);
    canvas.brush()->set_color(BadgeColor);
    canvas.fill_rect(badge);
    canvas.font()->set_color(0xFFFFFFFFu);
    canvas.draw_text(QString::number(n), badge,
                     bkv::gfx::TextLayout | bkv::gfx::TextCentre | bkv::gfx::TextVCentre);
}

void TScadaAppGraph::FitPeriodCombo()
{
    // Measured with the face's own font (the canvas's), with a two-digit count's badge: the words
    // of some languages are wider than the box's first width leaves them.
    QImage surface(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The one-pixel image is never shown; it just gives the canvas something to measure text on.
    QPainter g(&surface);
    bkv::gfx::gdiplus_canvas_t canvas(g);
    int widest = 0;
    const rtl::TStringList& kinds = PeriodCombo->GetItems();
    for (int i = 0; i < kinds.Count(); ++i)
        widest = std::max(widest, canvas.text_width(kinds[i]) + 1);
    const int border = PeriodCombo->Border ? 2 : 0;
    // Adds up the parts in the order PaintPeriodText lays them out. At height 26 with a border and
    // a widest text of 60 the face is 30 + 4 + 60 + 20 = 114, to which the border and the
    // drop-down button are added.
    const int face = BadgeWidth(PeriodCombo->GetHeight() - border, 10) + BadgeGap + widest + TextRightGap;
    PeriodCombo->SetWidth(std::max(PeriodComboWidth, border + face + bkv::controls::TBrakvelComboBox::ButtonWidth));
}

void TScadaAppGraph::CopyAsImage()
{
    const int w = GetWidth();
    // RowCount includes the header row, so a folded legend adds a single row to the picture.
    const int h = Legend->RowCount() * Legend->DefaultRowHeight + GraphRow->GetHeight() + PeriodBar->GetHeight() + 5;
    if (w <= 0 || h <= 0)
        return;
    QImage bitmap(w, h, QImage::Format_ARGB32);
    QPainter g(&bitmap);
    PaintAppHeader(App, g, w, session, shownGroup, h);
    // Replaces the Snapshot member with an undarkened picture, which is drawn below the header
    // band so that the band stays visible.
    TakeSnapshot(false);
    g.drawImage(0, HeaderBand, Snapshot);
    // Painting has to be finished before the image is handed on.
    g.end();
    CopyImageToClipboard(bitmap, GetUIHost());
}
