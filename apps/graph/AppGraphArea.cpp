/*
 * Draws the plot of a graph: the grids, and for each shown series its value band, its line and its
 * planned values, with a pointer line and a zoom frame on top. PaintContent makes the plot itself,
 * while PaintTo adds the overlay afterwards, so a mouse move need not draw the series again. Times
 * become columns through the shared time axis, and values become rows through the axis of their
 * series. Samples, bands and plans must be in ascending order of stamp, because the walks stop
 * around the present and the pointer lookup is a binary search.
 */
#include "apps/graph/AppGraphArea.h"

#include "apps/base/AppLookups.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "apps/graph/ScadaSerie.h"
#include "foundation/AxisSteps.h"
#include "foundation/ColorFunctions.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "gfx/BrakvelUIHost.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

// How many pixels beyond the plot a point without a drawable row is placed, so that lines towards
// it leave the picture.
constexpr std::int32_t Outside = 20;
// A first point left of this column is replaced by one nearer the plot's left edge, which keeps
// the coordinates small.
constexpr double FarLeft = -1000;

// Takes a reference so that it can be handed to std::any_of as the predicate over samples.
bool Valid(const TParValue3& v) { return TParValue3::is_valid(&v); }

// True when values are joined by ramps, false when each is held until the next. A reference series
// is judged by its own definition, RefDefinition.
bool Interpolating(const TScadaSerie& s)
{
    return IsInterpolated(s.App, s.IsReferenceSeries() ? s.RefDefinition : s.Definition);
}

// The color holds red in its lowest byte, then green, then blue: 0x0000FF gives (255, 0, 0).
QColor ColorOf(const TScadaSerie& s, int alpha = 255)
{
    QColor c(static_cast<int>(s.Color & 0xFF), static_cast<int>((s.Color >> 8) & 0xFF),
             static_cast<int>((s.Color >> 16) & 0xFF));
    c.setAlpha(alpha);
    return c;
}

QPen SeriesPen(const TScadaSerie& s, std::initializer_list<double> dashes = {})
{
    QPen pen(ColorOf(s), 1);
    // Qt's default square cap would lengthen every dash at both ends and eat into the gaps of the
    // short patterns.
    pen.setCapStyle(Qt::FlatCap);
    if (dashes.size() > 0)
        pen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
    return pen;
}

QPen GridPen()
{
    QPen pen(Qt::black, 1);
    pen.setDashPattern({1, 5});
    return pen;
}

} // namespace

// Keeps only the pointers, so the time axis and the series list must outlive their use here.
// Either may be null: painting then stops after the base class's part.
TAppGraphArea::TAppGraphArea(TBox* owner, TScadaAxisDateTime* timeAxis, const std::vector<TScadaSerie*>* series)
    : TBrakvelControl(owner), SeriesList(series), TimeAxis(timeAxis)
{
}

TAppGraphArea::~TAppGraphArea() = default;

std::int32_t TAppGraphArea::XOf(double t) const { return TimeAxis ? TimeAxis->TimeToPixel(t) : 0; }

// Row of a grid line: the axis' high end is row 0, its low end row Height - 1. With 10 to 30 shown
// and a height of 201, the value 25 gives 5 * 200 / 20 = 50. A value out of range on either side
// lands above the plot.
std::int32_t TAppGraphArea::GridValueToPixel(double v, const TScadaAxis& axis)
{
    const double d = axis.ShownHigh - v;
    const double r = axis.ShownHigh - axis.ShownLow;
    if (r > 0 && d >= 0 && d <= r)
        return static_cast<std::int32_t>(d * (axis.Height - 1) / r);
    return -Outside;
}

std::int32_t TAppGraphArea::ValueToPixel(const TParValue3& v, const TScadaAxis& axis)
{
    return Valid(v) ? NumberToPixel(TParValue3::as_double(&v), axis) : -Outside;
}

