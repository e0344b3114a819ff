#include "platform/rtl/DateTime.h"

#include "platform/rtl/ClockReadings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LinearDays.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace rtl {

namespace {

constexpr std::int64_t MinDay = DaysFromCivil(1, 1, 1);
constexpr std::int64_t MaxDay = DaysFromCivil(9999, 12, 31);

struct SplitValue {
    std::int64_t day;
    std::int64_t msOfDay;
};

// Rounds to the millisecond first, so 23:59:59.9996 belongs to the next day.
SplitValue Split(TDateTime value)
{
    if (!std::isfinite(value) || value < MinDay - 1 || value > MaxDay + 1)
        throw EConvertError("Invalid argument to date decode");
    const std::int64_t total = std::llround(value * static_cast<double>(MSecsPerDay));
    const std::int64_t day = total / MSecsPerDay;
    const std::int64_t ms = total < 0 ? -total % MSecsPerDay : total % MSecsPerDay;
    if (day < MinDay || day > MaxDay)
        throw EConvertError("Invalid argument to date decode");
    return {day, ms};
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    const std::int64_t z = days + 693899;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

std::mutex clockGuard;
Clock clockOverride;
Clock universalOverride;

} // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int MonthDays(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > MonthDays(year, month))
        return false;
    result = static_cast<double>(DaysFromCivil(year, month, day));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("Invalid argument to date encode");
    return result;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return false;
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    result = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, result))
        throw EConvertError("Invalid argument to time encode");
    return result;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    CivilFromDays(Split(value).day, year, month, day);
}

TDateTime IncMonth(TDateTime value, int months)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    const int total = year * 12 + (month - 1) + months;
    year = total / 12;
    month = total % 12 + 1;
    day = std::min(day, MonthDays(year, month));
    const TDateTime date = EncodeDate(year, month, day);
    const double time = std::abs(value - std::trunc(value));
    return date >= 0 ? date + time : date - time;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond)
{
    std::int64_t ms = Split(value).msOfDay;
    millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    second = static_cast<int>(ms % 60);
    ms /= 60;
    minute = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond)
{
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, millisecond);
}

int DayOfWeek(TDateTime value)
{
    const std::int64_t day = Split(value).day;
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
}

double ToLinearDays(TDateTime value)
{
    const double day = std::trunc(value);
    return value >= 0 ? value : day + (day - value);
}

TDateTime FromLinearDays(double days)
{
    const double day = std::floor(days);
    return day >= 0 ? days : day - (days - day);
}

TDateTime RoundToMillisecond(TDateTime value)
{
    constexpr double Countable = 9.0e15; // whole numbers of milliseconds stay exact below 2^53
    const double ms = std::round(ToLinearDays(value) * static_cast<double>(MSecsPerDay));
    if (!(std::abs(ms) < Countable))
        return value;
    return FromLinearDays(ms / static_cast<double>(MSecsPerDay));
}

TDateTime FromDateAndTime(const QDate& date, const QTime& time)
{
    const auto day = static_cast<double>(DaysFromCivil(date.year(), date.month(), date.day()));
    const double timeOfDay = static_cast<double>(time.msecsSinceStartOfDay()) / static_cast<double>(MSecsPerDay);
    return day >= 0 ? day + timeOfDay : day - timeOfDay;
}

bool ToDateAndTime(TDateTime value, QDate& date, QTime& time)
{
    int y, m, d, h, n, s, ms;
    try {
        DecodeDateTime(value, y, m, d, h, n, s, ms);
    } catch (const EConvertError&) {
        return false;
    }
    date = QDate(y, m, d);
    time = QTime(h, n, s, ms);
    return true;
}

void SetClock(Clock clock)
{
    SetClock(std::move(clock), {});
}

void SetClock(Clock local, Clock universal)
{
    std::lock_guard lock(clockGuard);
    clockOverride = std::move(local);
    universalOverride = clockOverride ? std::move(universal) : Clock();
}

std::optional<TDateTime> UniversalNow()
{
    Clock local;
    Clock universal;
    {
        std::lock_guard lock(clockGuard);
        local = clockOverride;
        universal = universalOverride;
    }
    if (universal)
        return universal();
    if (local)
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return FromDateAndTime(now.date(), now.time());
}

bool ClockSet()
{
    std::lock_guard lock(clockGuard);
    return static_cast<bool>(clockOverride);
}

TDateTime Now()
{
    Clock clock;
    {
        std::lock_guard lock(clockGuard);
        clock = clockOverride;
    }
    if (clock)
        return clock();
    const QDateTime now = QDateTime::currentDateTime();
    return FromDateAndTime(now.date(), now.time());
}

TDateTime Date()
{
    return std::floor(Now());
}

TDateTime Time()
{
    const TDateTime now = Now();
    return now - std::floor(now);
}

TDateTime ElapsedSince(TDateTime start, TDateTime now)
{
    return std::max(now - start, 0.0);
}

} // namespace rtl
