#pragma once
#include <QString>

#include <cstdint>
#include <optional>

class TStrategy;
struct TStrategyPoint;

// What the strategy grid's cells show and how a typed cell becomes a point's time or days. The
// grid widget hands its in-place editor's text and selected pick-list tag to these.
namespace strategy_grid {
// Tags of the time row's pick list when times may be bound to the sun.
constexpr std::uint32_t ClockItemTag = 0x20000008;
constexpr std::uint32_t SunriseItemTag = 0x20000000;
constexpr std::uint32_t SunsetItemTag = 0x20000001;
} // namespace strategy_grid

// "7:05", "-0:30": the signed offset of a sun-bound word, else the minutes after 0:00.
QString SwitchTimeText(std::uint16_t word);

// The minutes word a typed time stands for; none when the text is refused. `pickTag` is the tag
// of the selected time-kind item, given only while times are shown relative to the sun.
std::optional<std::uint16_t> ParseSwitchTimeText(const QString& text, bool sunRelativeShown,
                                                 std::optional<std::uint32_t> pickTag);

// Gives the point the word unless another point of the strategy already switches at that word on
// the same first day; true when stored (the strategy is then modified and its points re-sorted).
bool SetPointMinutes(TStrategy& strategy, TStrategyPoint& point, std::uint16_t word);

enum class StrategyDayEdit { First, Last };

// Stores a typed first or last day: for a week the selected weekday tag, else a whole number
// (the old day when the text is none). False when refused; the caller then warns.
bool SetPointDay(TStrategy& strategy, TStrategyPoint& point, StrategyDayEdit which, const QString& text,
                 std::optional<int> weekdayTag, int daysShown);

// Days in the strategy's cycle: one day 1, week 7, days from a start #Days, anything else 0.
int StrategyCycleDays(const TStrategy* strategy);