// Unlike a grid line, a value out of range keeps its side: too high gives -20, too low gives
// Height + 20. A line to it therefore leaves the plot in the right direction.
std::int32_t TAppGraphArea::NumberToPixel(double x, const TScadaAxis& axis)
{
    const double d = axis.ShownHigh - x;
    const double r = axis.ShownHigh - axis.ShownLow;
    if (r > 0 && d >= 0 && d <= r)
        return static_cast<std::int32_t>(d * (axis.Height - 1) / r);
    return d > 0 ? axis.Height + Outside : -Outside;
}

// The inverse of the axis' time to pixel step: column 0 is WindowStart and column w - 1 is
// WindowEnd, hence the division by w - 1. A result of 0 means no time, and DoMouseMove tests for
// it.
double TAppGraphArea::PixelToTime(std::int32_t x) const
{
    if (!TimeAxis)
        return 0;
    const std::int32_t w = TimeAxis->AxisWidth > 0 ? TimeAxis->AxisWidth : TimeAxis->GetWidth();
    if (x < 0 || w < 2)
        return 0;
    return TimeAxis->WindowStart + (TimeAxis->WindowEnd - TimeAxis->WindowStart) * x / (w - 1);
}

void TAppGraphArea::PaintContent(QPainter& g, const rtl::TRect& update)
{
    TBrakvelControl::PaintContent(g, update);
    if (!TimeAxis || !SeriesList)
        return;
    const std::int32_t h = GetHeight();
    const std::int32_t w = GetWidth();
    // Read once, so that all series in this picture are cut at the same present.
    const double now = TimeAxis->Present();
    g.save();
    // Lines run along pixel rows and columns: smoothing would only blur them and cost time.
    g.setRenderHint(QPainter::Antialiasing, false);
    // The time grid: a dotted line per tick.
    if (TimeAxis->RoundedLast >= TimeAxis->RoundedFirst) {
        const double s = TimeAxis->TickStep;
        // The small addition keeps the last tick when rounding leaves the quotient just under a
        // whole number, such as 5.9999999 for 6 steps.
        const double n = s > 0 ? (TimeAxis->LastTick - TimeAxis->FirstTick + 1e-6) / s : 1;
        g.setPen(GridPen());
        for (int i = 0; n >= 0 && i <= static_cast<int>(n); ++i) {
            const std::int32_t x = XOf(TimeAxis->FirstTick + i * s);
            g.drawLine(QPointF(x, 0), QPointF(x, h * 0.1));
            g.drawLine(QPointF(x, h * 0.1), QPointF(x, h - 1));
        }
    }
    // The value grid of the selected series, split near its axis' side.
    if (SelectedSerie && SelectedSerie->Axis && SelectedSerie->Axis->Valid && SelectedSerie->Axis->TickCount >= 2 &&
        SelectedSerie->Axis->ShownHigh >= SelectedSerie->Axis->ShownLow) {
        const TScadaAxis& a = *SelectedSerie->Axis;
        // The ticks include both ends, so there is one step fewer than ticks: 10 to 30 with 5
        // ticks gives steps of 5.
        const double step = (a.ShownHigh - a.ShownLow) / (a.TickCount - 1);
        const double split = SelectedSerie == LeftAxisSerie ? 0.95 * w : 0.05 * w;
        g.setPen(GridPen());
        for (int i = 0; i < a.TickCount; ++i) {
            // Capped at the last row, so the line of the lowest value stays inside the plot.
            const std::int32_t y = std::min(GridValueToPixel(a.ShownLow + i * step, a), h - 1);
            g.drawLine(QPointF(split, y), QPointF(w, y));
            g.drawLine(QPointF(0, y), QPointF(split, y));
        }
    }
    // The selected series' line is drawn again on top of the others, from the same path.
    QPainterPath selectedLine;
    // Tells whether the loop below already built the selected series' path. It did not when that
    // series is missing from the list or not loaded, and the path is then built after the loop.
    bool selectedWalked = false;
    bool selectedHasLine = false;
    for (TScadaSerie* s : *SeriesList) {
        if (!s->Loaded || !s->Visible || !s->Axis)
            continue;
        // The band goes under its own series' line, so it must be painted first.
        PaintBand(g, *s, now);
        const bool drawn = std::any_of(s->Samples.begin(), s->Samples.end(), Valid);
        QPainterPath line;
        QPoint end;
        const bool hasLine = SerieLinePath(*s, now, line, end);
        if (hasLine)
            StrokeSerieLine(g, *s, line);
        if (s == SelectedSerie) {
            selectedLine = line;
            selectedWalked = true;
            selectedHasLine = hasLine;
        }
        // Plans lie after the present, so they are painted only when the window reaches beyond it.
        if (TimeAxis->WindowEnd > now)
            PaintPlannedValues(g, *s, now, end, drawn);
    }
    if (SelectedSerie && SelectedSerie->Visible && SelectedSerie->Axis) {
        QPoint end;
        if (!selectedWalked)
            selectedHasLine = SerieLinePath(*SelectedSerie, now, selectedLine, end);
        if (selectedHasLine)
            StrokeSerieLine(g, *SelectedSerie, selectedLine);
    }
    g.restore();
}

