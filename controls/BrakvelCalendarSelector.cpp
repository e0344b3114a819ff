/*
 * Shows a month of days, or the twelve months of a year, lets the user browse and pick, and hands
 * the chosen date to the owning date field. Two month buffers are used: CurrentMonth is on show,
 * IncomingMonth is filled for the next view, and the pointers are swapped when the slide between
 * them ends. Mouse moves set HotPart and HotCell, on which presses and clicks then act. Timers
 * drive the hover fade, the slide and the reveal by changing counters and invalidating; the
 * drawing itself happens in Paint. CalcLayout must have run before hit testing or drawing, as both
 * use its rectangles.
 */
#include "controls/BrakvelCalendarSelector.h"

#include "controls/BrakvelCalendar.h"
#include "controls/HighlightColors.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"
#include "platform/rtl/QtRect.h"
#include "platform/sys/TickCount.h"
#include "platform/ui/ScreenSources.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace bkv::controls {

using namespace BrakvelControls;

// Shared by the whole class. SlideTick counts it up and puts it back to zero when a slide ends, so
// the next one starts at the slow part of the curve.
int TBrakvelCalendarSelector::SlideStep = 0;

namespace {

constexpr int RowPitch = 16;   // rows of the day view lie this far apart
constexpr int TextBox = 21;    // the box each day number or name is centred in
constexpr int WeekColumn = 21; // width of the week-number column
constexpr int SwipeTime = 100; // ms after a press within which a drag swipes
constexpr int SwipeDistance = 15;
constexpr int RevealSteps = 10;
constexpr rtl::TColor SelectedBack = 0x637277;

QColor Argb(QRgb value)
{
    return QColor::fromRgba(value);
}

QColor Opaque(rtl::TColor color)
{
    return QColor::fromRgba(GdipColorFromTColor(color, 255));
}

const QFont& TextFont()
{
    // Used while the shared font does not exist. Being static, it stays valid for the returned
    // reference.
    static const QFont fallback(QStringLiteral("Arial"), 8);
    return G_Font8 ? *G_Font8 : fallback;
}

void DrawCentred(QPainter& g, const QString& text, const QRectF& box, const QColor& color)
{
    StringFormat format;
    format.Alignment = StringAlignment::Center;
    format.LineAlignment = StringAlignment::Center;
    format.Flags = StringFormat::NoWrap;
    DrawString(g, text, TextFont(), box, &format, QBrush(color));
}

bool Outside(const QPoint& p, int width, int height)
{
    // A point exactly at the width or height still counts as inside.
    return p.x() < 0 || p.y() < 0 || p.x() > width || p.y() > height;
}

} // namespace

TBrakvelCalendarSelector::TBrakvelCalendarSelector(TBox* owner) : TBrakvelControl(owner)
{
    // It hears the mouse outside its rectangle (a press there commits the date) and repaints as
    // the mouse comes and goes; its own buffer lets the slide and reveal reuse the last picture.
    Options.Include(coTransparent).Include(coOutsideInput);
    BoxOptions.Include(boHoverRepaint);
    MonthGlyph = GetResourceImage(QStringLiteral("CAL_GREEN"), 20, 20);
    SetWidth(185);
    SetHeight(191);
    TodayCaption = QStringLiteral("*Today");
    // Both pointers must be set before SetLocaleID and SetDate, which read through them.
    CurrentMonth = &months[0];
    IncomingMonth = &months[1];
    SetLocaleID(1043);
    SetDate(rtl::Now());
    KindCode = 26;
}

TBrakvelCalendarSelector::~TBrakvelCalendarSelector()
{
    // No tick may arrive once the object is gone.
    TBrakvelTimers::StopTimers(TimerCallback());
    // Leaves the field without a dangling pointer; its next button click makes a new drop-down.
    if (OwnerCalendar)
        OwnerCalendar->DropDown = nullptr;
}

// ---- settings ----

void TBrakvelCalendarSelector::SetShowTodayButton(bool value)
{
    if (value == ShowTodayButton)
        return;
    ShowTodayButton = value;
    // The day columns are centred and the today button has its own rectangle, so both display
    // options change the layout.
    CalcLayout();
    Invalidate();
}

void TBrakvelCalendarSelector::SetShowWeekNumbers(bool value)
{
    if (value == ShowWeekNumbers)
        return;
    ShowWeekNumbers = value;
    CalcLayout();
    Invalidate();
}

