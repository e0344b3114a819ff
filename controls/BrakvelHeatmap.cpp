/*
 * Counts a borrowed list of timestamps per day and per hour and paints the counts as coloured
 * squares. SetStartDate fixes the first month, and SetData sorts the timestamps into month and day
 * slots relative to it, so the start date has to be in place before the data. SelectedDay decides
 * which view painting, hovering and double clicks work on, and CountHours goes back to the list
 * when a day is opened. Painting and hit testing each compute the square positions themselves, so
 * their offsets have to change together.
 */
#include "controls/BrakvelHeatmap.h"

#include "foundation/TimeUtils.h"
#include "controls/ControlColors.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ScreenSources.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bkv::controls {

using namespace BrakvelControls;

namespace {

constexpr rtl::TColor BorderColor = 0x1FC092;
constexpr int HintHideTimeout = 1200;

// Monday 0 .. Sunday 6.
int MondayBasedWeekday(rtl::TDateTime day)
{
    // Relies on DayOfWeek counting from Sunday as 1: Monday, 2, gives 7 % 7 = 0 and Sunday gives
    // 6.
    return (rtl::DayOfWeek(day) + 5) % 7;
}

void NextMonth(int& year, int& month)
{
    if (++month > 12) {
        month = 1;
        ++year;
    }
}

// Only text closed by a comma counts as a name: "Ma,Di" fills just the first slot with "Ma".
// Clearing up front keeps old names from surviving a shorter list, and names beyond the array's
// size are ignored.
template <std::size_t N>
void TakeNames(std::array<QString, N>& names, const QString& text)
{
    for (QString& name : names)
        name.clear();
    qsizetype from = 0;
    for (QString& name : names) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), from);
        if (comma < 0)
            break;
        name = text.mid(from, comma - from);
        from = comma + 1;
    }
}

} // namespace

TBrakvelHeatmap::TBrakvelHeatmap(TBox* owner)
    : TBrakvelControl(owner), StartDate(std::numeric_limits<double>::quiet_NaN())
{
    SetStartDate(rtl::Now() - 90);
    Colors = {0xFFFFFF, 0x6EE0DB, 0x1FC092, 0x448E7B, 0x316D58, 0x213F38};
    SetDayNames(QStringLiteral("Ma,Di,Woe,Do,Vrij,Za,Zo,"));
    SetMonthNames(QStringLiteral("Januari,Februari,Maart,April,Mei,Juni,Juli,Augustus,September,Oktober,November,"
                                 "December,"));
    if (G_Font8) {
        Font = G_Font8;
    } else {
        // Font is a plain pointer, so ownFont has to keep this fallback alive as long as the
        // control paints with it. The shared font is merely borrowed.
        ownFont = std::make_unique<QFont>(QStringLiteral("Arial"));
        ownFont->setPointSizeF(8.2);
        Font = ownFont.get();
    }
    // With the default cell of 15 the months need 3 * 7 * 23 - 16 = 467 and the hours 24 * 20 + 5
    // = 485. The larger becomes the width, and the months are then indented by (485 - 467 - 5) / 2
    // = 6.
    const int c = CellSize;
    const int monthViewWidth = MonthCount * 7 * (c + 8) - 16;
    const int dayViewWidth = 24 * (c + 5) + 5;
    SetWidth(std::max(monthViewWidth, dayViewWidth));
    SetHeight(190);
    MarginLeft = GetWidth() == dayViewWidth ? (dayViewWidth - monthViewWidth - 5) / 2 : 5;
    OnShowHint = TShowHintEvent(this, &TBrakvelHeatmap::ShowHint);
}

void TBrakvelHeatmap::SetData(const std::vector<rtl::TDateTime>* list)
{
    if (!list)
        return;
    Dates = list;
    // The loop below only adds, so counts from an earlier list have to go first.
    for (auto& month : DayCounts)
        month.fill(0);
    int firstYear, firstMonth, firstDay;
    rtl::DecodeDate(FirstMonth, firstYear, firstMonth, firstDay);
    for (const rtl::TDateTime t : *Dates) {
        // No three consecutive months exceed 92 days. Dropping far dates here also guarantees that
        // a different year can only be the next one, which the single correction by 12 depends on.
        if (t < FirstMonth || t > FirstMonth + 92)
            continue;
        int year, month, day;
        rtl::DecodeDate(t, year, month, day);
        // With November as first month, a January date gives 1 - 11 = -10, and adding 12 makes it
        // 2, the third month.
        int index = month - firstMonth;
        if (year != firstYear)
            index += 12;
        // The three months may be shorter than 92 days: a fourth month is not counted.
        if (index >= 0 && index < MonthCount)
            ++DayCounts[static_cast<std::size_t>(index)][static_cast<std::size_t>(day)];
    }
    Invalidate();
}