void TAppGraphArea::PaintTo(QPainter& target, const ui::Region& clip)
{
    TBrakvelControl::PaintTo(target, clip);
    // A negative PointerX means no pointer line and a null ZoomFrame no frame. With neither there
    // is nothing to add.
    if (PointerX < 0 && ZoomFrame.isNull())
        return;
    // The overlay is drawn in the target's coordinates, while PointerX and ZoomFrame are relative
    // to this area, hence the shift by r.
    const rtl::TRect r = GetRectInControl();
    target.save();
    target.setRenderHint(QPainter::Antialiasing, false);
    target.setPen(QPen(Qt::black, 1));
    target.setBrush(Qt::NoBrush);
    if (PointerX >= 0)
        target.drawLine(r.Left + PointerX, r.Top, r.Left + PointerX, r.Top + GetHeight());
    if (!ZoomFrame.isNull())
        target.drawRect(ZoomFrame.translated(r.Left, r.Top));
    target.restore();
}

void TAppGraphArea::RepaintOverlay()
{
    if (!HostHandleAllocated())
        return;
    // Only the host's picture is renewed: the plot's buffer stays as painted.
    rtl::TRect r;
    GetHostRect(this, r);
    GetUIHost()->InvalidateRect(r, false);
}

void TAppGraphArea::DrawPointerLine(std::int32_t x)
{
    PointerX = x;
    RepaintOverlay();
}

void TAppGraphArea::DrawZoomFrame(std::int32_t x, std::int32_t y)
{
    // The frame spans from the press to the pointer in whichever direction it was dragged. It
    // shows only from 6 columns of movement, the same limit at which DoMouseUp acts: pressed at
    // 100, there is no frame at 105 and one at 106.
    const QPoint press = MouseDownPoint;
    ZoomFrame = std::abs(x - press.x()) > 5 ? QRect(QPoint(std::min(x, press.x()), std::min(y, press.y())),
                                                     QPoint(std::max(x, press.x()), std::max(y, press.y())))
                                            : QRect();
    RepaintOverlay();
}

void TAppGraphArea::DoMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    // DrawZoomFrame and DoMouseUp both measure the drag from this point.
    MouseDownPoint = QPoint(x, y);
    TBrakvelControl::DoMouseDown(button, shift, x, y);
}