void TBrakvelCalendarSelector::SetTodayCaption(const QString& text)
{
    if (text == TodayCaption)
        return;
    TodayCaption = text;
    InvalidateRect(this, TodayRect);
}

void TBrakvelCalendarSelector::SetLocaleID(rtl::LCID id)
{
    if (id == LocaleID)
        return;
    LocaleID = id;
    for (int i = 0; i < 7; ++i)
        rtl::ReadCalendarInfo(id, rtl::CAL_SABBREVDAYNAME1 + i, DayNames[static_cast<std::size_t>(i)]);
    CellWidth = 21;
    // 7 * 21 + 38 = 185, the width the constructor has already set.
    SetWidth(7 * CellWidth + 38);
    for (int j = 0; j < 12; ++j)
        rtl::ReadCalendarInfo(id, rtl::CAL_SABBREVMONTHNAME1 + j, MonthNames[static_cast<std::size_t>(j)]);
    const int month = CurrentMonth->Month;
    QString name;
    // While the current month has not been filled its number is outside 1 to 12, and the title is
    // left alone. Otherwise the title is rebuilt here in the new language, without building the
    // month again.
    if (month >= 1 && month <= 12 && rtl::ReadCalendarInfo(id, rtl::CAL_SMONTHNAME1 + month - 1, name))
        CurrentMonth->Title = name + QLatin1Char(' ') + QString::number(CurrentMonth->Year);
    Invalidate();
}

// ---- layout ----

void TBrakvelCalendarSelector::UpdateLayout()
{
    DoLayout();
}

void TBrakvelCalendarSelector::DoLayout()
{
    if (GetWidth() > 0 && GetHeight() > 0)
        CalcLayout();
}

void TBrakvelCalendarSelector::Realign()
{
    DoLayout();
    TBrakvelControl::Realign();
}

void TBrakvelCalendarSelector::CalcLayout()
{
    const int cw = GetClientWidth();
    // Where the field's button lies as seen from the drop-down, which sits 20 to the left of and
    // 20 below the field's corner. In the field's own coordinates this is x 80 to 99 and y 0 to
    // 20, inside the button's columns at the default width of 100.
    ButtonExemptRect = {100, -20, 119, 0};
    TitleRect = {21, 4, cw - 21, 21};
    PrevRect = {4, 4, 21, 21};
    NextRect = {cw - 21, 4, cw - 4, 21};
    GridRect = {0, 26, cw, 138};
    DaysRect = {0, 26, 7 * CellWidth + (ShowWeekNumbers ? WeekColumn : 0), 138};
    // Centres the days in the grid. With a client width of 185 and week numbers the days take 168,
    // so the shift is 8; without week numbers they take 147 and the shift is 19.
    const int shift = (GridRect.Right + DaysRect.Left - GridRect.Left - DaysRect.Right) / 2;
    DaysRect = rtl::OffsetRect(DaysRect, shift, 0);
    // When the button is off, TodayRect keeps its old value, so users of it have to check
    // ShowTodayButton as HitTest does.
    if (ShowTodayButton)
        TodayRect = {cw - 100, GridRect.Bottom + 4, cw - 4, GridRect.Bottom + 26};
    MonthsRect = {GridRect.Left + 4, GridRect.Top, GridRect.Right - 4, GridRect.Bottom};
    // Integer division: 177 / 4 gives 44 and 112 / 3 gives 37. The pixels left over at the right
    // and bottom belong to no month.
    MonthCellWidth = MonthsRect.Width() / 4;
    MonthCellHeight = MonthsRect.Height() / 3;
}

// ---- hit testing ----

int TBrakvelCalendarSelector::HitTest(const QPoint& p) const
{
    if (rtl::PtInRect(GridRect, p.x(), p.y()))
        return GridPart;
    if (rtl::PtInRect(NextRect, p.x(), p.y()))
        return NextPart;
    if (rtl::PtInRect(PrevRect, p.x(), p.y()))
        return PrevPart;
    if (rtl::PtInRect(TitleRect, p.x(), p.y()))
        return TitlePart;
    if (ShowTodayButton && rtl::PtInRect(TodayRect, p.x(), p.y()))
        return TodayPart;
    return NoPart;
}

