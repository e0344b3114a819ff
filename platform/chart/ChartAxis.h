#pragma once
#include <QPen>
#include <QString>

#include <functional>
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
    int CalcPosValue(double value) const;
    // The value at a pixel.
    double CalcPosPoint(int pixel) const;
    // Values where labels and grid lines go: every `Increment`, else the automatic ticks.
    std::vector<double> TickValues() const;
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