void TAppGraphArea::DoMouseMove(ui::TShiftState shift, int x, int y)
{
    // The same width rule as in PixelToTime, so a plot under 2 pixels wide is left out before a
    // time is asked for.
    const std::int32_t w = TimeAxis ? (TimeAxis->AxisWidth > 0 ? TimeAxis->AxisWidth : TimeAxis->GetWidth()) : 0;
    if (x >= 0 && w >= 2 && SeriesList) {
        const double t = PixelToTime(x);
        // Work is done only when the column changes, since the looked-up values depend on the time
        // alone.
        if (t > 0 && x != LastPointerX) {
            if (shift.Contains(ui::ssLeft)) {
                DrawZoomFrame(x, y);
            } else if (!shift.Contains(ui::ssRight)) {
                DrawPointerLine(x);
                // The pointer is passed on as a time and not as a column, because the linked graph
                // has its own time axis.
                if (LinkedGraph && LinkedGraph->Area)
                    LinkedGraph->Area->DrawPointerLine(LinkedGraph->TimeAxis->TimeToPixel(t));
                const double now = TimeAxis->Present();
                for (TScadaSerie* s : *SeriesList)
                    if (s->Visible)
                        UpdatePointerValue(*s, t, now);
            }
            LastPointerX = x;
        }
    }
    TBrakvelControl::DoMouseMove(shift, x, y);
}

void TAppGraphArea::DoMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    // The frame goes away whatever the release leads to.
    ZoomFrame = QRect();
    RepaintOverlay();
    if (auto* graph = dynamic_cast<TScadaAppGraph*>(OwnerControl)) {
        const QPoint press = MouseDownPoint;
        if (button == ui::mbRight) {
            // The graph takes the point in its own coordinates.
            rtl::TRect r;
            GetChildRect(graph, this, r);
            graph->DoMouseUp(button, shift, x + r.Left, y + r.Top);
        } else if (std::abs(press.x() - x) >= 6) {
            // A drag to the right zooms to the dragged rectangle, with its top and bottom put in
            // order. A drag to the left returns the graph to the present.
            if (press.x() < x)
                graph->ZoomToPixels(rtl::TRect{press.x(), std::min(press.y(), y), x, std::max(press.y(), y)});
            else
                graph->ReturnToNow(true);
        }
    }
    TBrakvelControl::DoMouseUp(button, shift, x, y);
}

void TAppGraphArea::MouseLeave()
{
    DrawPointerLine(-1);
    if (LinkedGraph && LinkedGraph->Area)
        LinkedGraph->Area->DrawPointerLine(-1);
    TBrakvelControl::MouseLeave();
}