// Returns the cell number counted row by row, or -1 outside the cells. At width 185 with week
// numbers the day cells start at x = 29, y = 42, so the point (60, 75) is column 1, row 2, cell
// 15.
int TBrakvelCalendarSelector::CellAt(int x, int y) const
{
    if (ViewMode == 0) {
        const int dy = y - (GridRect.Top + RowPitch);
        if (dy < 0)
            return -1;
        const int weeks = ShowWeekNumbers ? WeekColumn : 0;
        const int e = (GridRect.Width() - weeks - 7 * CellWidth) / 2 + weeks;
        // Tested before dividing, because a small negative difference would round towards zero and
        // land in column 0. The week-number column falls out here too.
        if (x < e || CellWidth <= 0)
            return -1;
        const int column = (x - e) / CellWidth;
        const int row = dy / RowPitch;
        return column <= 6 && row < CurrentMonth->RowCount ? row * 7 + column : -1;
    }
    const int dx = x - GridRect.Left;
    const int dy = y - GridRect.Top;
    if (dx < 0 || dy < 0 || MonthCellWidth <= 0 || MonthCellHeight <= 0)
        return -1;
    const int column = dx / MonthCellWidth;
    const int row = dy / MonthCellHeight;
    return column < 4 && row < 3 ? row * 4 + column : -1;
}

void TBrakvelCalendarSelector::InvalidateCell(int cell)
{
    // Callers may pass -1 or a cell of a hidden calendar; both are ignored.
    if (cell < 0 || !IsShowing(this))
        return;
    rtl::TRect r;
    if (ViewMode == 0) {
        const int left = DaysRect.Left + (cell % 7) * CellWidth + (ShowWeekNumbers ? WeekColumn : 0);
        const int top = DaysRect.Top + (cell / 7) * RowPitch + RowPitch;
        // The height is CellWidth and not RowPitch: each box is 21 high on rows 16 apart, so a
        // cell reaches 5 pixels into the next row and that strip must be repainted as well.
        r = {left, top, left + CellWidth, top + CellWidth};
    } else {
        const int left = MonthsRect.Left + MonthCellWidth * (cell % 4);
        const int top = MonthsRect.Top + (cell / 4) * MonthCellHeight;
        r = {left, top, left + MonthCellWidth, top + MonthCellHeight};
    }
    InvalidateRect(this, r);
}

void TBrakvelCalendarSelector::InvalidatePart(int part)
{
    switch (part) {
    case PrevPart: InvalidateRect(this, PrevRect); break;
    case NextPart: InvalidateRect(this, NextRect); break;
    case TodayPart: InvalidateRect(this, TodayRect); break;
    default: break;
    }
}

void TBrakvelCalendarSelector::SetHotPart(int part)
{
    if (part == HotPart)
        return;
    const int old = HotPart;
    HotPart = part;
    // These three parts are the ones drawn differently when hot; the title and grid need no
    // repaint here.
    for (const int p : {PrevPart, NextPart, TodayPart})
        if (old == p || part == p)
            InvalidatePart(p);
}

// ---- dates and views ----

bool TBrakvelCalendarSelector::IsSelectedDay(const TCalendarMonth& month, int day) const
{
    // Month and year count as well, so that the same day number is not marked in the other month
    // during a slide.
    return day == SelectedDay && month.Month == SelectedMonth && month.Year == SelectedYear;
}

void TBrakvelCalendarSelector::SetDate(rtl::TDateTime date)
{
    // Goes first, because InvalidateCell below works out its rectangle from the view mode.
    SetViewMode(0);
    rtl::TDateTime old = 0;
    if (date != SelectedDate) {
        // Must run while SelectedDay still holds the old day. The cell of day d is d +
        // FirstDayIndex - 1, so with an index of 4 the 15th is cell 18.
        InvalidateCell(SelectedDay + CurrentMonth->FirstDayIndex - 1);
        old = SelectedDate;
        SelectedDate = date;
        rtl::DecodeDate(date, SelectedYear, SelectedMonth, SelectedDay);
    }
    // A date in the month on show needs no slide, just a repaint of its cell.
    if (CurrentMonth->Month == SelectedMonth && CurrentMonth->Year == SelectedYear) {
        InvalidateCell(SelectedDay + CurrentMonth->FirstDayIndex - 1);
        return;
    }
    // The direction follows from the month on show, or from the previous selection while no month
    // has been filled. With March on show, a date in January lies before 1 March and slides
    // backwards (2); a date in April slides forwards (1).
    const rtl::TDateTime reference =
        CurrentMonth->Month != 0 && CurrentMonth->Year != 0 ? CurrentMonth->FirstDate : old;
    IncomingMonth->Month = static_cast<std::uint16_t>(SelectedMonth);
    IncomingMonth->Year = static_cast<std::uint16_t>(SelectedYear);
    BuildMonth(*IncomingMonth, LocaleID);
    StartSlide(reference > SelectedDate ? 2 : 1);
}

