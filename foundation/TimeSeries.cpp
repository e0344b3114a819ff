/*
 * Computes new series from logged ones, sample by sample, leaving the stamps as they are. Most
 * functions take the series by value, rewrite its values in place and return it. The daily totals
 * ask StartsDay when to start again; it looks at the stamps alone, so the values already
 * overwritten do not matter.
 */
#include "foundation/TimeSeries.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool AlmostEqual(double a, double b, double tolerance)
{
    if (std::isnan(a) || std::isnan(b))
        return false;
    return std::fabs(a - b) <= tolerance;
}

TimeSeries ScaleSeries(TimeSeries series, double factor)
{
    for (double& v : series.Values)
        v *= factor;
    return series;
}

TimeSeries FillSeries(TimeSeries series, double value)
{
    // Sized by the stamps, so there is one value for each stamp even if the lengths differed
    // before.
    series.Values.assign(series.Stamps.size(), value);
    return series;
}

TimeSeries AddWeightedSeries(const TimeSeries& a, double wa, const TimeSeries& b, double wb)
{
    const bool aLonger = a.Size() >= b.Size();
    TimeSeries result = aLonger ? a : b;
    const std::size_t common = std::min(a.Values.size(), b.Values.size());
    for (std::size_t i = 0; i < common; ++i)
        result.Values[i] = wa * a.Values[i] + wb * b.Values[i];
    return result;
}

namespace {

// A day of the local clock holds 23 or 25 hours of samples when summer time begins or ends, so a
// day starts where the stamps' date changes, not after a count of samples.
bool StartsDay(const TimeSeries& series, std::size_t i)
{
    constexpr ParStamp SecondsPerDay = 86400;
    if (i == 0)
        return true;
    // Whole-number division gives the day: stamps 86399 and 86400 fall in days 0 and 1.
    return i < series.Stamps.size() && series.Stamps[i] / SecondsPerDay != series.Stamps[i - 1] / SecondsPerDay;
}

} // namespace

TimeSeries DailyOnTime(TimeSeries series)
{
    constexpr double SecondsPerSample = 60;
    double count = 0;
    for (std::size_t i = 0; i < series.Values.size(); ++i) {
        if (StartsDay(series, i))
            count = 0;
        const double v = series.Values[i];
        if (!std::isnan(v) && v != 0)
            count += SecondsPerSample;
        series.Values[i] = count;
    }
    return series;
}

TimeSeries DailyRunningSum(TimeSeries series, double factor, double offset, bool daily)
{
    double sum = offset;
    for (std::size_t i = 0; i < series.Values.size(); ++i) {
        if (daily && StartsDay(series, i))
            sum = offset;
        // With factor 0.5 and offset 10, the values 2 and 4 become 11 and 13.
        sum += series.Values[i] * factor;
        series.Values[i] = sum;
    }
    return series;
}
