/*
 * Holds the time window of a graph and draws its ticks with date and time labels. SetRange fixes
 * the window and calls ComputeTicks, which derives the step and the first and last tick that
 * PaintContent then walks through. Times are universal and counted in days; they become local time
 * only for the labels. The axis also keeps the graph's present, a clock that starts on first use
 * and can be moved on by ReachPresent.
 */
#include "apps/graph/ScadaAxisDateTime.h"

#include "foundation/AxisSteps.h"
#include "foundation/TimeUtils.h"
#include "gfx/SharedFonts.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/TickCount.h"
#include "platform/rtl/DateTimeFormat.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Both limits are in days: 20 and 30 seconds.
constexpr double MinimumWindow = 20.0 / 86400;
constexpr double SecondsLimit = 30.0 / 86400;
constexpr std::int32_t PixelsPerTick = 128;
constexpr int LabelWidth = 100;

int YearOf(double t)
{
    int y = 0, m = 0, d = 0;
    rtl::DecodeDate(t, y, m, d);
    return y;
}

} // namespace

TScadaAxisDateTime::TScadaAxisDateTime(TBox* owner) : TBrakvelControl(owner) {}

// Takes the two times in either order. Two equal times give a window of 20 seconds, since the end
// is moved out to the minimum.
void TScadaAxisDateTime::SetRange(double a, double b)
{
    // The offsets are cleared first because ComputeTicks shifts the ticks by ScrollOffset.
    PixelOffset = 0;
    ScrollOffset = 0;
    WindowStart = std::min(a, b);
    WindowEnd = std::max(std::max(a, b), WindowStart + MinimumWindow);
    EndOffset = WindowEnd - Present();
    RangeSetTick = sys::GetTickCount();
    ComputeTicks(GetWidth());
}

double TScadaAxisDateTime::Present()
{
    if (!present.Started())
        present.Start(NowUniversal());
    return present.Now();
}

void TScadaAxisDateTime::RestartPresent()
{
    // Starts the clock anew even when it is already running, unlike Present.
    present.Start(NowUniversal());
}

void TScadaAxisDateTime::ReachPresent(double time)
{
    // Called for its side effect: the clock has to be started before it can be moved.
    Present();
    present.Reach(time);
}

double TScadaAxisDateTime::SinceRangeSet() const
{
    // Milliseconds turned into days, so 43,200,000 of them give 0.5.
    return static_cast<double>(sys::GetTickCount() - RangeSetTick) / rtl::MSecsPerDay;
}

void TScadaAxisDateTime::ComputeTicks(std::int32_t width)
{
    AxisWidth = width;
    // One tick is asked for per 128 pixels: a width of 1280 asks for 10.
    const TAxisScale ticks = TimeAxisScale(AxisWidth / PixelsPerTick, true, WindowEnd, WindowStart);
    RoundedFirst = ticks.First;
    RoundedLast = ticks.Last;
    // Five ticks over an hour lie 15 minutes apart. A single tick has no distance, so the minimum
    // window stands in and keeps the divisor below above zero.
    TickStep = ticks.Count > 1 ? (RoundedLast - RoundedFirst) / (ticks.Count - 1) : MinimumWindow;
    ShowSeconds = TickStep <= SecondsLimit + 1e-12;
    // Shifts by whole steps, so the ticks stay on round times: a ScrollOffset of 2.5 steps moves
    // them back by 3.
    const double k = std::ceil(ScrollOffset / TickStep);
    FirstTick = RoundedFirst - k * TickStep;
    LastTick = RoundedLast - k * TickStep;
    Invalidate();
}

// Shortens the system's date format. For the current year "dd-mm-yyyy" becomes "dd-m-yyyy", loses
// "-yy" and then "yy", and ends as "dd mmm"; for another year it stays "dd-m-yyyy".
QString TScadaAxisDateTime::DateFormatFor(QString f, bool currentYear)
{
    f = f.toLower();
    for (int i = 0; i < 2; ++i)
        if (const qsizetype at = f.indexOf(QStringLiteral("mm")); at >= 0)
            f.remove(at, 1);
    if (!currentYear)
        return f;
    if (const qsizetype at = f.indexOf(QStringLiteral("-y")); at >= 0)
        f.remove(at, 3);
    if (const qsizetype at = f.indexOf(QStringLiteral("yy")); at >= 0)
        f.remove(at, 2);
    if (const qsizetype at = f.indexOf(QLatin1Char('m')); at >= 0) {
        f.insert(at, QStringLiteral("mm"));
        if (const qsizetype dash = f.indexOf(QStringLiteral("-m")); dash >= 0)
            f.replace(dash, 1, QLatin1Char(' '));
    }
    return f;
}

QString TScadaAxisDateTime::GetDateFormat() const
{
    const int now = YearOf(rtl::Now());
    // Both ends must lie in the current year, so a window across New Year keeps the year in its
    // labels.
    const bool currentYear = YearOf(WindowStart) == now && YearOf(WindowEnd) == now;
    return DateFormatFor(rtl::DefaultFormatSettings().ShortDateFormat, currentYear);
}

void TScadaAxisDateTime::PaintContent(QPainter& g, const rtl::TRect& update)
{
    TBrakvelControl::PaintContent(g, update);
    // Without a positive step the loop below would never end.
    if (!(TickStep > 0) || !G_Font8 || !G_Font8Bold)
        return;
    const QString dateFormat = GetDateFormat();
    const QString timeFormat = ShowSeconds ? QStringLiteral("hh:nn:ss") : QStringLiteral("hh:nn");
    const std::int32_t xFirst = TimeToPixel(FirstTick);
    const std::int32_t xEnd = TimeToPixel(WindowEnd);
    const std::int32_t leftLimit = xFirst + 50;
    const QFontMetrics bold(*G_Font8Bold);
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::black);
    // The extra half step keeps the last tick from being lost to rounding as t adds up.
    for (double t = FirstTick; t <= LastTick + TickStep * 0.5; t += TickStep) {
        const std::int32_t x = TimeToPixel(t);
        g.setPen(Qt::NoPen);
        g.drawEllipse(QRectF(x - 3, 3, 6, 6));
        // The first tick may lie before the window: its label would start left of the axis, cut,
        // and name a time the axis does not show.
        if (x < 0)
            continue;
        const double local = UniversalToLocalTime(t);
        const QString line1 = rtl::FormatDateTime(dateFormat, local);
        const QString line2 = rtl::FormatDateTime(timeFormat, local);
        const int m = std::max(bold.horizontalAdvance(line1), QFontMetrics(*G_Font8).horizontalAdvance(line2));
        int left = x - LabelWidth / 2;
        Qt::Alignment align = Qt::AlignHCenter;
        // Near the left end a centred label would be cut, so it starts at the first tick instead.
        if (x < leftLimit) {
            left = xFirst;
            align = Qt::AlignLeft;
        } else if (x > xEnd - std::min(m, LabelWidth) / 2) {
            // With xEnd at 1000 and a text 60 wide, a tick at 980 lies beyond 970, so its label is
            // set flush right between 900 and 1000.
            left = xEnd - LabelWidth;
            align = Qt::AlignRight;
        }
        g.setPen(Qt::black);
        g.setFont(*G_Font8Bold);
        g.drawText(QRect(left, 15, LabelWidth, 20), static_cast<int>(align | Qt::AlignTop), line1);
        g.setFont(*G_Font8);
        g.drawText(QRect(left, 35, LabelWidth, 20), static_cast<int>(align | Qt::AlignTop), line2);
    }
    g.restore();
}
