/*
 * Keeps a series' points in three parallel arrays ordered by x, maps them to pixels through the
 * chart's axes and runs the drawing pass over the points inside the bottom axis' range. One index
 * means the same point in all three arrays, so they must grow and shrink together. Without a
 * chart, positions come out as 0 and no point counts as visible.
 */
#include "platform/chart/ChartSeries.h"

#include "platform/chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chart {

TChartSeries::TChartSeries() = default;

// Leaves the chart, whose list holds a plain pointer to this series that would otherwise dangle.
TChartSeries::~TChartSeries()
{
    SetParentChart(nullptr);
}

void TChartSeries::SetParentChart(TChart* newChart)
{
    if (newChart == chart)
        return;
    // The old chart is left before the new one is joined, so a move does not keep the series in
    // both lists.
    if (chart)
        chart->Detach(this);
    chart = newChart;
    if (chart)
        chart->Attach(this);
}

int TChartSeries::AddXY(double x, double y, rtl::TColor color)
{
    // Appending is the common case; an earlier x is inserted in order.
    std::size_t at = XValues.size();
    // With x values 1, 2, 2, 5 a new 2 goes to index 3, behind its equals; the indices of later
    // points shift by one.
    if (!XValues.empty() && x < XValues.back())
        at = static_cast<std::size_t>(std::upper_bound(XValues.begin(), XValues.end(), x) - XValues.begin());
    XValues.insert(XValues.begin() + static_cast<std::ptrdiff_t>(at), x);
    YValues.insert(YValues.begin() + static_cast<std::ptrdiff_t>(at), y);
    ValueColors.insert(ValueColors.begin() + static_cast<std::ptrdiff_t>(at), color);
    return static_cast<int>(at);
}

void TChartSeries::Clear()
{
    XValues.clear();
    YValues.clear();
    ValueColors.clear();
    // The old range would point into the emptied arrays.
    FirstValueIndex = -1;
    LastValueIndex = -1;
}

rtl::TColor TChartSeries::GetValueColor(int index) const
{
    if (index < 0 || index >= Count())
        return rtl::clNone;
    const rtl::TColor c = ValueColors[static_cast<std::size_t>(index)];
    // A point stored with `clDefault` follows later changes of `SeriesColor`.
    return c == rtl::clDefault ? SeriesColor : c;
}

TChartAxis* TChartSeries::VertAxis() const
{
    if (CustomVertAxis)
        return CustomVertAxis;
    return chart ? &chart->LeftAxis() : nullptr;
}

int TChartSeries::CalcXPos(int index) const
{
    return index >= 0 && index < Count() ? CalcXPosValue(XValues[static_cast<std::size_t>(index)]) : 0;
}

int TChartSeries::CalcXPosValue(double x) const
{
    return chart ? chart->BottomAxis().CalcPosValue(x) : 0;
}

int TChartSeries::CalcYPos(int index) const
{
    return index >= 0 && index < Count() ? CalcYPosValue(YValues[static_cast<std::size_t>(index)]) : 0;
}

int TChartSeries::CalcYPosValue(double y) const
{
    const TChartAxis* axis = VertAxis();
    return axis ? axis->CalcPosValue(y) : 0;
}

void TChartSeries::CalcFirstLastVisibleIndex()
{
    FirstValueIndex = -1;
    LastValueIndex = -1;
    if (!chart || XValues.empty())
        return;
    const double lo = chart->BottomAxis().Minimum();
    const double hi = chart->BottomAxis().Maximum();
    const auto first = std::lower_bound(XValues.begin(), XValues.end(), lo);
    const auto last = std::upper_bound(XValues.begin(), XValues.end(), hi);
    // For x values 1, 3, 5, 7 and an axis from 2 to 5, `first` is 1 and `last` is 3, giving
    // indices 1 to 2. An axis from 3.5 to 4.5 falls between points: both are 2, so nothing is
    // visible.
    if (first >= last)
        return;
    FirstValueIndex = static_cast<int>(first - XValues.begin());
    LastValueIndex = static_cast<int>(last - XValues.begin()) - 1;
}

double TChartSeries::MinYValue()
{
    double m = std::numeric_limits<double>::quiet_NaN();
    // Comparing with the initial NaN is false, so the negated test takes the first real value. The
    // result stays NaN when there is none.
    for (double y : YValues)
        if (!std::isnan(y) && !(y >= m))
            m = y;
    return m;
}

double TChartSeries::MaxYValue()
{
    double m = std::numeric_limits<double>::quiet_NaN();
    for (double y : YValues)
        if (!std::isnan(y) && !(y <= m))
            m = y;
    return m;
}

double TChartSeries::MinXValue() const
{
    return XValues.empty() ? 0.0 : XValues.front();
}

double TChartSeries::MaxXValue() const
{
    return XValues.empty() ? 0.0 : XValues.back();
}

void TChartSeries::DrawValue(int) {}

void TChartSeries::DrawAllValues()
{
    // The range is set before the hook runs, so the hook can read it. Both hooks run even when no
    // point is visible.
    CalcFirstLastVisibleIndex();
    DoBeforeDrawValues();
    if (FirstValueIndex >= 0)
        for (int i = FirstValueIndex; i <= LastValueIndex; ++i)
            DrawValue(i);
    DoAfterDrawValues();
}

void TChartSeries::DoBeforeDrawValues()
{
    if (BeforeDrawValues)
        BeforeDrawValues(this);
}

void TChartSeries::DoAfterDrawValues()
{
    if (AfterDrawValues)
        AfterDrawValues(this);
}

void TChartSeries::Repaint()
{
    if (chart)
        chart->Invalidate();
}

QPainter* TChartSeries::Canvas() const
{
    return chart ? chart->Canvas() : nullptr;
}

} // namespace chart
