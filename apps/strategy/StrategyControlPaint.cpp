// How the strategy control paints: value axis, time labels, the plot with its night shading, day
// lines, now marker and series, the legend, and the slide of a day step.
#include "apps/strategy/GraphMinutesSerie.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyValueType.h"
#include "apps/strategy/StrategyControl.h"
#include "apps/strategy/StrategyGridEdits.h"
#include "apps/strategy/StrategyPoint.h"
#include "app/core/ValueUtilities.h"
#include "client/ClientCore.h"
#include "controls/BrakvelLabel.h"
#include "gfx/BrakvelGraphics.h"
#include "gfx/ResourceImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {
constexpr std::int32_t LegendTodayTextID = 12;
constexpr std::int32_t DayNumberTextID = 2446;
constexpr std::int32_t StartTextID = 3494;
constexpr std::int32_t LegendDayOfTextID = 3422;
constexpr std::int32_t WeekOfTextID = 3495;
constexpr std::int32_t LegendTillTextID = 3496;
constexpr std::int32_t StrategyTypesTextID = 3409;
// Fallback height in pixels from the top of the plot. It serves a point without a value that has
// no earlier point to follow, and all points in value mode 5.
constexpr double NoY = 115;
const QColor NightColour(229, 229, 229);


// The stored colour has red in its lowest byte, so 0x0000FF gives QColor(255, 0, 0) and not blue.
QColor SeriesColour(std::uint32_t bgr, int alpha)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF, alpha);
}

QPen GridPen()
{
    return SharedLinePen ? *SharedLinePen : QPen(QColor(216, 214, 199), 1);
}

} // namespace

// The result is in pixels below the top of the plot: with AxisUpper 30 and 5 pixels per unit, the
// value 20 lies at (30 - 20) * 5 = 50. Code that paints straight on the control has to add
// plot.top().
double TStrategyControl::ValueY(const TStrategy& strategy, double value) const
{
    return (strategy.AxisUpper - value) * strategy.PixelsPerUnit;
}

// Gives the day, in the strategy's own numbering, that belongs at the left edge of the plot. A
// week viewed from FirstDay 9 starts at its day 9 % 7 = 2, so its points repeat in later weeks,
// while a one-day strategy stays at 0. The lower limit of 1 keeps a zero cycle from dividing by
// zero.
int TStrategyControl::DayOffset(const TStrategy& strategy) const
{
    switch (strategy.Type) {
    case TStrategy::OneDay:
        return 0;
    case TStrategy::Days:
        return FirstDay;
    default:
        // A week runs 7 days whatever its #Days field holds.
        return FirstDay % std::max(1, StrategyCycleDays(&strategy));
    }
}

// Returns clock time, or hours relative to sunrise and sunset when one day with sun-relative
// points is shown. An empty result tells DrawTimeLabels to leave that tick bare.
QString TStrategyControl::TimeLabel(int k, int stepMinutes) const
{
    const int m = k * stepMinutes;
    const QString minutes = QStringLiteral("%1").arg(m % MinutesPerHour, 2, 10, QLatin1Char('0'));
    // Tick 6 is noon at the 120-minute step and keeps its clock time even on a sun-relative axis.
    // The modulo turns the last tick of a day, 24 hours, into 0:00.
    if (!(HasSunRelativePoints && DaysShown == 1) || k == 6)
        return QString::number((m / MinutesPerHour) % 24) + QLatin1Char(':') + minutes;
    if (k == 5 || k == 7)
        return {};
    // Ticks 0 to 4 count around sunrise and give -5, -3, -1, +1, +3; ticks 8 to 12 count around
    // sunset and give -3 (16 - 19) up to +5. Negative numbers bring their own sign, so just the
    // plus is added.
    const int hours = k <= 4 ? 2 * k - 300 / MinutesPerHour : 2 * k - 1140 / MinutesPerHour;
    return (hours > 0 ? QStringLiteral("+") : QString()) + QString::number(hours) + QLatin1Char(':') + minutes;
}