// Builds the line up to the present and returns false when no valid sample lies before it. `last`
// receives the start or the latest point where a sample opened a column; PaintPlannedValues joins
// the plan there.
bool TAppGraphArea::SerieLinePath(const TScadaSerie& s, double now, QPainterPath& path, QPoint& last) const
{
    const std::vector<TParValue3>& v = s.Samples;
    const ParStamp nowStamp = DateTimeToSeconds2000(now);
    const bool interpolating = Interpolating(s);
    const double gap = 1.3 * s.SampleSpacing;
    // A sample at or after the present is placed at the present, so the line never runs into the
    // planned part.
    const auto timeOf = [&](std::size_t j) { return v[j].stamp < nowStamp ? Seconds2000ToDateTime(v[j].stamp) : now; };
    const auto yOf = [&](std::size_t j) { return ValueToPixel(v[j], *s.Axis); };
    const auto pointOf = [&](std::size_t j) { return QPoint(XOf(timeOf(j)), yOf(j)); };

    std::size_t j = 0;
    while (j < v.size() && !(Valid(v[j]) && v[j].stamp < nowStamp))
        ++j;
    if (j == v.size())
        return false;
    QPointF start = pointOf(j);
    // When the first point is far left, the line starts at the second sample if that is left of
    // column 1 too, else where the segment between them crosses column 0. From (-2000, 100) to
    // (500, 50) the start is y = 50 + 50 * 500 / 2500 = 60.
    if (start.x() < FarLeft && j + 1 < v.size() && v[j + 1].stamp < nowStamp && Valid(v[j + 1]) &&
        v[j + 1].stamp > v[j].stamp) {
        const QPoint next = pointOf(j + 1);
        if (next.x() < 1) {
            start = next;
            ++j;
        } else {
            start = QPointF(0, next.y() - (next.y() - start.y()) * next.x() / (next.x() - start.x()));
        }
    }
    path.moveTo(start);
    last = start.toPoint();
    // The line turns only where a sample opens a new column: the value and validity of the
    // samples within a column are looked up only for the sample before such a turn.
    std::int32_t prevX = last.x();
    const std::int32_t startY = last.y();
    bool prevIsStart = true;
    // The start may have been moved to column 0, where its row is no longer that of a sample.
    // Until one further sample has passed, the previous row is therefore startY.
    const auto prevY = [&](std::size_t prev) { return prevIsStart ? startY : yOf(prev); };
    std::size_t lastIndex = j;
    for (std::size_t k = j + 1; k < v.size(); ++k) {
        const std::int32_t x = XOf(timeOf(k));
        const bool atNow = v[k].stamp >= nowStamp;
        lastIndex = k;
        if (x >= 0 && x != prevX) {
            const QPoint p(x, yOf(k));
            if (!Valid(v[k])) {
                if (!interpolating)
                    path.lineTo(p.x(), prevY(k - 1));
            } else if (!Valid(v[k - 1])) {
                path.moveTo(p); // the line resumes after a gap
            } else if (interpolating) {
                const double tp = timeOf(k - 1), tj = timeOf(k);
                // A distance above 1.3 spacings counts as a stretch without change: the old value
                // is held until one spacing before the new sample, then ramps. With samples every
                // 10 minutes and a pair at 12:00 and 12:30, the line is level until 12:20.
                if (gap > 0 && tj > tp + gap) {
                    path.lineTo(XOf(tj - s.SampleSpacing), prevY(k - 1));
                    path.lineTo(p);
                } else {
                    path.lineTo(p);
                }
            } else {
                // A held value makes a step: level to the new column, then straight up or down.
                path.lineTo(p.x(), prevY(k - 1));
                path.lineTo(p);
            }
            last = p;
        }
        prevX = x;
        prevIsStart = false;
        // The first sample at or after the present has been drawn at the present and closes the
        // line.
        if (atNow)
            break;
    }
    // Carries the last valid value on towards the present. A held series reaches it; an
    // interpolated one stops one sample spacing short, as a new sample may still bring a ramp
    // there.
    if (TimeAxis->WindowStart < now && now < TimeAxis->WindowEnd && Valid(v[lastIndex])) {
        if (!interpolating)
            path.lineTo(XOf(now), prevY(lastIndex));
        else if (timeOf(lastIndex) < now - s.SampleSpacing)
            path.lineTo(XOf(now - s.SampleSpacing), prevY(lastIndex));
    }
    return true;
}

void TAppGraphArea::StrokeSerieLine(QPainter& g, const TScadaSerie& s, const QPainterPath& path)
{
    g.setBrush(Qt::NoBrush);
    g.setPen(s.DrawOption ? SeriesPen(s) : SeriesPen(s, {4, 3}));
    g.drawPath(path);
}

