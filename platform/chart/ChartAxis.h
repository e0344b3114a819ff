#pragma once
#include <QPen>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

class QRect;

namespace chart {

class TChart;

// What an axis labels: plain values or date-times (days since 1899-12-30).
enum TAxisLabelStyle { talValue, talDateTime };

// The ticks of an automatic axis: their count, the first and the last.
struct TAxisTicks {
    int Count = 0;
    double First = 0;
    double Last = 0;
};
// Chooses round ticks for a range; the chart's owner hands in its own rule.
using TAutoTicks = std::function<TAxisTicks(int ticks, double max, double min)>;

// An axis' value-to-pixel mapping as it stands, for loops over many values: the pixel of a
// value without looking up the chart, its rectangle or the axis again.
class TAxisScale {
public:
    // Pixel positions stay well inside what QPainter's integer paths take.
    static constexpr double PixelLimit = 1.0e6;

    TAxisScale(double minimum, double maximum, int origin, int extent, bool horizontal)
        : minimum(minimum), span(maximum - minimum), origin(origin), extent(extent), horizontal(horizontal)
    {
    }

    int Pixel(double value) const
    {
        if (!(span != 0) || !std::isfinite(value))
            return static_cast<int>(origin);
        const double fraction = (value - minimum) / span;
        const double pixel = horizontal ? origin + fraction * extent : origin - fraction * extent;
        return RoundHalfAway(std::clamp(pixel, -PixelLimit, PixelLimit));
    }
    // Finite values around a finite `value` that all have its pixel: {first, last}, with first <=
    // value <= last; {value, value} where no wider range is found. The pixel of a finite value
    // never decreases (or, for a reversed axis, never increases) with the value, so every value
    // between two of the same pixel has that pixel too.
    std::pair<double, double> SamePixel(double value) const;

private:
    // As `std::lround` within the pixel limit, without the library call.
    static int RoundHalfAway(double x)
    {
        if (std::isnan(x))
            return static_cast<int>(std::lround(x));
        const auto whole = static_cast<long long>(x);
        const double rest = x - static_cast<double>(whole);
        return static_cast<int>(whole + (rest >= 0.5) - (rest <= -0.5));
    }

    double minimum;
    double span;
    double origin;
    double extent;
    bool horizontal;
};

// One axis of a chart: the bottom (horizontal) axis or a vertical one. A vertical axis stands
// on the left of the chart rectangle, or on the right with `OtherSide`, moved outwards by
// `PositionPercent` of the chart's width.
class TChartAxis {
public:
    TChartAxis(TChart* chart, bool horizontal);

    TChart* ParentChart() const { return chart; }
    bool Horizontal() const { return horizontal; }
    void SetMinMax(double minimum, double maximum);
    double Minimum() const { return minimum; }
    double Maximum() const { return maximum; }

    // Pixel of a value within the chart rectangle (columns for the bottom axis, rows otherwise),
    // kept within a range that painting takes without overflow.
    int CalcPosValue(double value) const { return Scale().Pixel(value); }
    TAxisScale Scale() const;
    // The value at a pixel.
    double CalcPosPoint(int pixel) const;
    // Values where labels and grid lines go: every `Increment`, else the automatic ticks.
    std::vector<double> TickValues() const;
    // The distance between neighbouring ticks; 0 with fewer than two.
    double TickStep() const;
    QString LabelText(double value) const;

    bool Visible = true;
    bool LabelsVisible = true;
    TAxisLabelStyle LabelStyle = talValue;
    bool OtherSide = false;
    double PositionPercent = 0;
    // Step between labels; 0 = automatic.
    double Increment = 0;
    QPen AxisPen{Qt::black};
    QPen GridPen{QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine};
    bool GridVisible = true;
    // Turns a value into its label; unset: the chart's own text, which the chart's
    // OnGetAxisLabel may rewrite.
    std::function<QString(double value)> OnGetLabel;
    // Labels break into lines at their ordinary spaces.
    bool LabelsMultiLine = false;
    // Pixels the automatic ticks leave for each label; the chart widens it to fit its labels.
    int LabelRoom = 0;

private:
    TChart* chart;
    bool horizontal;
    double minimum = 0;
    double maximum = 1;
};

} // namespace chart