void TStrategyControl::Paint(QPainter& g, const ui::Region& clip)
{
    g.fillRect(QRect(0, 0, GetWidth(), GetHeight()), Qt::white);
    g.setRenderHint(QPainter::Antialiasing, false);
    const QRect graphArea = TRectToGdipRect(boxGraph->GetRectInControl());
    const bool graphShown = boxGraph->Visible && clip.IsVisible(graphArea);
    if (graphShown && CurrentSeries)
        DrawValueAxis(g, CurrentSeries, 255);
    // This has to run before the plot is drawn, because it sets PixelsPerMinute, which the sun
    // shading reads before DrawPlotBackground computes it again.
    DrawTimeLabels(g);
    if (graphShown) {
        const QRect plot = TRectToGdipRect(boxPlot->GetRectInControl());
        QImage& current = plotBitmaps[plotIndex];
        // The bitmap is 8 rows higher than the plot, which leaves room for the tick marks below
        // the base line.
        if (current.width() != plot.width() || current.height() != plot.height() + 8)
            CreatePlotBitmaps();
        {
            // The inner block ends this painter before the bitmap is used as a source below.
            QPainter pg(&current);
            const QRect local(0, 0, plot.width(), plot.height());
            DrawPlotBackground(pg, local);
            DrawSeries(pg, local);
        }
        const QImage& other = plotBitmaps[1 - plotIndex];
        const int W = current.width();
        const int H = current.height();
        // The number of columns of the current bitmap that have slid in. With W 700 and s 200 in
        // direction 1, its last 200 columns stand at the left and the first 500 of the other
        // bitmap follow them. In the other direction its first 200 columns stand at the right. At
        // s equal to W the current bitmap fills the plot.
        const int s = std::clamp(slideOffset, 0, W);
        if (stepDirection == 1) {
            g.drawImage(QPoint(plot.left(), plot.top()), current, QRect(W - s, 0, s, H));
            g.drawImage(QPoint(plot.left() + s, plot.top()), other, QRect(0, 0, W - s, H));
        } else {
            g.drawImage(QPoint(plot.left() + W - s, plot.top()), current, QRect(0, 0, s, H));
            g.drawImage(QPoint(plot.left(), plot.top()), other, QRect(s, 0, W - s, H));
        }
        DrawLegend(g);
    }
    // The base class paints last, so whatever it draws lies over the axis, plot and legend.
    TBrakvelControl::PaintContent(g, UpdateRect);
}

void TStrategyControl::DrawTimeLabels(QPainter& g)
{
    const QRect plot = TRectToGdipRect(boxPlot->GetRectInControl());
    // One day gets 1440 / 120 = 12 steps and so 13 ticks. Longer views step by half a day: 7 days
    // give 14 steps, at each midnight and noon. DrawPlotBackground uses the same steps, and the
    // two must agree for labels and ticks to line up.
    const int step = DaysShown == 1 ? 120 : 720;
    const int n = DaysShown * 1440 / step;
    PixelsPerMinute = static_cast<double>(boxPlot->GetClientWidth()) / (MinutesPerDay * DaysShown);
    g.setFont(labelFont);
    g.setPen(Qt::black);
    const QFontMetricsF metrics(labelFont);
    for (int k = 0; k <= n; ++k) {
        const QString text = TimeLabel(k, step);
        if (text.isEmpty())
            continue;
        // The 15 pixels to the left bring the text roughly centred under its tick.
        const double x = PixelsPerMinute * k * step + plot.left() - 15;
        g.drawText(QPointF(x, plot.bottom() + 1 + 6 + metrics.ascent()), text);
    }
}