// Fills the area between the low and high values of the bands. The points gather in `low` and
// `high`, which always have equal length and the same columns, and each unbroken run is filled as
// one figure.
void TAppGraphArea::PaintBand(QPainter& g, const TScadaSerie& s, double now)
{
    const std::vector<TValueBand>& b = s.Bands;
    if (b.empty())
        return;
    const ParStamp nowStamp = DateTimeToSeconds2000(now);
    const bool interpolating = Interpolating(s);
    const double gap = 1.3 * s.SampleSpacing;
    const auto timeOf = [&](std::size_t j) {
        return b[j].first.stamp < nowStamp ? Seconds2000ToDateTime(b[j].first.stamp) : now;
    };
    const auto valid = [&](std::size_t j) { return Valid(b[j].first) && Valid(b[j].second); };
    std::vector<QPointF> low, high;
    g.setPen(Qt::NoPen);
    g.setBrush(ColorOf(s, 60));
    // The entry whose values the last point takes, looked up once the point is settled: within
    // a column every entry replaces the last point, so only a column's last entry is looked up.
    const std::size_t none = b.size();
    // When set, this entry belongs to the last point of `low` and `high`, whose rows are still
    // placeholders. It must be settled before a point is appended or those rows are read.
    std::size_t pending = none;
    const auto settle = [&] {
        if (pending == none)
            return;
        low.back().setY(NumberToPixel(TParValue3::as_double(&b[pending].first), *s.Axis));
        high.back().setY(NumberToPixel(TParValue3::as_double(&b[pending].second), *s.Axis));
        pending = none;
    };
    const auto fill = [&] {
        settle();
        if (low.size() > 1)
            FillBand(g, low, high);
        low.clear();
        high.clear();
    };
    // Points within one pixel column add no area between their neighbours there: a run of them
    // keeps its first and last, which leaves the filled shape as it is.
    const auto replacesLast = [&](double x) {
        const std::size_t n = low.size();
        // True when the last two points are both in column x. With three entries in column 40 the
        // first two become points, and the third replaces the second.
        return n >= 2 && low[n - 1].x() == x && low[n - 2].x() == x;
    };
    const auto add = [&](double x, double yLow, double yHigh) {
        if (replacesLast(x)) {
            pending = none;
            low.back().setY(yLow);
            high.back().setY(yHigh);
            return;
        }
        settle();
        low.emplace_back(x, yLow);
        high.emplace_back(x, yHigh);
    };
    // A point at x level with the last one; none without a last one.
    const auto hold = [&](double x) {
        if (low.empty() || replacesLast(x))
            return;
        settle();
        const double yLow = low.back().y(), yHigh = high.back().y();
        low.emplace_back(x, yLow);
        high.emplace_back(x, yHigh);
    };
    // A point at x with the values of entry k.
    const auto take = [&](double x, std::size_t k) {
        if (!replacesLast(x)) {
            settle();
            // The zero rows are placeholders that settle() overwrites.
            low.emplace_back(x, 0.0);
            high.emplace_back(x, 0.0);
        }
        pending = k;
    };

    std::size_t j = 0;
    while (j < b.size() && !(valid(j) && b[j].first.stamp < nowStamp))
        ++j;
    if (j == b.size())
        return;
    double x = XOf(timeOf(j));
    double yl = ValueToPixel(b[j].first, *s.Axis), yh = ValueToPixel(b[j].second, *s.Axis);
    if (x < FarLeft) {
        if (interpolating && j + 1 < b.size() && valid(j + 1) && XOf(timeOf(j + 1)) > x) {
            const double x2 = XOf(timeOf(j + 1));
            const double l2 = ValueToPixel(b[j + 1].first, *s.Axis), h2 = ValueToPixel(b[j + 1].second, *s.Axis);
            yl = l2 - (l2 - yl) * x2 / (x2 - x);
            yh = h2 - (h2 - yh) * x2 / (x2 - x);
        }
        x = 0;
    }
    add(x, yl, yh);
    for (std::size_t k = j + 1; k < b.size(); ++k) {
        const double xk = XOf(timeOf(k));
        const bool atNow = b[k].first.stamp >= nowStamp;
        if (!valid(k)) {
            // A held band runs up to the invalid entry, an interpolated one ends at its last valid
            // point. Either way the figure is filled here, and the next valid entry starts a new
            // one.
            if (!interpolating)
                hold(xk);
            fill();
            if (atNow)
                break;
            continue;
        }
        if (low.empty()) {
            take(xk, k);
        } else if (interpolating) {
            // The ramp test takes the previous entry from the samples, indexed alike.
            const bool before = k - 1 < s.Samples.size() && Valid(s.Samples[k - 1]);
            const double tp = timeOf(k - 1), tk = timeOf(k);
            if (before && gap > 0 && tk > tp + gap)
                hold(XOf(tk - s.SampleSpacing));
            take(xk, k);
        } else {
            // Holding the old values to this column and then taking the new ones gives the band a
            // vertical step.
            hold(xk);
            take(xk, k);
        }
        if (atNow)
            break;
    }
    if (!interpolating && !low.empty() && TimeAxis->WindowStart < now && now < TimeAxis->WindowEnd)
        hold(XOf(now));
    fill();
}

