#pragma once
#include <cstdint>

// Value and time axes with round tick steps, and two small graph helpers.

// Tick count, first and last tick; all 0 when no scale can be made.
struct TAxisScale {
    std::int32_t Count = 0;
    double First = 0;
    double Last = 0;
};

// Loose labelling with "nice" steps of 1, 2 or 5 times a power of ten.
TAxisScale NiceScale(std::int32_t ticks, double max, double min);
// First and last tick of a scale with exactly `ticks` ticks where possible (Count unused: 0).
TAxisScale NiceScaleExact(std::int32_t ticks, double max, double min);
// A step from the time step table (1 s .. 1 day) or whole days; with `isTime` the values are
// date-times and the ticks fall on whole seconds of the first day. Infinite bounds give the zero scale.
TAxisScale TimeAxisScale(std::int32_t ticks, bool isTime, double max, double min);

// The decimals a label needs to tell ticks `step` apart: -floor(log10(step)), none for a step of 1
// or more, nor for one that is not a positive number. A step a hair below a power of ten (the
// span divided by the ticks) takes that power's decimals.
std::int32_t DecimalsOfStep(double step);
// False when either is not a number; else |a - b| <= tolerance.
bool IsNear(double a, double b, double tolerance);
// y of the line (x1, y1)-(x2, y2) at x, rounded half away from zero.
std::int32_t InterpolateY(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t x, std::int32_t y2);
