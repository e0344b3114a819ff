#pragma once
#include <cstdint>
#include <functional>

class QDate;
class QTime;

// The platform's date-time value: days since 1899-12-30 00:00 as a double, the fraction being the
// time of day. Values before the epoch keep the day in the whole part (toward zero) and the time
// of day in the absolute fraction, so -1.25 is 1899-12-29 06:00.
namespace rtl {

using TDateTime = double;

constexpr double HoursPerDay = 24.0;
constexpr double MinsPerDay = 24.0 * 60.0;
constexpr double SecsPerDay = 24.0 * 60.0 * 60.0;
constexpr std::int64_t MSecsPerDay = 24LL * 60 * 60 * 1000;

bool IsLeapYear(int year);
// 28..31; 0 for a month outside 1..12.
int MonthDays(int year, int month);

// Day number of a date on the platform's scale (1899-12-30 = 0), without range checks.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    // Shifting the year to start in March puts the leap day last.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 693899; // 693899: days from 0000-03-01 to 1899-12-30
}

// Years 1..9999; raise EConvertError "Invalid argument to date encode" otherwise.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// Hour 0..23, minute 0..59, second 0..59, millisecond 0..999; raise EConvertError
// "Invalid argument to time encode" otherwise.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result);

// Both decode the value rounded to the millisecond; a value outside years 1..9999 or not a
// number raises EConvertError.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond);
// Sunday 1 .. Saturday 7.
int DayOfWeek(TDateTime value);
// The same day `months` calendar months later (earlier when negative), clamped to the last day of
// the target month, with the time of day kept. Raises EConvertError as DecodeDate and EncodeDate.
TDateTime IncMonth(TDateTime value, int months);

// Between the platform's scale and Qt's calendar fields (no time zone involved).
TDateTime FromDateAndTime(const QDate& date, const QTime& time);
// False for a value that does not decode (not a number, outside years 1..9999).
bool ToDateAndTime(TDateTime value, QDate& date, QTime& time);

// The current local date-time. Tests replace the clock; an empty function restores the system clock.
using Clock = std::function<TDateTime()>;
void SetClock(Clock clock);
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Days from `start`, a time another machine gave, to this machine's `now`: a start later than
// `now` (a clock ahead of ours) has lasted none yet, never a span counted the wrong way round.
TDateTime ElapsedSince(TDateTime start, TDateTime now);

} // namespace rtl
