/*
 * Turns a strategy's cycle type into the day table, first day and grid size of the control, and
 * steps the first day through that cycle. ApplyStrategyTypeDays edits the layout in force, so a
 * field that a case does not assign keeps its earlier value. ClockSettingsOf supplies the day
 * length and count that place the first day of a DaysFromStart cycle.
 */
#include "apps/strategy/StrategyDays.h"

#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyPoint.h"
#include "apps/strategy/ZuzudEdirAlternativeClock.h"

namespace {
std::vector<TStrategyDayEntry> NumberedDays(int count, int firstNumber, bool withSun)
{
    std::vector<TStrategyDayEntry> days(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        days[static_cast<std::size_t>(i)].Day = static_cast<std::uint16_t>(firstNumber + i);
        if (withSun) {
            days[static_cast<std::size_t>(i)].Sunrise = minutes_word::AssumedSunrise;
            days[static_cast<std::size_t>(i)].Sunset = minutes_word::AssumedSunset;
        }
    }
    return days;
}

// Sunday 0 .. Saturday 6.
int WeekdayIndex(QDate date) { return date.dayOfWeek() % 7; }
} // namespace

void ApplyStrategyTypeDays(TStrategyDayLayout& layout, int type, const TStrategy* strategy, QDate today,
                           const TStrategyClockSettings& clock)
{
    layout.DayTable.clear();
    switch (type) {
    case TStrategy::OneDay:
        layout.StepButtonsEnabled = false;
        layout.DayCount = 1;
        layout.DayTable = NumberedDays(1, 0, true);
        layout.FirstDay = 0;
        layout.GridRows = 3;
        break;
    case TStrategy::Week:
        layout.StepButtonsEnabled = true;
        layout.DayCount = 7;
        layout.DayTable = NumberedDays(7, 1, true);
        // Qt numbers Monday 1 to Sunday 7, so the remainder turns Sunday into 0. FirstDay counts
        // from 0 while the table's day numbers run from 1 to 7.
        layout.FirstDay = WeekdayIndex(today);
        layout.GridRows = 5;
        break;
    case TStrategy::Days:
        layout.DayCount = 0;
        layout.DayTable = NumberedDays(1, 0, false);
        layout.StepButtonsEnabled = true;
        layout.GridRows = 5;
        layout.FirstDay = 0;
        break;
    case TStrategy::DaysFromStart: {
        const int days = strategy ? strategy->DayCount : 0;
        layout.DayCount = days;
        layout.StepButtonsEnabled = days > 1;
        layout.DayTable = NumberedDays(days, 0, false);
        layout.GridRows = 5;
        if (strategy && strategy->UserStart > 0 && days > 0 && clock.MinutesPerDay > 0 && clock.Count > 0) {
            // With count 10000, start 1000, 1440 minutes a day and a cycle of 4 days, 9000 / 1440
            // is 6 whole days and 6 % 4 gives day 2. The tests above keep both divisors above
            // zero.
            const int day = (clock.Count - strategy->UserStart) / clock.MinutesPerDay % days;
            if (day > 0) {
                layout.FirstDay = day;
                break;
            }
        }
        // Day 0 rather than 1: a cycle of one day has no day 1.
        if (layout.FirstDay >= layout.DayCount)
            layout.FirstDay = 0;
        break;
    }
    default:
        break;
    }
    layout.DaysViewShown = type >= TStrategy::Week && type <= TStrategy::DaysFromStart;
}

TStrategyClockSettings ClockSettingsOf(const TScadaAlternativeClock* clock)
{
    TStrategyClockSettings settings;
    if (!clock)
        return settings;
    if (clock->MinutesPerDay() != 0)
        settings.MinutesPerDay = clock->MinutesPerDay();
    if (clock->HoursPerDay() != 0)
        settings.HoursPerDay = clock->HoursPerDay();
    if (clock->MinutesPerHour() != 0)
        settings.MinutesPerHour = clock->MinutesPerHour();
    settings.Count = clock->GetCount();
    return settings;
}

int SteppedFirstDay(int type, int firstDay, int daysShown, int dayCount, bool backward)
{
    const int step = backward ? -daysShown : daysShown;
    switch (type) {
    case TStrategy::Week:
        // Adding 7 keeps the dividend from going negative: one day back from Sunday is (0 - 1 + 7)
        // % 7 = 6.
        return daysShown == 1 ? (firstDay + step + 7) % 7 : firstDay;
    case TStrategy::Days:
        // An open-ended cycle has no end to wrap to, so a step below day 0 is refused whole: from
        // day 2, seven back stays at 2.
        return firstDay + step < 0 ? firstDay : firstDay + step;
    case TStrategy::DaysFromStart: {
        int day = firstDay + step;
        if (day < 0) {
            // Stepping back past the start wraps to the last full view: with 10 days and 3 shown,
            // day 1 goes to -2 and then to 7, showing 7 to 9. A view longer than the cycle starts
            // at 0.
            day = dayCount - daysShown;
            if (day >= dayCount || day < 0)
                day = 0;
        } else if (day >= dayCount) {
            day = 0;
        }
        return day;
    }
    default:
        return firstDay;
    }
}