// Fills one run, in several pieces where it can be cut without a change in the picture. Each piece
// keeps its estimated spans below ThreadedFillSpans.
void TAppGraphArea::FillBand(QPainter& g, const std::vector<QPointF>& low, const std::vector<QPointF>& high)
{
    const std::size_t n = std::min(low.size(), high.size());
    if (n < 2)
        return;
    std::vector<QPointF> figure;
    figure.reserve(2 * n);
    const auto fillPiece = [&](std::size_t first, std::size_t last) {
        // The outline runs along the low edge from left to right and back along the high edge,
        // which is why the high points are inserted in reverse.
        figure.assign(low.begin() + first, low.begin() + last + 1);
        figure.insert(figure.end(), std::make_reverse_iterator(high.begin() + last + 1),
                      std::make_reverse_iterator(high.begin() + first));
        g.drawPolygon(figure.data(), static_cast<int>(figure.size()));
    };
    if (!CanCutBand(g, low, high, n)) {
        fillPiece(0, n - 1);
        return;
    }
    // An edge from y0 to y1 crosses at most |y1 - y0| + 1 pixel rows (a level one none), and every
    // span lies between two crossings of its row.
    const auto rows = [](const QPointF& a, const QPointF& b) {
        return a.y() == b.y() ? 0.0 : std::abs(b.y() - a.y()) + 1;
    };
    // Two crossings bound one span, so this limit allows at most ThreadedFillSpans - 1 spans.
    constexpr double MaxCrossings = 2 * (ThreadedFillSpans - 1);
    std::size_t first = 0;
    double crossings = rows(low[0], high[0]);
    for (std::size_t i = 1; i < n; ++i) {
        const double step = rows(low[i - 1], low[i]) + rows(high[i - 1], high[i]);
        // The count includes both closing sides of the piece. The first condition gives each piece
        // at least one step, so a single step above the limit still forms a piece by itself.
        if (i - 1 > first && crossings + step + rows(low[i], high[i]) > MaxCrossings) {
            fillPiece(first, i - 1);
            // The next piece starts on the column where this one ended, so no gap opens between
            // them.
            first = i - 1;
            crossings = rows(low[first], high[first]);
        }
        crossings += step;
    }
    fillPiece(first, n - 1);
}

// The band's color is translucent, so a pixel filled by two pieces would show as a darker stripe.
// Cutting is allowed only without scaling or rotation, with whole-pixel offsets and columns, and
// with columns that never run back.
bool TAppGraphArea::CanCutBand(const QPainter& g, const std::vector<QPointF>& low, const std::vector<QPointF>& high,
                               std::size_t n)
{
    // Pieces cut along columns on whole pixels, each left of the next, share no pixel centre.
    const QTransform t = g.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = low[i].x();
        if (high[i].x() != x || x != std::floor(x) || (i > 0 && x < low[i - 1].x()))
            return false;
    }
    return true;
}