void TBrakvelCalendarSelector::SetViewMode(int mode)
{
    if (mode == ViewMode)
        return;
    ViewMode = mode;
    // Browsing by year starts from the year on show. This has to precede StartReveal, which
    // already draws the new view into the snapshot.
    if (mode == 1)
        CurrentMonth->BrowseYear = CurrentMonth->Year;
    if (mode == 0 || mode == 1)
        StartReveal();
    InvalidateRect(this, TitleRect);
}

void TBrakvelCalendarSelector::ShowPrevious()
{
    // During a slide IncomingMonth is being drawn, so it must not be refilled; the request is
    // dropped.
    if (Sliding)
        return;
    if (ViewMode == 0) {
        int month = CurrentMonth->Month - 1;
        int year = CurrentMonth->Year;
        if (month < 1) {
            month = 12;
            --year;
        }
        IncomingMonth->Month = static_cast<std::uint16_t>(month);
        IncomingMonth->Year = static_cast<std::uint16_t>(year);
        BuildMonth(*IncomingMonth, LocaleID);
    } else {
        // In the month view just the year moves. The days are built when a month is clicked.
        IncomingMonth->BrowseYear = static_cast<std::uint16_t>(CurrentMonth->BrowseYear - 1);
    }
    StartSlide(2);
}

void TBrakvelCalendarSelector::ShowNext()
{
    if (Sliding)
        return;
    if (ViewMode == 0) {
        int month = CurrentMonth->Month + 1;
        int year = CurrentMonth->Year;
        // December 2024 gives month 13, which becomes January 2025.
        if (month > 12) {
            month = 1;
            ++year;
        }
        IncomingMonth->Month = static_cast<std::uint16_t>(month);
        IncomingMonth->Year = static_cast<std::uint16_t>(year);
        BuildMonth(*IncomingMonth, LocaleID);
    } else {
        IncomingMonth->BrowseYear = static_cast<std::uint16_t>(CurrentMonth->BrowseYear + 1);
    }
    StartSlide(1);
}

// ---- animations ----

void TBrakvelCalendarSelector::TakeSnapshot()
{
    const QImage* buffer = GetBackBuffer();
    // Without a back buffer the snapshot is a null image, which StartReveal and PaintReveal both
    // check for.
    Snapshot = buffer ? buffer->convertToFormat(QImage::Format_RGB32) : QImage();
}

void TBrakvelCalendarSelector::StartSlide(int direction)
{
    // The levels are kept by cell number, so they would otherwise light the same cells of the
    // incoming view.
    HoverLevel.fill(0);
    SlideDirection = direction;
    SlideOffset = 0;
    Sliding = true;
    TakeSnapshot();
    RevealStep = 0;
    TBrakvelTimers::StartTimer(static_cast<std::uint32_t>(FrameInterval), SlideTimer, 0, TimerCallback());
}

void TBrakvelCalendarSelector::StartReveal()
{
    RevealStep = 0;
    Revealing = true;
    TakeSnapshot();
    if (!Snapshot.isNull()) {
        QPainter g(&Snapshot);
        // The back buffer supplies the size; its picture is wiped and replaced by the finished new
        // view, which PaintReveal then uncovers.
        g.fillRect(Snapshot.rect(), Qt::white);
        DrawView(g, *CurrentMonth, ViewMode == 0 ? DaysRect : MonthsRect);
    }
    TBrakvelTimers::StartTimer(static_cast<std::uint32_t>(FrameInterval), RevealTimer, 0, TimerCallback());
}

void TBrakvelCalendarSelector::TimerTick(std::int32_t, std::int32_t value, std::int32_t)
{
    switch (value) {
    case HoverTimer: HoverTick(); break;
    case RevealTimer: RevealTick(); break;
    case SlideTimer: SlideTick(); break;
    default: break;
    }
}