// Draws the unit, the axis line and the value labels in the colour of the given series. A series
// without an owning strategy has no scale, so nothing is drawn for it.
void TStrategyControl::DrawValueAxis(QPainter& g, TGraphMinutesSerie* series, int alpha)
{
    const auto* strategy = static_cast<const TStrategy*>(series->Owner);
    if (!strategy)
        return;
    const QRect box = TRectToGdipRect(boxValueAxis->GetRectInControl());
    const QRect plot = TRectToGdipRect(boxPlot->GetRectInControl());
    const QColor colour = SeriesColour(series->Colour, alpha);
    g.setPen(QPen(colour, 1));
    g.setFont(font);
    const QFontMetricsF metrics(font);
    const double unitWidth = metrics.horizontalAdvance(strategy->UnitText);
    if (unitWidth + strategy->WidestLabel + 10 > box.width()) {
        // Too wide beside the labels: the unit runs upward along the axis.
        g.save();
        // After the turn the first text coordinate counts upward and the second to the right. The
        // vertical shift is needed because the text would otherwise start from the top edge and
        // run out of the control.
        g.translate(0, box.width() + 50);
        g.rotate(270);
        g.drawText(QPointF(box.left() - 30, box.top() - 30 + metrics.ascent()), strategy->UnitText);
        g.restore();
    } else {
        g.drawText(QPointF(box.left(), box.top() + 8 + metrics.ascent()), strategy->UnitText);
    }
    const int right = box.left() + box.width();
    g.drawLine(right - 1, box.top(), right - 1, box.top() + box.height() - 8);
    g.drawLine(right, box.top(), right, box.top() + box.height() - 8);
    // Colour values have no numeric scale to mark, so the axis ends here with its unit and line.
    if (StrategyValueType(*strategy) == strategy_content::Colour)
        return;
    for (const TStrategyAxisLabel& label : strategy->AxisLabels) {
        const double y = ValueY(*strategy, label.Value) + plot.top();
        g.drawLine(QPointF(right - 8, y), QPointF(right, y));
        // The rectangle begins 200 pixels left of the box, so a long label has room, and ends 10
        // pixels before the axis, clear of the 8-pixel tick.
        g.drawText(QRectF(box.left() - 200, y - 8, right - 10 - (box.left() - 200), 16),
                   Qt::AlignRight | Qt::AlignVCenter, label.Text);
    }
}

// Lays down everything under the series, from back to front: white, night shading, leaf image,
// then axis and grid. The fill covers the 8 extra rows too, since the bitmap is reused and would
// keep old tick marks.
void TStrategyControl::DrawPlotBackground(QPainter& g, const QRect& plot)
{
    g.fillRect(QRect(0, 0, plot.width(), plot.height() + 8), Qt::white);
    if (HasSunRelativePoints)
        DrawSunShading(g, plot);
    if (leafImage)
        g.drawImage(QRectF((plot.width() - 110) / 2.0, (plot.height() - 110) / 2.0, 110, 110), *leafImage);
    const int bottom = plot.height() - 1;
    const int right = plot.width() - 1;
    QPen black(Qt::black, 1);
    g.setPen(black);
    g.drawLine(1, bottom, right - 1, bottom);
    g.drawLine(right - 1, bottom, right - 1, bottom + 3);
    const int step = DaysShown == 1 ? 120 : 720;
    const int n = DaysShown * 1440 / step;
    // Recomputed from the bitmap's own width; DrawSeries and DrawNowMarker place their x positions
    // with this value.
    PixelsPerMinute = static_cast<double>(plot.width()) / (MinutesPerDay * DaysShown);
    QPen dashed = black;
    dashed.setDashPattern({3, 4});
    for (int k = 0; k <= n; ++k) {
        const double x = PixelsPerMinute * k * step;
        g.setPen(black);
        g.drawLine(QPointF(x, bottom), QPointF(x, bottom + 3));
        // A midnight between two shown days gets a dashed black line. In a 7-day view k = 2 is
        // minute 1440 and is dashed, while k = 1 is noon and gets the grid pen, as do both outer
        // edges.
        if ((k * step) % 1440 == 0 && k > 0 && k < n) {
            g.setPen(dashed);
            g.drawLine(QPointF(x, 0), QPointF(x, bottom - 1));
        } else {
            g.setPen(GridPen());
            g.drawLine(QPointF(x, 0), QPointF(x, bottom - 1));
        }
    }
    g.setPen(black);
    g.drawLine(1, bottom, right - 1, bottom);
    g.drawLine(right - 1, bottom, right - 1, bottom + 3);
}