// Draws the plan from the present onwards, in dashes. With no planned point after the present
// nothing is drawn.
void TAppGraphArea::PaintPlannedValues(QPainter& g, const TScadaSerie& s, double now, QPoint lineEnd, bool lineDrawn)
{
    const std::vector<TParValue3>& v = s.PlannedValues;
    if (v.empty())
        return;
    // The plan runs as its strategy does between points: straight, or each value held until the next.
    const bool straight = s.PlannedStraight;
    const auto pointOf = [&](std::size_t i) {
        return QPoint(XOf(Seconds2000ToDateTime(v[i].stamp)), ValueToPixel(v[i], *s.Axis));
    };
    const double nowTime = now;
    std::size_t i = 0;
    QPoint p = pointOf(0);
    // Afterwards p is the last planned point up to the present, or the first point when all lie
    // later, and i is the next one.
    while (i < v.size() && Seconds2000ToDateTime(v[i].stamp) <= nowTime) {
        p = pointOf(i);
        ++i;
    }
    if (i == v.size())
        return;
    const QPoint first = pointOf(i);
    const std::int32_t xn = XOf(nowTime);
    // The plan's row at the present: a held plan still has the row of p, a straight one lies on
    // the segment from p to the next point.
    std::int32_t yn = straight ? first.y() : p.y();
    if (p.x() < first.x() && straight)
        yn = InterpolateY(p.x(), p.y(), first.x(), xn, first.y());
    g.setBrush(Qt::NoBrush);
    if (Valid(v[i])) {
        if (lineDrawn) {
            g.setPen(SeriesPen(s, {1, 4}));
            // A dotted upright joins the end of the sample line to the plan's row at the present.
            g.drawLine(lineEnd, QPoint(lineEnd.x(), yn));
        }
        g.setPen(SeriesPen(s, {4, 3}));
        g.drawLine(p, QPoint(xn, yn));
    }
    g.setPen(SeriesPen(s, {4, 3}));
    QPoint prev(xn, yn);
    // The point at the present has no validity of its own and takes that of the next planned
    // point.
    bool prevValid = Valid(v[i]);
    for (std::size_t k = i; k < v.size(); ++k) {
        const QPoint q = pointOf(k);
        const bool valid = Valid(v[k]);
        // A segment needs both ends valid, so an invalid point leaves a gap on both of its sides.
        if (prevValid && valid) {
            if (straight) {
                g.drawLine(prev, q);
            } else {
                g.drawLine(prev, QPoint(q.x(), prev.y()));
                g.drawLine(QPoint(q.x(), prev.y()), q);
            }
        }
        prev = q;
        prevValid = valid;
    }
}

void TAppGraphArea::UpdatePointerValue(TScadaSerie& s, double t, double now)
{
    // Reset first, so a time after the last entry, or a series without entries, leaves no old
    // value standing.
    s.PointerValue = TParValue3{};
    // Times before the present are looked up in the samples, later ones in the plan.
    const std::vector<TParValue3>& values = t < now ? s.Samples : s.PlannedValues;
    if (values.empty())
        return;
    const ParStamp stamp = DateTimeToSeconds2000(t);
    const auto found = std::lower_bound(values.begin(), values.end(), stamp,
                                        [](const TParValue3& v, ParStamp at) { return v.stamp < at; });
    if (found == values.end())
        return;
    // Before the first entry there is no earlier one, so that entry's own value is taken.
    TParValue3 prev = found == values.begin() ? *found : *(found - 1);
    s.PointerValue = prev;
    if (!(t < now ? Interpolating(s) : s.PlannedStraight) || prev.stamp == found->stamp)
        return;
    const double gap = t < now ? 1.3 * s.SampleSpacing : 0;
    // The same rule as for the drawn line, so the shown value matches it. With a spacing of 10
    // minutes, 20 at 12:00 and 26 at 12:30, the value stays 20 until 12:20. The earlier value is
    // then restamped to 12:20, which gives 23 at 12:25.
    if (gap > 0 && Seconds2000ToDateTime(found->stamp) > Seconds2000ToDateTime(prev.stamp) + gap) {
        const double hold = Seconds2000ToDateTime(found->stamp) - s.SampleSpacing;
        if (t < hold)
            return;
        TParValue3::with_stamp(&prev, DateTimeToSeconds2000(hold), &prev);
    }
    TParValue3::interpolate(stamp, &prev, &*found, &s.PointerValue, &prev);
}