void TBrakvelCalendarSelector::HoverTick()
{
    // The real cursor position is used instead of HotCell, because no mouse move arrives here once
    // the pointer has left the calendar and HotCell would keep its last value.
    int cursorCell = -1;
    if (GetUIHost()) {
        const QPoint p = ui::CursorPos() - ClientOriginOnScreen(this);
        cursorCell = CellAt(p.x(), p.y());
    }
    bool anyLit = false;
    for (int i = 0; i < CellCount; ++i) {
        int& level = HoverLevel[static_cast<std::size_t>(i)];
        // A cell at zero is never lit here; DoMouseMove gives it its first level.
        if (level <= 0)
            continue;
        anyLit = true;
        if (i != cursorCell)
            --level;
        else if (level < highlight::FullLevel)
            ++level;
        else
            continue;
        InvalidateCell(i);
    }
    // A cell left at level 2 goes to 1, then 0, and the third tick finds nothing lit and stops the
    // timer. Clearing the flag lets the next mouse move start it again.
    if (!anyLit) {
        TBrakvelTimers::StopTimer(HoverTimer, TimerCallback());
        HoverTimerRunning = false;
    }
}

void TBrakvelCalendarSelector::RevealTick()
{
    // The eleventh tick ends the reveal, and the next paint draws the normal picture.
    if (++RevealStep > RevealSteps)
        Revealing = false;
    Invalidate();
    // PaintReveal starts the timer again after drawing, so a new step waits for the previous one
    // to have been painted.
    TBrakvelTimers::StopTimer(RevealTimer, TimerCallback());
}

void TBrakvelCalendarSelector::SlideTick()
{
    const int cw = GetClientWidth();
    // An S-shaped curve: slow at first, fast in the middle, slow at the end. The curve itself
    // never reaches the full width; adding 0.5 before truncating makes it arrive once it is within
    // half a pixel.
    SlideOffset = static_cast<int>(cw * 1.0 / (std::exp(-SlideStep * SlideRate) * (1 / SlideScale) + 1.0) + 0.5);
    ++SlideStep;
    if (SlideOffset >= cw) {
        SlideStep = 0;
        TBrakvelTimers::StopTimer(SlideTimer, TimerCallback());
        SlideOffset = 0;
        Sliding = false;
        // Until this swap CurrentMonth is still the old month, so the title also changes at the
        // end of the slide.
        std::swap(CurrentMonth, IncomingMonth);
    }
    Invalidate();
}

// ---- mouse ----

void TBrakvelCalendarSelector::Notify(int kind)
{
    TBrakvelControl::Notify(kind);
    // A press elsewhere in the host while the drop-down shows: the framework tells the controls
    // that hear outside input with kind 5; the press itself goes only to the control under it.
    TBrakvelUIHost* host = GetUIHost();
    // Requires a pending press in the host, so a kind 5 notice without one commits nothing.
    if (kind != 5 || !host || !host->MouseDownPending || !IsShowing(this))
        return;
    const QPoint p = ui::CursorPos() - ClientOriginOnScreen(this);
    // DoMouseDown acts on HotPart, which may be out of date because the pointer is elsewhere, so
    // it is set from the cursor first.
    SetHotPart(HitTest(p));
    DoMouseDown(host->MouseButton, {}, p.x(), p.y());
}

void TBrakvelCalendarSelector::MouseLeave()
{
    SetHotPart(NoPart);
    TBrakvelControl::MouseLeave();
}

void TBrakvelCalendarSelector::DoMouseDown(ui::TMouseButton, ui::TShiftState, int X, int Y)
{
    // A running slide still needs its direction for painting, so a press during it is not recorded
    // as the start of a swipe.
    if (!Sliding) {
        DownPos = QPoint(X, Y);
        // Starts the swipe window and is also what the date field compares with its toggle delay.
        DownTime = sys::GetTickCount();
        SlideDirection = 0;
    }
    switch (HotPart) {
    case PrevPart:
    case NextPart:
    case TodayPart: InvalidatePart(HotPart); break;
    default:
        // A press outside commits the selected date, and the field's SetDate hides this drop-down.
        // The field's own button is exempt, since its Click does the showing and hiding.
        if (Outside(QPoint(X, Y), GetWidth(), GetHeight()) && OwnerCalendar &&
            !rtl::PtInRect(ButtonExemptRect, X, Y)) {
            OwnerCalendar->SetDate(SelectedDate);
            InvalidateRect(this, TodayRect);
        }
        break;
    }
}