void TStrategyControl::DrawSunShading(QPainter& g, const QRect& plot)
{
    int sunrise = minutes_word::AssumedSunrise;
    int sunset = minutes_word::AssumedSunset;
    // A Sunset of 0 counts as no entry for that day, so the assumed times stay. The times of the
    // first shown day shade all the days in view.
    if (FirstDay >= 0 && FirstDay < static_cast<int>(DayTable.size()) && DayTable[FirstDay].Sunset != 0) {
        sunrise = DayTable[FirstDay].Sunrise;
        sunset = DayTable[FirstDay].Sunset;
    }
    const double xr = PixelsPerMinute * sunrise;
    const double xs = PixelsPerMinute * sunset;
    const double xd = PixelsPerMinute * 1440;
    const int bottom = plot.height() - 1;
    const QImage* up = GetResourceImage(QStringLiteral("GRAPHS_SUNUP"), 35, 20);
    const QImage* down = GetResourceImage(QStringLiteral("GRAPHS_SUNDOWN"), 35, 20);
    for (int i = 0; i < DaysShown; ++i) {
        const double x0 = i * xd;
        // At 0.5 pixels per minute and sunrise at minute 360, xr is 180: solid night reaches to
        // 172 and the fade runs from 171 to 187. The overlap of one pixel prevents a white gap
        // between them.
        g.fillRect(QRectF(x0, 1, xr - 8, plot.height() - 2), NightColour);
        QLinearGradient dawn(x0 + xr - 9, 0, x0 + xr + 7, 0);
        dawn.setColorAt(0, NightColour);
        dawn.setColorAt(1, Qt::white);
        g.fillRect(QRectF(x0 + xr - 9, 1, 16, plot.height() - 2), dawn);
        if (up)
            g.drawImage(QPointF(x0 + xr - 29, bottom - 20), *up);
        QLinearGradient dusk(x0 + xs - 8, 0, x0 + xs + 8, 0);
        dusk.setColorAt(0, Qt::white);
        dusk.setColorAt(1, NightColour);
        g.fillRect(QRectF(x0 + xs - 8, 1, 16, plot.height() - 2), dusk);
        // The width works out to end at x0 + xd - 1, one pixel before the next day begins.
        g.fillRect(QRectF(x0 + xs + 7, 1, xd - xs + 8 - 16, plot.height() - 2), NightColour);
        if (down)
            g.drawImage(QPointF(x0 + xs - 29, bottom - 20), *down);
    }
}

