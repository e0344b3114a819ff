#pragma once
#include "platform/chart/ChartAxis.h"
#include "platform/rtl/Color.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace chart {

class TChartSeries;

// A time chart on QPainter: a date-time bottom axis, the chart's left axis and any number of
// custom vertical axes, series drawn in list order inside the chart rectangle (clipped to it),
// margins in percent of the width. It paints itself on screen and prints into a given painter
// and rectangle. It does not own its series; it owns its custom axes.
class TChart : public QWidget {
public:
    explicit TChart(QWidget* parent = nullptr);
    ~TChart() override;

    TChartAxis& BottomAxis() { return bottomAxis; }
    TChartAxis& LeftAxis() { return leftAxis; }
    TChartAxis* AddCustomAxis();
    // Frees the axis; series that used it fall back to the left axis.
    void RemoveCustomAxis(TChartAxis* axis);
    const std::vector<std::unique_ptr<TChartAxis>>& CustomAxes() const { return customAxes; }

    // The series in drawing order; `ReorderSeries` rewrites it (the series stay attached).
    const std::vector<TChartSeries*>& SeriesList() const { return series; }
    int SeriesCount() const { return static_cast<int>(series.size()); }
    TChartSeries* Series(int index) const { return series[static_cast<std::size_t>(index)]; }
    void ReorderSeries(const std::vector<TChartSeries*>& order);

    // The colour sequence of new series, and the first of its colours no series uses yet.
    std::vector<rtl::TColor> ColorPalette;
    rtl::TColor GetFreeSeriesColor(bool checkBackground) const;

    // Margins (left, top, right, bottom) in percent of the chart's width.
    int MarginLeft = 1;
    int MarginTop = 2;
    int MarginRight = 1;
    int MarginBottom = 1;
    QColor BackColor{Qt::white};
    bool Antialiased = true;
    // Auto ticks of axes whose `Increment` is 0.
    TAutoTicks AutoTicks;
    // Runs after the series are drawn, inside the same painting.
    std::function<void(TChart* chart, QPainter& painter)> OnAfterDraw;

    // The rectangle the series are drawn in, as laid out by the last painting (or by `Layout`).
    QRect ChartRect() const { return chartRect; }
    bool Printing() const { return printing; }
    QPainter* Canvas() const { return canvas; }
    // Lays the chart out for a target rectangle without painting.
    void Layout(const QRect& target);
    // Draws the whole chart into a painter's rectangle as on paper.
    void Print(QPainter& painter, const QRect& target);
    // Draws the whole chart into a painter's rectangle as on screen.
    void Draw(QPainter& painter, const QRect& target);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TChartSeries;
    void Attach(TChartSeries* s);
    void Detach(TChartSeries* s);
    std::vector<TChartAxis*> VisibleVerticalAxes(bool right) const;
    int AxisLabelWidth(const TChartAxis& axis) const;
    void DrawAxes(QPainter& painter);
    void DrawGrids(QPainter& painter);

    TChartAxis bottomAxis;
    TChartAxis leftAxis;
    std::vector<std::unique_ptr<TChartAxis>> customAxes;
    std::vector<TChartSeries*> series;
    QRect chartRect;
    QRect outerRect;
    bool printing = false;
    QPainter* canvas = nullptr;
};

} // namespace chart