void TBrakvelCalendarSelector::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    SetHotPart(HitTest(QPoint(X, Y)));
    if (HotPart != GridPart || Sliding)
        return;
    HotCell = CellAt(X, Y);
    // A cell that is still fading keeps its level and brightens again from there.
    if (HotCell >= 0 && HoverLevel[static_cast<std::size_t>(HotCell)] == 0) {
        HoverLevel[static_cast<std::size_t>(HotCell)] = 1;
        InvalidateCell(HotCell);
        if (!HoverTimerRunning) {
            HoverTimerRunning = true;
            TBrakvelTimers::StartTimer(50, HoverTimer, 0, TimerCallback());
        }
    }
    // A quick horizontal drag browses. Pressing at x = 120 and moving to x = 100 within 100 ms
    // gives dx = 20 and shows the next view; the same distance to the right shows the previous
    // one. The slide this starts makes further moves return early, so one drag does not browse
    // twice.
    if (Shift.Contains(ui::ssLeft) && sys::GetTickCount() - DownTime < static_cast<std::uint32_t>(SwipeTime)) {
        const int dx = DownPos.x() - X;
        const int dy = DownPos.y() - Y;
        SlideDirection = 0;
        if (std::abs(dy) < std::abs(dx)) {
            if (dx > SwipeDistance)
                ShowNext();
            else if (dx < -SwipeDistance)
                ShowPrevious();
        }
    }
}

void TBrakvelCalendarSelector::DoMouseUp(ui::TMouseButton, ui::TShiftState, int, int)
{
    InvalidatePart(HotPart);
}

void TBrakvelCalendarSelector::Click()
{
    switch (HotPart) {
    case PrevPart: ShowPrevious(); break;
    case NextPart: ShowNext(); break;
    case TitlePart: SetViewMode(ViewMode == 0 ? 1 : 0); break;
    case GridPart:
        if (HotCell < 0)
            break;
        if (ViewMode == 1) {
            // Cells 0 to 11 are months 1 to 12. The month is built in place, without a slide, and
            // before SetViewMode, whose reveal draws it. The selected date stays as it was.
            CurrentMonth->Month = static_cast<std::uint16_t>(HotCell + 1);
            CurrentMonth->Year = CurrentMonth->BrowseYear;
            BuildMonth(*CurrentMonth, LocaleID);
            InvalidateRect(this, GridRect);
            SetViewMode(0);
        } else {
            const TCalendarMonth& shown = *CurrentMonth;
            // Cell 0 lies FirstDayIndex days before the first of the month. With an index of 4,
            // cell 18 is the 15th, and the grey days of the neighbouring months come out right as
            // well.
            const rtl::TDateTime d = shown.FirstDate - shown.FirstDayIndex + HotCell;
            const int month = shown.Month;
            const int year = shown.Year;
            SetDate(d);
            // No slide was started in this case, so the update is requested before the owner's
            // SetDate hides the calendar.
            if (SelectedMonth == month && SelectedYear == year)
                Update();
            if (OwnerCalendar)
                OwnerCalendar->SetDate(SelectedDate);
        }
        break;
    // Selects today here without telling the owner, so the drop-down stays open; a click on a day
    // or a press outside passes a date on.
    case TodayPart: SetDate(rtl::Date()); break;
    default: break;
    }
}

// ---- painting ----

void TBrakvelCalendarSelector::Paint(QPainter& g, const ui::Region& clip)
{
    // The base painting is skipped so that the earlier picture stays around the growing rectangle.
    if (Revealing) {
        PaintReveal(g);
    } else {
        TBrakvelControl::Paint(g, clip);
        PaintNormal(g);
    }
    // Asks for the next slide step after this one has been drawn.
    if (Sliding)
        TBrakvelTimers::StartTimer(static_cast<std::uint32_t>(FrameInterval), SlideTimer, 0, TimerCallback());
}