void TBrakvelHeatmap::SetStartDate(rtl::TDateTime date)
{
    // The constructor starts StartDate as NaN, which equals nothing, so the first call gets
    // through and works out FirstMonth. Any day of a month leads to the same FirstMonth, the first
    // of that month.
    if (!(date == StartDate)) {
        StartDate = date;
        int year, month, day;
        rtl::DecodeDate(date, year, month, day);
        FirstMonth = rtl::EncodeDate(year, month, 1);
    }
    Invalidate();
}

void TBrakvelHeatmap::SetDayNames(const QString& text)
{
    TakeNames(DayNames, text);
}

void TBrakvelHeatmap::SetMonthNames(const QString& text)
{
    TakeNames(MonthNames, text);
}

bool TBrakvelHeatmap::DayAtPoint(const QPoint& point, rtl::TDateTime& day) const
{
    const int c = CellSize;
    const int y0 = c + 55;
    if (!Dates || point.y() < y0)
        return false;
    int year, month, d;
    rtl::DecodeDate(FirstMonth, year, month, d);
    for (int j = 0; j < MonthCount; ++j, NextMonth(year, month)) {
        // A month's column is 7 * 23 = 161 wide at the default cell size, while its squares end
        // after 135. A point in the gap belongs to this month but hits no square, so the search
        // ends with false.
        const int x0 = MarginLeft + j * 7 * (c + 8);
        if (point.x() < x0 || point.x() >= x0 + 7 * (c + 8))
            continue;
        const int w = MondayBasedWeekday(rtl::EncodeDate(year, month, 1));
        const int days = DaysInMonthOf(year, month);
        // n is the square's place in a grid that starts on Monday. In a month starting on
        // Wednesday, w is 2, so the 6th has n = 7 and lands in the first column of the second row.
        for (int n = w; n < w + days; ++n) {
            const int x = x0 + (n % 7) * (c + 5);
            const int y = y0 + (n / 7) * (c + 5);
            if (rtl::PtInRect({x, y, x + c, y + c}, point.x(), point.y())) {
                day = rtl::EncodeDate(year, month, n - w + 1);
                return true;
            }
        }
        return false;
    }
    return false;
}

int TBrakvelHeatmap::CountOfDay(rtl::TDateTime day) const
{
    int firstYear, firstMonth, d, year, month, dayOfMonth;
    rtl::DecodeDate(FirstMonth, firstYear, firstMonth, d);
    rtl::DecodeDate(day, year, month, dayOfMonth);
    // Must use the same month index as SetData, or the hint would show another square's count.
    int index = month - firstMonth;
    if (year != firstYear)
        index += 12;
    if (index < 0 || index >= MonthCount)
        return 0;
    return DayCounts[static_cast<std::size_t>(index)][static_cast<std::size_t>(dayOfMonth)];
}

// Uses the whole part of a timestamp as its day and the fraction as its time. SelectedDay has to
// be set before the call, and without a list the counts stay zero.
void TBrakvelHeatmap::CountHours()
{
    HourCounts.fill(0);
    if (!Dates)
        return;
    for (const rtl::TDateTime t : *Dates) {
        if (std::trunc(t) != SelectedDay)
            continue;
        int hour, minute, second, ms;
        rtl::DecodeTime(t, hour, minute, second, ms);
        if (hour >= 0 && hour < 24)
            ++HourCounts[static_cast<std::size_t>(hour)];
    }
}

void TBrakvelHeatmap::DblClick()
{
    // In the hour view a double click anywhere leads back, whatever lies under the mouse.
    if (SelectedDay != -1) {
        SelectedDay = -1;
        Invalidate();
        return;
    }
    rtl::TDateTime day = 0;
    if (DayAtPoint(MousePos, day)) {
        SelectedDay = static_cast<int>(std::trunc(day));
        CountHours();
        Invalidate();
    }
    SetFocus();
}

void TBrakvelHeatmap::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    TBrakvelControl::DoKeyDown(Key, Shift, passedUp);
    if (Key == ui::VK_BACK || Key == ui::VK_ESCAPE) {
        SelectedDay = -1;
        Invalidate();
    }
}

void TBrakvelHeatmap::DoMouseMove(ui::TShiftState, int X, int Y)
{
    SetHint(QString());
    const QPoint p(X, Y);
    const int c = CellSize;
    int count = 0;
    bool found = false;
    // Each view has its own hit test: days go through DayAtPoint, hours are compared with the
    // single row that PaintDay draws. Hour 3, for example, starts at x = 3 * 20 + 5 = 65 with the
    // default cell.
    if (SelectedDay == -1) {
        rtl::TDateTime day = 0;
        found = DayAtPoint(p, day);
        if (found)
            count = CountOfDay(day);
    } else {
        for (int i = 0; i < 24 && !found; ++i) {
            const int x = i * (c + 5) + 5;
            found = rtl::PtInRect({x, c + 57, x + c, c + 57 + c}, X, Y);
            if (found)
                count = HourCounts[static_cast<std::size_t>(i)];
        }
    }
    if (found && count > 0) {
        SetHint(QString::number(count));
        ui::HintManager::ActivateHint(GetUIHost(), ui::CursorPos(), GetHint());
    } else {
        SetHint(QString());
        ui::HintManager::CancelHint();
    }
}

