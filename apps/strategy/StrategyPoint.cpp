/*
 * Decodes the minutes word of a switch point, orders points by day and time, and converts day
 * numbers between their stored and index forms.
 */
#include "apps/strategy/StrategyPoint.h"

#include <algorithm>

using namespace minutes_word;

int SwitchOffsetMinutes(std::uint16_t word)
{
    if (!IsSunBound(word))
        return word & 0x7FFF;
    const int offset = word & OffsetMask;
    // 0x981E has Before set and 30 in the offset bits, so it gives -30.
    return (word & Before) ? -offset : offset;
}

int SwitchMinuteOfDay(std::uint16_t word)
{
    int minute = SwitchOffsetMinutes(word);
    if (IsSunBound(word)) {
        const int reference = SunReference(word);
        if (reference == Sunrise)
            minute += AssumedSunrise;
        else if (reference == Sunset)
            minute += AssumedSunset;
    }
    // An offset can leave the day: sunset plus 400 is 1540 and becomes 1440.
    return std::clamp(minute, 0, DayMinutes);
}

int ComparePoints(const TStrategyPoint& a, const TStrategyPoint& b)
{
    if (a.DayFrom != b.DayFrom)
        return a.DayFrom < b.DayFrom ? -1 : 1;
    return SwitchMinuteOfDay(a.Minutes) - SwitchMinuteOfDay(b.Minutes);
}

std::uint16_t StoredDayToIndex(int type, std::uint16_t stored)
{
    switch (type) {
    case 2:
        // Adding 6 instead of subtracting 1 keeps the sum from going negative: 1 gives 0, 0 gives
        // 6.
        return static_cast<std::uint16_t>((stored + 6) % 7);
    case 3:
    case 4:
        return stored == 0 ? 0 : static_cast<std::uint16_t>(stored - 1);
    default:
        return stored;
    }
}

std::uint16_t IndexToStoredDay(int type, std::uint16_t index)
{
    return type >= 2 && type <= 4 ? static_cast<std::uint16_t>(index + 1) : index;
}