void TBrakvelCalendarSelector::PaintArrowButton(QPainter& g, const rtl::TRect& r, bool previous)
{
    g.fillRect(ToQRectF(r), Argb(AccentColor));
    const double l = r.Left;
    const double t = r.Top;
    // The tip of the triangle is the first point, at l + 6 for the left arrow and l + 10 for the
    // right one.
    const QPointF left[3] = {{l + 6, t + 8}, {l + 10, t + 4}, {l + 10, t + 12}};
    const QPointF right[3] = {{l + 10, t + 8}, {l + 6, t + 4}, {l + 6, t + 12}};
    const bool hot = HotPart == (previous ? PrevPart : NextPart);
    g.setPen(QPen(hot ? Opaque(SelectedBack) : QColor(Qt::black), 1.0));
    g.setBrush(Qt::NoBrush);
    g.drawPolygon(previous ? left : right, 3);
}

void TBrakvelCalendarSelector::PaintTodayButton(QPainter& g)
{
    const QRectF r = ToQRectF(TodayRect);
    QPainterPath path;
    BuildRoundRectPath(path, r, r.width() > 14 && r.height() >= 14 ? 12 : 6);
    // Keeps the accent's red, green and blue but sets its alpha to 2 of 255, which leaves the
    // outline almost invisible.
    g.setPen(QPen(Argb((AccentColor & 0x00FFFFFFu) | 0x02000000u), 1.0));
    g.setBrush(Qt::NoBrush);
    g.drawPath(path);
    const bool hot = HotPart == TodayPart;
    g.fillPath(path, hot ? Opaque(SelectedBack) : QColor(Qt::white));
    DrawCentred(g, TodayCaption, r, hot ? QColor(Qt::white) : QColor(Qt::black));
}

void TBrakvelCalendarSelector::PaintNormal(QPainter& g)
{
    const int cw = GetClientWidth();
    g.fillRect(QRect(0, 0, cw, GetClientHeight()), Qt::white);
    PaintArrowButton(g, PrevRect, true);
    PaintArrowButton(g, NextRect, false);
    g.fillRect(ToQRectF(TitleRect), Argb(AccentColor));
    DrawCentred(g, ViewMode == 0 ? CurrentMonth->Title : QString::number(CurrentMonth->BrowseYear),
                ToQRectF(TitleRect), Qt::black);
    const rtl::TRect view = ViewMode == 0 ? DaysRect : MonthsRect;
    if (Sliding) {
        // Direction 1 moves to the left. At width 185 and offset 50 the current view is drawn at
        // -50 and the incoming one at +135, so they stay exactly one width apart.
        const int s = SlideDirection == 1 ? -1 : 1;
        const rtl::TRect current = rtl::OffsetRect(view, s * SlideOffset, 0);
        DrawView(g, *CurrentMonth, current);
        DrawView(g, *IncomingMonth, rtl::OffsetRect(current, -s * cw, 0));
    } else {
        DrawView(g, *CurrentMonth, view);
    }
    if (ShowTodayButton)
        PaintTodayButton(g);
}

void TBrakvelCalendarSelector::PaintReveal(QPainter& g)
{
    // Falls from nearly 1 to nearly 0 as the steps go by. For a grid 185 wide the rectangle is 1
    // pixel wide at step 0 and about 177 at step 10; the normal paint that follows covers the
    // rest.
    const double f = 1.0 - 1.0 / (1000.0 * std::exp(-RevealStep) + 1.0);
    const int hw = GridRect.Width() / 2;
    const int hh = GridRect.Height() / 2;
    const int x = static_cast<int>(GridRect.Left + hw * f);
    const int y = static_cast<int>(GridRect.Top + hh * f);
    const int w = static_cast<int>(GridRect.Width() - 2 * hw * f);
    const int h = static_cast<int>(GridRect.Height() - 2 * hh * f);
    const QRect area(x, y, w, h);
    g.fillRect(area, Qt::white);
    if (!Snapshot.isNull())
        g.drawImage(area, Snapshot, area);
    TBrakvelTimers::StartTimer(static_cast<std::uint32_t>(FrameInterval), RevealTimer, 0, TimerCallback());
}

void TBrakvelCalendarSelector::DrawView(QPainter& g, const TCalendarMonth& month, rtl::TRect r)
{
    if (ViewMode == 1)
        DrawMonths(g, month, r);
    else
        DrawDays(g, month, r);
}

