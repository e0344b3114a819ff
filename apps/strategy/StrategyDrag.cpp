/*
 * Converts mouse distances in the strategy graph into axis values, days and minutes. Vertical
 * moves are divided by PixelsPerUnit, and the strategy's step and limits are applied separately by
 * SnapToStrategyStep. Horizontal moves go through DraggedPlace, while DraggedMinutesWord packs a
 * minute into the form a point stores. The functions keep no state and leave the strategy
 * unchanged.
 */
#include "apps/strategy/StrategyDrag.h"

#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyPoint.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

using namespace minutes_word;

namespace {
std::uint16_t OffsetFrom(std::uint16_t word, int minute, int reference)
{
    const int offset = std::abs(minute - reference) & OffsetMask;
    // The top four bits survive, so the word keeps its binding. Minute 290 against a sunrise at
    // 300 gives offset 10 with Before set.
    word = static_cast<std::uint16_t>((word & 0xF000) | offset);
    if (minute < reference)
        word |= Before;
    return word;
}
} // namespace

double AxisValueAt(const TStrategy& strategy, double pixelsBelowTop)
{
    if (strategy.PixelsPerUnit == 0)
        return strategy.AxisUpper;
    return strategy.AxisUpper - pixelsBelowTop / strategy.PixelsPerUnit;
}

double DraggedAxisValue(const TStrategy& strategy, double origin, double upwardPixels)
{
    if (strategy.PixelsPerUnit == 0)
        return origin;
    return std::clamp(origin + upwardPixels / strategy.PixelsPerUnit, -DBL_MAX, DBL_MAX);
}

double SnapToStrategyStep(const TStrategy& strategy, double value)
{
    double snapped = value;
    // A step of 0 has no grid to round to.
    if (strategy.Step != 0) {
        double raw = value / strategy.Step + 0.5;
        if (raw > -2147483647.0 && raw < 2147483648.0)
            raw = std::trunc(raw);
        snapped = raw * strategy.Step;
    }
    // The limits come after the rounding, so a limit off the grid can still be reached: value 9
    // with step 2 rounds to 10, and an upper limit of 9 brings it back to 9.
    if (snapped < strategy.Lower)
        snapped = strategy.Lower;
    if (snapped > strategy.Upper)
        snapped = strategy.Upper;
    return snapped;
}

std::uint16_t DraggedMinutesWord(std::uint16_t word, int minute)
{
    if (!IsSunBound(word))
        return static_cast<std::uint16_t>(minute & 0x7FFF);
    switch (SunReference(word)) {
    case Sunrise:
        return OffsetFrom(word, minute, AssumedSunrise);
    case Sunset:
        return OffsetFrom(word, minute, AssumedSunset);
    default:
        return word;
    }
}

TDraggedPlace DraggedPlace(int originDay, int originMinute, double leftwardPixels, double pixelsPerMinute,
                           int minutesPerDay, int firstDay, int daysShown, bool severalDays)
{
    if (pixelsPerMinute <= 0 || minutesPerDay <= 0)
        return {originDay, originMinute};
    const double moved = std::trunc(originMinute - leftwardPixels / pixelsPerMinute);
    // Converting a double outside the range of int is undefined, so the clamp has to come before
    // the cast.
    const int minutes = static_cast<int>(std::clamp(moved, -1.0e9, 1.0e9));
    if (daysShown <= 1 || severalDays)
        return {originDay, std::clamp(minutes, 0, minutesPerDay - 1)};

    int day = originDay;
    int minute = 0;
    if (minutes >= 0) {
        day += minutes / minutesPerDay;
        minute = minutes % minutesPerDay;
    } else {
        const int back = -minutes;
        // Rounds up, because even one minute before midnight belongs to the previous day: 10
        // minutes back in a day of 1440 gives one day less and minute 1430.
        day -= (back + minutesPerDay - 1) / minutesPerDay;
        // A whole number of days back lands on that day's first minute, not past its last.
        minute = (minutesPerDay - back % minutesPerDay) % minutesPerDay;
    }
    const int lastDay = firstDay + daysShown - 1;
    if (day > lastDay)
        return {lastDay, minutesPerDay - 1};
    if (day < firstDay)
        return {firstDay, 0};
    return {day, minute};
}
