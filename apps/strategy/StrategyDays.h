#pragma once
#include <QDate>

#include <cstdint>
#include <vector>

class TStrategy;
class TScadaAlternativeClock;

// One day of the strategy control's cycle: its number and where the sun rises and sets.
struct TStrategyDayEntry {
    std::uint16_t Day = 0;
    std::uint16_t Sunrise = 0;
    std::uint16_t Sunset = 0;
};

// The day navigation the strategy control takes from a strategy's cycle type.
struct TStrategyDayLayout {
    std::vector<TStrategyDayEntry> DayTable;
    int DayCount = 0;
    int FirstDay = 0;
    bool StepButtonsEnabled = false; // the "<" and ">" buttons
    bool DaysViewShown = false;      // the "-" button
    int GridRows = 3;
};

// The clock the control measures days with; the defaults are the wall clock's.
struct TStrategyClockSettings {
    int MinutesPerDay = 1440;
    int HoursPerDay = 24;
    int MinutesPerHour = 60;
    int Count = 0;
};

// Lays the days out for `type` from the layout in force. A week starts at `today`'s weekday
// (Sunday 0); days from a start follow the clock's count since the strategy's start.
void ApplyStrategyTypeDays(TStrategyDayLayout& layout, int type, const TStrategy* strategy, QDate today,
                           const TStrategyClockSettings& clock);

// The settings of an alternative clock; a field of 0 keeps the default. No clock: the defaults.
TStrategyClockSettings ClockSettingsOf(const TScadaAlternativeClock* clock);

// The first day shown after a step of `daysShown` days forward or backward through the cycle.
int SteppedFirstDay(int type, int firstDay, int daysShown, int dayCount, bool backward);