// Bound to OnShowHint in the constructor. An empty hint, which DoMouseMove leaves when no counted
// square is under the mouse, suppresses the popup.
void TBrakvelHeatmap::ShowHint(QString& HintStr, bool& CanShow, ui::THintInfo& HintInfo)
{
    CanShow = !GetHint().isEmpty();
    HintStr = GetHint();
    HintInfo.HideTimeout = HintHideTimeout;
}

// ---- painting ----

void TBrakvelHeatmap::PaintSquare(QPainter& g, int x, int y, int count) const
{
    const int c = CellSize;
    g.setPen(QPen(OpaqueColor(Colors[5]), 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(x, y, c, c);
    // Counts of 5 and more share the last colour, so 12 looks like 5, and 0 takes the first
    // colour. A negative count would index outside the array; the counters only start at zero and
    // go up.
    g.fillRect(x + 1, y + 1, c - 2, c - 2, OpaqueColor(Colors[static_cast<std::size_t>(std::min(count, 5))]));
}

StringFormat TBrakvelHeatmap::TextFormat(bool centred)
{
    StringFormat format;
    format.Flags = StringFormat::NoWrap;
    format.Trimming = StringTrimming::EllipsisCharacter;
    format.Alignment = centred ? StringAlignment::Center : StringAlignment::Near;
    return format;
}

void TBrakvelHeatmap::PaintText(QPainter& g, const QString& text, const QRectF& rect, bool centred) const
{
    const StringFormat format = TextFormat(centred);
    DrawString(g, text, *Font, rect, &format, QBrush(OpaqueColor(Colors[5])));
}

void TBrakvelHeatmap::PaintMonths(QPainter& g) const
{
    const int c = CellSize;
    const int y0 = c + 55;
    int year, month, d;
    rtl::DecodeDate(FirstMonth, year, month, d);
    int w = MondayBasedWeekday(FirstMonth);
    for (int j = 0; j < MonthCount; ++j) {
        const int x0 = MarginLeft + j * 7 * (c + 8);
        PaintText(g, MonthNames[static_cast<std::size_t>(month - 1)], QRectF(x0, c + 20, 7 * c + 35, 20), true);
        for (int k = 0; k < 7; ++k)
            PaintText(g, DayNames[static_cast<std::size_t>(k)], QRectF(x0 + k * (c + 5), c + 37, c, 20), false);
        const int days = DaysInMonthOf(year, month);
        for (int day = 1; day <= days; ++day) {
            const int n = day - 1 + w;
            PaintSquare(g, x0 + (n % 7) * (c + 5), y0 + (n / 7) * (c + 5),
                        DayCounts[static_cast<std::size_t>(j)][static_cast<std::size_t>(day)]);
        }
        // Carries the weekday on without another date lookup: a month of 31 days starting on
        // Wednesday gives (2 + 31) % 7 = 5, so the next starts on Saturday. This must agree with
        // the weekday DayAtPoint looks up.
        w = (w + days) % 7;
        NextMonth(year, month);
    }
}

void TBrakvelHeatmap::PaintDay(QPainter& g) const
{
    const int c = CellSize;
    PaintText(g, rtl::FormatDateTime(QStringLiteral("dddddd"), SelectedDay), QRectF(0, c + 20, GetWidth(), 20), true);
    for (int i = 0; i < 24; ++i) {
        const int x = i * (c + 5) + 5;
        // The label's rectangle is far wider than its square, leaving room for two digits before
        // the text would be shortened.
        PaintText(g, QString::number(i), QRectF(x, c + 40, 7 * c + 35, 20), false);
        PaintSquare(g, x, c + 57, HourCounts[static_cast<std::size_t>(i)]);
    }
}

void TBrakvelHeatmap::Paint(QPainter& g, const ui::Region&)
{
    const int c = CellSize;
    const int width = GetWidth();
    const int height = GetHeight();
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.fillRect(0, 0, width, height, Qt::white);
    const QPen border(OpaqueColor(BorderColor), 1);
    g.setPen(border);
    g.drawRect(1, 1, width - 2, height - 2);
    // The legend: one square per colour, from no count up to five or more, drawn edge to edge and
    // shown in both views.
    for (int i = 0; i < 6; ++i) {
        const int x = 5 + i * c;
        g.setPen(border);
        g.drawRect(x, 5, c, c);
        g.fillRect(x + 1, 6, c - 2, c - 2, OpaqueColor(Colors[static_cast<std::size_t>(i)]));
    }
    if (SelectedDay == -1)
        PaintMonths(g);
    else
        PaintDay(g);
    g.restore();
}

} // namespace bkv::controls