// Rebuilds the line path, the outline path and the hit boxes of the points, then paints. The
// geometry depends on FirstDay, DaysShown and the scale of each strategy, so it is made anew at
// every paint. OutlinePath is filled here but not painted.
void TStrategyControl::DrawSeries(QPainter& g, const QRect& plot)
{
    g.setRenderHint(QPainter::Antialiasing, true);
    const int right = plot.width() - 1;
    const int bottom = plot.height() - 1;
    g.setPen(GridPen());
    g.drawLine(1, 0, right, 0);
    g.drawLine(right, 0, right, bottom - 1);
    if (const TStrategy* current = CurrentStrategy())
        for (const TStrategyAxisLabel& label : current->AxisLabels) {
            const double y = ValueY(*current, label.Value);
            g.drawLine(QPointF(1, y), QPointF(right - 1, y));
        }
    // Drawn before the series, so that lines and points stay visible on top of the marker.
    DrawNowMarker(g, plot);
    for (int s = 0; s < SeriesList.Count(); ++s) {
        auto* series = static_cast<TGraphMinutesSerie*>(SeriesList.GetSerie(s));
        const auto* strategy = static_cast<const TStrategy*>(series->Owner);
        // Cleared before the owner check, so a series that has lost its strategy keeps no stale
        // shape.
        series->LinePath.clear();
        series->OutlinePath.clear();
        if (!strategy)
            continue;
        const int f = DayOffset(*strategy);
        // Without points the strategy's default value holds throughout, shown as a level line over
        // the full width.
        if (series->Count() == 0) {
            const double y = ValueY(*strategy, TParValue3::as_double(&strategy->DefaultValue));
            series->LinePath.moveTo(0, y);
            series->LinePath.lineTo(plot.width(), y);
            series->OutlinePath.moveTo(0, y);
            series->OutlinePath.lineTo(plot.width(), y);
        }
        double lastY = NoY;
        double px = 0, py = 0;
        // Kind 6 stands for a point without a value; starting with it means the first point has
        // nothing to connect to.
        int previousKind = 6;
        int previousDay = 0;
        double previousValue = 0;
        for (int j = 0; j < series->Count(); ++j) {
            TMinutesPoint* p = series->GetPoint(j);
            // With 0.5 pixels per minute, day 3 minute 600 in a view starting at day 3 lies at x =
            // 300. Points of days outside the view get an x beyond the edges; they are kept
            // because their lines may cross the plot.
            const double x = PixelsPerMinute * (MinutesPerDay * (p->Day - f) + p->Minute);
            double value = p->Value;
            // The axis of an enumeration counts positions in EnumItems, not the stored codes: a
            // code found third is plotted at 2, an unknown one at -1.
            if (StrategyValueType(*strategy) == strategy_content::Enumeration) {
                const auto at = std::find(EnumItems.begin(), EnumItems.end(), static_cast<std::int32_t>(value));
                value = at == EnumItems.end() ? -1 : static_cast<double>(at - EnumItems.begin());
            }
            double y = std::isnan(value) ? lastY : ValueY(*strategy, value);
            // These two modes have no single height to show. Mode 5 uses the fixed height; a bit
            // pattern uses 8.5, the middle of its rows 1 to 16.
            if (strategy->ValueMode == 5)
                y = NoY;
            else if (strategy->ValueMode == TStrategy::BitPatternMode)
                y = (strategy->AxisUpper - 8.5) * strategy->PixelsPerUnit;
            lastY = y;
            // The box is in plot coordinates, 4 pixels to each side of the point. DrawSerie takes
            // the marker's centre from it, so it must be set first.
            p->HitRect = {static_cast<int>(x - 4), static_cast<int>(y - 4), static_cast<int>(x + 4), static_cast<int>(y + 4)};
            series->OutlinePath.addRect(QRectF(x - 4, y - 4, 8, 8));
            series->OutlinePath.addRect(QRectF(x - 1, y - 1, 2, 2));
            const int kind = std::isnan(p->Value) ? 6 : strategy->ValueMode;
            // Needs an earlier point with a value and a stretch that touches the view. With f = 3
            // and one day shown, a line from day 2 to day 4 is kept although neither end is
            // visible, while one from day 1 to day 2 is dropped.
            const bool connects = j > 0 && previousKind != 6 && previousDay < f + DaysShown && p->Day >= f;
            if (connects) {
                // Since connects rules out a previous kind of 6, the kind of the present point
                // decides. Mode 0 slopes from value to value.
                switch (previousKind == 6 ? 6 : kind) {
                case 0:
                case 6:
                    series->OutlinePath.moveTo(px, py);
                    series->OutlinePath.lineTo(x, y);
                    series->LinePath.moveTo(px, py);
                    series->LinePath.lineTo(x, y);
                    break;
                // A vertical stem from the zero line to the value, with no link to the previous
                // point.
                case 2: {
                    const double zero = ValueY(*strategy, 0);
                    series->OutlinePath.moveTo(x, zero);
                    series->OutlinePath.lineTo(x, y);
                    series->LinePath.moveTo(x, zero);
                    series->LinePath.lineTo(x, y);
                    break;
                }
                case 3:
                    break;
                case TStrategy::BitPatternMode: {
                    // The row between two points shows the earlier value, which holds until the
                    // later one. A value of 5 has bits 1 and 3 set and draws level lines at axis
                    // values 1 and 3.
                    const auto bits = static_cast<std::uint16_t>(static_cast<std::int64_t>(previousValue));
                    for (int b = 1; b <= 16; ++b)
                        if (bits & (1u << (b - 1))) {
                            const double yb = ValueY(*strategy, b);
                            series->LinePath.moveTo(px, yb);
                            series->LinePath.lineTo(x, yb);
                        }
                    series->OutlinePath.moveTo(px, py);
                    series->OutlinePath.lineTo(x, y);
                    break;
                }
                // The remaining modes hold the previous value until this point's time, so the line
                // is level at py and has no upright part at the change.
                default:
                    series->OutlinePath.moveTo(px, py);
                    series->OutlinePath.lineTo(x, py);
                    series->LinePath.moveTo(px, py);
                    series->LinePath.lineTo(x, py);
                    break;
                }
            }
            px = x;
            py = y;
            previousKind = kind;
            previousDay = p->Day;
            previousValue = p->Value;
        }
        // In this run mode the last value carries on from its point to the right edge.
        if (strategy->RunMode == 1 && series->Count() > 0) {
            series->OutlinePath.moveTo(px, py);
            series->OutlinePath.lineTo(plot.width(), py);
            series->LinePath.moveTo(px, py);
            series->LinePath.lineTo(plot.width(), py);
        }
        if (series != CurrentSeries)
            DrawSerie(series, g, plot);
    }
    // The current series goes last, so no other series covers it.
    if (CurrentSeries)
        DrawSerie(CurrentSeries, g, plot);
}

