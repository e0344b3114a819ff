#pragma once
#include "platform/rtl/Color.h"

#include <QPen>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace chart {

class TChart;
class TChartAxis;

// One series of a chart: points kept in X order (x, y and a colour each; `clNone` marks a point
// that stands for no value), drawn between the before- and after-values hooks by `DrawValue`,
// once per visible index. Derived series override the drawing and the value range.
class TChartSeries {
public:
    TChartSeries();
    virtual ~TChartSeries();
    TChartSeries(const TChartSeries&) = delete;
    TChartSeries& operator=(const TChartSeries&) = delete;

    // Joins a chart (null: leaves its chart); the chart draws its series in list order.
    void SetParentChart(TChart* chart);
    TChart* ParentChart() const { return chart; }

    // Inserts a point after every point of the same or a smaller x; returns its index.
    int AddXY(double x, double y, rtl::TColor color = rtl::clDefault);
    virtual void Clear();
    int Count() const { return static_cast<int>(XValues.size()); }
    rtl::TColor GetValueColor(int index) const;

    // The axis the values are drawn against: the custom one, else the chart's left axis.
    TChartAxis* VertAxis() const;
    int CalcXPos(int index) const;
    int CalcXPosValue(double x) const;
    int CalcYPos(int index) const;
    int CalcYPosValue(double y) const;
    // The first index at or after the bottom axis' minimum and the last at or before its
    // maximum (by bisection); -1 when none.
    void CalcFirstLastVisibleIndex();

    virtual double MinYValue();
    virtual double MaxYValue();
    double MinXValue() const;
    double MaxXValue() const;
    virtual void DrawValue(int index);
    // One drawing pass: the before hook, `DrawValue` for each visible index, the after hook.
    virtual void DrawAllValues();
    // Repaints the chart.
    void Repaint();
    // The painter of the running pass (null outside one).
    QPainter* Canvas() const;

    std::vector<double> XValues;
    std::vector<double> YValues;
    std::vector<rtl::TColor> ValueColors;
    bool Active = true;
    rtl::TColor SeriesColor = rtl::clBlack;
    QPen Pen{Qt::black, 1};
    std::intptr_t Tag = 0;
    TChartAxis* CustomVertAxis = nullptr;
    int FirstValueIndex = -1;
    int LastValueIndex = -1;
    std::function<void(TChartSeries* sender)> BeforeDrawValues;
    std::function<void(TChartSeries* sender)> AfterDrawValues;

protected:
    virtual void DoBeforeDrawValues();
    virtual void DoAfterDrawValues();

private:
    TChart* chart = nullptr;
};

} // namespace chart