void TBrakvelCalendarSelector::DrawDays(QPainter& g, const TCalendarMonth& month, rtl::TRect r)
{
    const QColor dim = Argb(DimColor);
    if (ShowWeekNumbers) {
        for (int row = 0; row < month.RowCount; ++row)
            DrawCentred(g, QString::number(month.WeekNumbers[static_cast<std::size_t>(row)]),
                        QRectF(r.Left, r.Top + RowPitch * row + RowPitch, TextBox, TextBox), dim);
        // r is a copy, so the shift stays local. From here the columns line up with those of
        // CellAt and InvalidateCell.
        r.Left += WeekColumn;
    }
    for (int c = 0; c < 7; ++c)
        DrawCentred(g, DayNames[static_cast<std::size_t>(c)], QRectF(r.Left + CellWidth * c, r.Top, TextBox, TextBox),
                    Qt::black);
    const QPen accent(Argb(AccentColor), 1.0);
    g.setPen(accent);
    const int line = static_cast<int>(r.Top + 19.0);
    g.drawLine(r.Left, line, r.Right, line);
    // Day number of cell 0, zero or negative when it belongs to the previous month. With
    // FirstDayIndex 4 it is -3, and if that month had 29 days the cell shows 29 - 3 = 26.
    int day = 1 - month.FirstDayIndex;
    for (int row = 0; row < month.RowCount; ++row) {
        for (int c = 0; c < 7; ++c, ++day) {
            const int cell = row * 7 + c;
            const QRectF box(r.Left + c * CellWidth, r.Top + RowPitch * row + RowPitch, TextBox, TextBox);
            const int level = cell < CellCount ? HoverLevel[static_cast<std::size_t>(cell)] : 0;
            if (level > 0)
                g.fillRect(box, Opaque(highlight::LevelColor(level)));
            if (day >= 1 && day <= month.DaysInMonth) {
                const bool selected = IsSelectedDay(month, day);
                // Painted after the hover colour, so the selected day keeps its own look under the
                // mouse.
                if (selected)
                    g.fillRect(box, Opaque(SelectedBack));
                DrawCentred(g, QString::number(day), box, selected ? QColor(Qt::white) : QColor(Qt::black));
            } else if (day > month.DaysInMonth) {
                // After a month of 31 days, day 32 shows as 1.
                DrawCentred(g, QString::number(day - month.DaysInMonth), box, dim);
            } else {
                DrawCentred(g, QString::number(month.PrevMonthDays + day), box, dim);
            }
        }
    }
    g.setPen(accent);
    g.drawLine(r.Left, r.Bottom + 1, r.Right, r.Bottom + 1);
}

void TBrakvelCalendarSelector::DrawMonths(QPainter& g, const TCalendarMonth& month, const rtl::TRect& r)
{
    g.fillRect(ToQRectF(r), Qt::white);
    StringFormat nameFormat;
    nameFormat.Alignment = StringAlignment::Center;
    nameFormat.Flags = StringFormat::NoWrap;
    for (int i = 0; i < 12; ++i) {
        // i counts the same way as CellAt in this view. One pixel is left free on each side, so
        // neighbouring highlights do not touch.
        const QRect box(r.Left + MonthCellWidth * (i % 4) + 1, r.Top + (i / 4) * MonthCellHeight + 1,
                        MonthCellWidth - 2, MonthCellHeight - 2);
        const int level = HoverLevel[static_cast<std::size_t>(i)];
        if (level > 0)
            g.fillRect(box, Opaque(highlight::LevelColor(level)));
        const bool selected = i + 1 == month.Month && month.BrowseYear == SelectedYear;
        if (selected)
            g.fillRect(box, Opaque(SelectedBack));
        if (MonthGlyph) {
            const int x = box.left() + static_cast<int>((box.width() - MonthGlyph->width()) / 2.0);
            const int y = box.top() + static_cast<int>((box.height() - MonthGlyph->height()) / 2.0 - 1);
            g.drawImage(QPoint(x, y), *MonthGlyph);
        }
        // The name starts 23 pixels down. A box 35 high leaves 12 for it, and a lower box than 23
        // gives zero instead of a negative height.
        const QRectF nameBox(box.left(), box.top() + 23, box.width(), std::max(0, box.height() - 23));
        DrawString(g, MonthNames[static_cast<std::size_t>(i)], TextFont(), nameBox, &nameFormat,
                   QBrush(selected ? Qt::white : Qt::black));
    }
}

} // namespace bkv::controls
