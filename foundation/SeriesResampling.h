#pragma once
#include "foundation/TimeSeries.h"

#include <cstdint>
#include <vector>

// How a logged series is put on a regular grid.
struct ResampleOptions {
    // Grid points without a sample within one interval before them are filled from the samples
    // around them instead of holding the last value.
    bool Interpolate = false;
    // A daily counter: the first point of every day takes the base value.
    bool Counter = false;
    // When they differ, every value below `High` (and every missing one) becomes `Low`.
    double Low = 0;
    double High = 0;
    // The longest time, in seconds, samples may lie apart to be joined by a line or a curve, or
    // the earlier one held.
    std::uint32_t LongestSpan = 600;
    // The counter's days: a day starts where the date of these stamps (one per grid point, of the
    // clock the days are told on) changes; without them, where the grid's own stamps' date does.
    const std::vector<ParStamp>* DayStamps = nullptr;
};

// The series on the grid start, start + interval, ... up to the first point at or after `end`;
// empty for interval 0 or a span shorter than one interval. A point between two samples further
// apart than the longest span is missing (NaN, or `Low` with a range): a gap is never filled.
TimeSeries ResampleSeries(const TimeSeries& series, ParStamp start, ParStamp end, std::uint32_t interval,
                          const ResampleOptions& options);

// Akima's curve through points of ascending x (at least five): its slopes found once, then
// evaluated at any x inside them.
class AkimaCurve {
public:
    AkimaCurve(std::vector<double> x, std::vector<double> y);
    double operator()(double at) const;

private:
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> slopes;
};

double AkimaInterpolate(const std::vector<double>& x, const std::vector<double>& y, double at);