void TStrategyControl::DrawNowMarker(QPainter& g, const QRect& plot)
{
    if (nowDay < 0)
        return;
    // Counted from FirstDay directly, not through DayOffset, so the marker follows the shown days
    // and not a strategy's cycle.
    const double x = PixelsPerMinute * (MinutesPerDay * (nowDay - FirstDay) + nowMinute);
    if (x < 0 || x >= plot.width())
        return;
    const int bottom = plot.height() - 1;
    g.setPen(QPen(Qt::black, 1));
    g.drawLine(QPointF(x, 0), QPointF(x, bottom));
    g.setBrush(Qt::black);
    g.drawEllipse(QRectF(x - 4, bottom - 4, 7, 7));
    g.setBrush(Qt::NoBrush);
}

// Paints one series from the path and hit boxes that DrawSeries has just built. Series other than
// the current one are dash-dotted, and those not hot are half transparent.
void TStrategyControl::DrawSerie(TGraphMinutesSerie* series, QPainter& g, const QRect& plot)
{
    const auto* strategy = static_cast<const TStrategy*>(series->Owner);
    if (!strategy)
        return;
    QPen line(SeriesColour(series->Colour, series->Hot ? 255 : 128), 1.75);
    if (series != CurrentSeries)
        line.setStyle(Qt::DashDotLine);
    g.save();
    // The clip cuts off line parts that belong to days outside the view. It is lifted again before
    // the markers, so a point on the edge isn't cut by it.
    g.setClipRect(QRect(0, 1, plot.width(), plot.height() - 2));
    g.setPen(line);
    g.setBrush(Qt::NoBrush);
    g.drawPath(series->LinePath);
    g.restore();
    const int cycle = strategy->Type == TStrategy::Week ? 7 : strategy->DayCount;
    // Beyond the first cycle the line is repeated but its points are not drawn: a week viewed from
    // FirstDay 7 shows the line alone. The same goes for a one-day strategy after day 0.
    if ((strategy->Type == TStrategy::Week || strategy->Type == TStrategy::DaysFromStart) && FirstDay >= cycle)
        return;
    if (strategy->Type == TStrategy::OneDay && FirstDay > 0)
        return;
    for (int j = 0; j < series->Count(); ++j) {
        const TMinutesPoint* p = series->GetPoint(j);
        // The second condition lets a point at day 1 minute 0 appear at the right edge when day 0
        // is shown by itself.
        if (!((p->Day >= FirstDay && p->Day < FirstDay + DaysShown) || (FirstDay == 0 && p->Day == 1)))
            continue;
        const QRectF hit(p->HitRect.Left, p->HitRect.Top, 8, 8);
        const QPointF centre = hit.center();
        int alpha = 196;
        // The dragged point fades with distance: 196 at the start, 114 at 25 and 32 from 50
        // onward, so it never vanishes entirely.
        if (p == DraggedPoint && DragDistance > 0)
            alpha = static_cast<int>(std::min(DragDistance, 50) * -3.28 + 196);
        g.fillRect(QRectF(centre.x() - 3.5, centre.y() - 3.5, 7, 7), SeriesColour(series->Colour, alpha));
        if (p->Hot || p == SelectedPoint) {
            QPen ring = p->Hot ? line : QPen(Qt::black, 1);
            // The hot ring borrows the series pen, which may be dash-dotted, so the style is set
            // back to solid.
            ring.setStyle(Qt::SolidLine);
            g.setPen(ring);
            g.drawEllipse(QRectF(centre.x() - 7, centre.y() - 7, 13, 13));
        }
    }
}

