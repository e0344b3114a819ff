#pragma once
#include "model/ParValue3.h"

#include <cstdint>

// One switch point of a day strategy: the days of the cycle it is valid on (indexes from 0), the
// minutes word of its time and its value.
struct TStrategyPoint {
    std::uint16_t DayFrom = 0;
    std::uint16_t DayTo = 0;
    std::uint16_t Minutes = 0;
    bkv::parvalue::TParValue3 Value{};
};

// The minutes word: top bit clear, minutes after 0:00 in bits 0-14; top bit set, a time bound to
// the sun: bits 12-14 the reference (0 sunrise, 1 sunset, else midnight), bit 11 the sign (set =
// before), bits 0-10 the offset in minutes.
namespace minutes_word {
constexpr std::uint16_t SunBound = 0x8000;
constexpr std::uint16_t Before = 0x0800;
constexpr std::uint16_t OffsetMask = 0x07FF;
constexpr int ReferenceShift = 12;
constexpr int Sunrise = 0;
constexpr int Sunset = 1;
constexpr int DayMinutes = 1440;
// Where the sun is taken to rise and set when no real times are at hand.
constexpr int AssumedSunrise = 300;
constexpr int AssumedSunset = 1140;
} // namespace minutes_word

constexpr bool IsSunBound(std::uint16_t word) { return (word & minutes_word::SunBound) != 0; }
// 0 sunrise, 1 sunset, anything else midnight.
constexpr int SunReference(std::uint16_t word) { return (word >> minutes_word::ReferenceShift) & 7; }
// The signed offset of a sun-bound word, or the minutes of a plain one.
int SwitchOffsetMinutes(std::uint16_t word);
// The minute of day for ordering and switch searches: sunrise counts as 05:00, sunset as 19:00;
// limited to 0..1440.
int SwitchMinuteOfDay(std::uint16_t word);

// By DayFrom, then by the minute of day: negative, zero or positive.
int ComparePoints(const TStrategyPoint& a, const TStrategyPoint& b);

// Day indexes as the points groups store them, by strategy type (1 one day, 2 week, 3 and 4 a run
// of days). A week's stored days 1..7 are indexes 0..6, a stored 0 is index 6.
std::uint16_t StoredDayToIndex(int type, std::uint16_t stored);
std::uint16_t IndexToStoredDay(int type, std::uint16_t index);
