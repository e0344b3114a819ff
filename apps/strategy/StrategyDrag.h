#pragma once
#include <cstdint>

class TStrategy;

// Where a point lands when it is placed or dragged in the strategy graph.

// The value at a height of the plot (pixels below its top), on the strategy's value axis.
double AxisValueAt(const TStrategy& strategy, double pixelsBelowTop);
// A dragged value: the origin moved up by `upwardPixels`, kept within the doubles.
double DraggedAxisValue(const TStrategy& strategy, double origin, double upwardPixels);
// The value rounded half up to the strategy's step and kept within its lower and upper limits.
double SnapToStrategyStep(const TStrategy& strategy, double value);

// The minutes word that puts a point at `minute`: a sun-bound word stays bound to its sunrise
// (05:00) or sunset (19:00) with the offset from it; a word bound to anything else is kept.
std::uint16_t DraggedMinutesWord(std::uint16_t word, int minute);

struct TDraggedPlace {
    int Day = 0;
    int Minute = 0;
};

// Where a horizontal drag of `leftwardPixels` puts a point that started at (day, minute). With one
// day shown, or for a point valid on several days, it stays on its day; otherwise it crosses
// midnight into the neighbouring days shown, stopping at the first and last minute of the view.
TDraggedPlace DraggedPlace(int originDay, int originMinute, double leftwardPixels, double pixelsPerMinute,
                           int minutesPerDay, int firstDay, int daysShown, bool severalDays);