void TStrategyControl::DrawLegend(QPainter& g)
{
    const QRect box = TRectToGdipRect(boxLegend->GetRectInControl());
    // A bitmap that is higher than needed is kept; one that is too low or of another width is
    // replaced. The minimum of 1 avoids a null image, on which no painter can work.
    if (legendBitmap.isNull() || legendBitmap.height() < box.height() || legendBitmap.width() != box.width())
        legendBitmap = QImage(std::max(1, box.width()), std::max(1, box.height()), QImage::Format_ARGB32);
    legendBitmap.fill(GdiplusReady ? QColor(255, 255, 255, 254) : QColor(255, 255, 255, 0));
    {
        QPainter lg(&legendBitmap);
        lg.setFont(labelFont);
        const QFontMetricsF metrics(labelFont);
        int y = 2;
        for (std::size_t i = 0; i < Strategies.size(); ++i) {
            const TStrategy* strategy = Strategies[i];
            // Rows are 14 pixels apart, so the third strategy's swatch starts at 4 + 28 = 32. The
            // variable y keeps the last row's top for placing the caption below.
            const int top = static_cast<int>(4 + 14 * i);
            lg.fillRect(QRect(4, top, 16, 10), SeriesColour(strategy->Colour, 255));
            y = static_cast<int>(2 + 14 * i);
            lg.setPen(Qt::black);
            lg.drawText(QRectF(28, y, box.width() - 28, 14), Qt::AlignLeft | Qt::AlignVCenter,
                        metrics.elidedText(strategy->Caption, Qt::ElideRight, box.width() - 28));
        }
        const TStrategy* current = CurrentStrategy();
        QString caption;
        if (current && current->Type == TStrategy::Week) {
            caption = DaysShown > 1 ? ClientText(LegendTillTextID).replace(QStringLiteral("%s1"), GetDayName(0))
                                          .replace(QStringLiteral("%s2"), GetDayName(6))
                                    : GetDayName(FirstDay);
            labStatus->SetVisible(false);
        } else if (current && (current->Type == TStrategy::Days || current->Type == TStrategy::DaysFromStart)) {
            const QStringList types = ClientText(StrategyTypesTextID).split(QLatin1Char(','));
            // Positions in the comma-separated list of type names, counted from 0. The size check
            // yields an empty caption when a translation has fewer items.
            const int item = current->Type == TStrategy::Days ? 2 : 3;
            labStatus->SetCaption(item < types.size() ? types[item] : QString());
            labStatus->SetVisible(true);
            if (DaysShown > 1) {
                // Weeks count from 1: FirstDay 14 is week 3, and 15 days round up to (15 + 6) / 7
                // = 3 weeks.
                caption = ClientText(WeekOfTextID).replace(QStringLiteral("%s1"), NumberText(FirstDay / 7 + 1))
                              .replace(QStringLiteral("%s2"), NumberText((DayCount + 6) / 7));
            } else if (current->Type == TStrategy::Days) {
                caption = ClientText(DayNumberTextID).replace(QStringLiteral("%s1"), NumberText(FirstDay));
                if (FirstDay == 0)
                    caption += QStringLiteral(", ") + ClientText(StartTextID);
            } else if (DayCount > 1 || SeriesList.Count() > 1) {
                caption = ClientText(LegendDayOfTextID).replace(QStringLiteral("%s1"), NumberText(FirstDay + 1))
                              .replace(QStringLiteral("%s2"), NumberText(current->DayCount));
                // Days since the start, wrapped to the cycle: 10 whole days into a 7-day strategy
                // is day 3, which is today if FirstDay is 3. The checks before it keep both
                // divisors above zero.
                if (ClockCount > 0 && current->UserStart > 0 && current->DayCount > 0 && MinutesPerDay > 0 &&
                    (ClockCount - current->UserStart) / MinutesPerDay % current->DayCount == FirstDay)
                    caption = ClientText(LegendTodayTextID) + QStringLiteral(", ") + caption;
            }
        } else {
            labStatus->SetVisible(false);
        }
        if (!caption.isEmpty()) {
            lg.setPen(Qt::black);
            lg.drawText(QPointF(0, y + 14 + 3 + metrics.ascent()), caption);
        }
    }
    // Work on a copy: the first write through scanLine detaches it, so legendBitmap keeps its
    // white background.
    QImage shown = legendBitmap;
    if (GdiplusReady) {
        // The near-white of the legend lets the plot show through.
        for (int yy = 0; yy < shown.height(); ++yy) {
            auto* row = reinterpret_cast<QRgb*>(shown.scanLine(yy));
            for (int xx = 0; xx < shown.width(); ++xx)
                if (qRed(row[xx]) >= 240 && qGreen(row[xx]) >= 240 && qBlue(row[xx]) >= 240)
                    row[xx] = 0;
        }
    }
    g.save();
    g.setOpacity(LegendFactor);
    g.drawImage(box.topLeft(), shown);
    g.restore();
}
