#pragma once
#include "foundation/ParStamp.h"

#include <cstddef>
#include <vector>

// A series of logged values: value i belongs to time stamp i; NaN marks a missing value.
struct TimeSeries {
    std::vector<ParStamp> Stamps;
    std::vector<double> Values;

    std::size_t Size() const { return Stamps.size(); }
    void Append(ParStamp stamp, double value)
    {
        Stamps.push_back(stamp);
        Values.push_back(value);
    }
    void Reserve(std::size_t n)
    {
        Stamps.reserve(n);
        Values.reserve(n);
    }
};

// False when either is NaN.
bool AlmostEqual(double a, double b, double tolerance);

// Every value times the factor.
TimeSeries ScaleSeries(TimeSeries series, double factor);
// Every value replaced by `value`.
TimeSeries FillSeries(TimeSeries series, double value);
// Index by index wa * a + wb * b over the shorter length; beyond it the longer series' own
// values, unweighted, and its stamps.
TimeSeries AddWeightedSeries(const TimeSeries& a, double wa, const TimeSeries& b, double wb);
// The running seconds of each day (of the stamps' clock, samples of a minute) the value was not 0;
// a missing value (NaN) adds nothing.
TimeSeries DailyOnTime(TimeSeries series);
// Values times the factor, then summed from the offset; when daily, the sum starts again at the
// offset with the first sample of each day of the stamps' clock.
TimeSeries DailyRunningSum(TimeSeries series, double factor, double offset, bool daily);
