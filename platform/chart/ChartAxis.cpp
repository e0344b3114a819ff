#include "platform/chart/ChartAxis.h"

#include "platform/chart/Chart.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"

#include <QRect>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

constexpr int MaxTicks = 200;
// Days of years 1 to 9999 on the date-time scale.
constexpr double FirstDay = -693593;
constexpr double LastDay = 2958466;

// 1, 2 or 5 times a power of ten, the smallest that gives at most `ticks` steps.
TAxisTicks RoundTicks(int ticks, double max, double min)
{
    const double span = max - min;
    if (!(span > 0) || !std::isfinite(span) || ticks < 1)
        return {};
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw) {
            step = factor * power;
            break;
        }
    const double first = std::ceil(min / step) * step;
    const double last = std::floor(max / step) * step;
    return {static_cast<int>(std::lround((last - first) / step)) + 1, first, last};
}

} // namespace

TChartAxis::TChartAxis(TChart* chart, bool horizontal) : chart(chart), horizontal(horizontal)
{
    if (horizontal)
        LabelStyle = talDateTime;
}

void TChartAxis::SetMinMax(double newMinimum, double newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
    if (chart)
        chart->Invalidate();
}

std::pair<double, double> TAxisScale::SamePixel(double value) const
{
    if (!std::isfinite(value) || !(span != 0) || extent == 0)
        return {value, value};
    const int pixel = Pixel(value);
    // The values at the pixel's edges, as near as the arithmetic gives them; each end is then
    // moved towards `value` until it has the pixel.
    const auto valueAt = [&](double at) {
        const double fraction = horizontal ? (at - origin) / extent : (origin - at) / extent;
        return minimum + fraction * span;
    };
    const auto inward = [&](double end) {
        for (int step = 0; step < 64 && std::isfinite(end); ++step) {
            if (Pixel(end) == pixel)
                return end;
            end = std::nextafter(end, value);
        }
        return value;
    };
    const double a = valueAt(pixel - 0.5);
    const double b = valueAt(pixel + 0.5);
    const double first = inward(std::min(a, b));
    const double last = inward(std::max(a, b));
    if (!(first <= value && value <= last))
        return {value, value};
    return {first, last};
}

TAxisScale TChartAxis::Scale() const
{
    const QRect r = chart ? chart->ChartRect() : QRect();
    return horizontal ? TAxisScale(minimum, maximum, r.left(), r.width() - 1, true)
                      : TAxisScale(minimum, maximum, r.bottom(), r.height() - 1, false);
}

double TChartAxis::CalcPosPoint(int pixel) const
{
    const QRect r = chart ? chart->ChartRect() : QRect();
    const int extent = horizontal ? r.width() - 1 : r.height() - 1;
    if (extent <= 0)
        return minimum;
    const double fraction = horizontal ? double(pixel - r.left()) / extent : double(r.bottom() - pixel) / extent;
    return minimum + fraction * (maximum - minimum);
}

std::vector<double> TChartAxis::TickValues() const
{
    std::vector<double> ticks;
    const double lo = std::min(minimum, maximum);
    const double hi = std::max(minimum, maximum);
    if (!(hi > lo) || !std::isfinite(hi - lo))
        return ticks;
    if (Increment > 0 && (hi - lo) / Increment <= MaxTicks) {
        for (double v = std::ceil(lo / Increment) * Increment; v <= hi + Increment * 1e-9; v += Increment)
            ticks.push_back(v);
        return ticks;
    }
    const QRect r = chart ? chart->ChartRect() : QRect(0, 0, 400, 300);
    const int extent = horizontal ? r.width() : r.height();
    const int labelRoom = std::max(horizontal ? 90 : 30, LabelRoom);
    const auto autoTicks = [&](int ticks) {
        return chart && chart->AutoTicks ? chart->AutoTicks(ticks, hi, lo) : RoundTicks(ticks, hi, lo);
    };
    // A nice step may be rounded below the room a label needs (a day in eight labels becomes ten
    // steps of 0.1): ask for fewer until the steps leave each label its room.
    int room = std::max(1, extent / labelRoom);
    TAxisTicks scale = autoTicks(room);
    while (room > 2 && scale.Count > 1 && (scale.Last - scale.First) / (scale.Count - 1) * extent < labelRoom * (hi - lo))
        scale = autoTicks(--room);
    if (scale.Count < 1 || scale.Count > MaxTicks)
        return ticks;
    // A nice scale may round outwards past the axis' ends: such ticks would be drawn beside the
    // chart, their labels cut by its edge.
    const double step = scale.Count > 1 ? (scale.Last - scale.First) / (scale.Count - 1) : 0;
    const double slack = (hi - lo) * 1e-9;
    for (int i = 0; i < scale.Count; ++i) {
        const double v = scale.First + i * step;
        if (v >= lo - slack && v <= hi + slack)
            ticks.push_back(v);
    }
    return ticks;
}

double TChartAxis::TickStep() const
{
    const std::vector<double> ticks = TickValues();
    return ticks.size() < 2 ? 0.0 : std::fabs(ticks[1] - ticks[0]);
}

QString TChartAxis::LabelText(double value) const
{
    if (OnGetLabel)
        return OnGetLabel(value);
    QString text;
    if (LabelStyle == talDateTime) {
        if (value > FirstDay && value < LastDay)
            text = rtl::DateTimeToStr(value);
    } else {
        // Round away the noise of summed steps.
        const double rounded = std::abs(value) < 1e-12 ? 0.0 : value;
        text = rtl::FormatFloat(QStringLiteral("#,##0.######"), rounded);
    }
    if (chart && chart->OnGetAxisLabel)
        chart->OnGetAxisLabel(const_cast<TChartAxis*>(this), text);
    if (LabelsMultiLine)
        text.replace(QLatin1Char(' '), QLatin1Char('\n'));
    return text;
}

} // namespace chart
