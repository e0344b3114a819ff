/*
 * Converts between local and universal time, and holds small helpers for durations, rounding,
 * month lengths and an easing curve. Local to universal goes through a cache of one local year's
 * transitions, refilled when a time falls outside that year; universal to local asks the time zone
 * object directly. The zone, its system flag and the cache are shared state under one mutex, and
 * setting a zone empties the cache. The stamp functions build on these two conversions and carry
 * the difference over in whole seconds.
 */
#include "foundation/TimeUtils.h"
#include "foundation/UniversalClock.h"

#include "platform/rtl/ClockReadings.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LinearDays.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

namespace {

// The year of local time the transitions were worked out for.
struct ZoneCache {
    // Equal bounds, as in a new cache, hold no time, so the next conversion fills it.
    double YearStart = 0;
    double YearEnd = 0;
    double DaylightStart = 0;
    double StandardStart = 0;
    // Both offsets are in days and are added to local time to give universal time: one hour east
    // of Greenwich is -1/24.
    double StandardOffset = 0;
    double DaylightOffset = 0;
    bool HasZone = false;
};

// Guards localZone, localZoneIsSystem and cache. It is not recursive, so code holding it must not
// call a function here that takes it.
std::mutex zoneGuard;
QTimeZone localZone = QTimeZone::systemTimeZone();
// Asked at each reading of the present: the system's zone is looked up only when the zone is set.
bool localZoneIsSystem = true;
ZoneCache cache;

rtl::TDateTime FromUtc(const QDateTime& utc, int offsetSeconds)
{
    // The offset is added to the UTC reading itself, so the date and time read back are the local
    // clock's, with no further zone conversion.
    const QDateTime shifted = utc.toUTC().addSecs(offsetSeconds);
    return rtl::FromDateAndTime(shifted.date(), shifted.time());
}

// The caller must hold zoneGuard.
void FillCache(int year)
{
    cache = ZoneCache();
    cache.YearStart = rtl::EncodeDate(year, 1, 1);
    cache.YearEnd = year < 9999 ? rtl::EncodeDate(year + 1, 1, 1) : cache.YearStart + 366;
    if (!localZone.isValid())
        return;
    cache.HasZone = true;
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    const int standard = localZone.standardTimeOffset(from);
    cache.StandardOffset = cache.DaylightOffset = -standard / 86400.0;
    // Starts as one period over the whole year with equal offsets, so a zone without transitions
    // gets the same result on either side of the daylight test.
    cache.DaylightStart = cache.YearStart;
    cache.StandardStart = cache.YearEnd;
    if (!localZone.hasTransitions())
        return;
    // A transition happens at a moment of the local time in force before it.
    auto localMoment = [](const QTimeZone::OffsetData& t) {
        // The offset is taken one second before the change: a zone at +1 h that moves to +2 h at
        // 01:00 universal changes at 02:00 local.
        return FromUtc(t.atUtc, localZone.offsetFromUtc(t.atUtc.addSecs(-1)));
    };
    bool daylightFound = false, standardFound = false;
    for (const QTimeZone::OffsetData& t : localZone.transitions(from, to)) {
        // The first change of each kind in the year counts; later ones are passed over.
        if (t.daylightTimeOffset > 0 && !daylightFound) {
            daylightFound = true;
            cache.DaylightStart = localMoment(t);
            cache.DaylightOffset = -t.offsetFromUtc / 86400.0;
        } else if (t.daylightTimeOffset == 0 && !standardFound) {
            standardFound = true;
            cache.StandardStart = localMoment(t);
        }
    }
    // Without a change to daylight time the whole year uses the standard offset, so a
    // StandardStart found above is put back to the year's end.
    if (!daylightFound) {
        cache.DaylightStart = cache.YearStart;
        cache.StandardStart = cache.YearEnd;
        cache.DaylightOffset = cache.StandardOffset;
    } else if (!standardFound) {
        cache.StandardStart = cache.YearEnd;
    }
}

} // namespace

void SetLocalTimeZone(const QTimeZone& zone)
{
    std::lock_guard lock(zoneGuard);
    localZone = zone;
    localZoneIsSystem = zone == QTimeZone::systemTimeZone();
    // The old transitions belong to the previous zone and must not serve the next conversion.
    cache = ZoneCache();
}

void UseSystemTimeZone()
{
    SetLocalTimeZone(QTimeZone::systemTimeZone());
}

rtl::TDateTime LocalToUniversalTime(rtl::TDateTime t)
{
    std::lock_guard lock(zoneGuard);
    // Written as a negation so that a NaN also counts as outside the cached year.
    if (!(t >= cache.YearStart && t < cache.YearEnd)) {
        int year, month, day;
        try {
            rtl::DecodeDate(t, year, month, day);
        } catch (const rtl::EConvertError&) {
            // A time with no calendar date is returned unchanged, and the cache stays as it was.
            return t;
        }
        FillCache(year);
    }
    if (!cache.HasZone)
        return t;
    // If daylight time starts later in the year than standard time, as in the south, it spans the
    // new year, and the test becomes "after its start or before its end".
    const bool northern = cache.DaylightStart <= cache.StandardStart;
    const bool daylight = northern ? (cache.DaylightStart <= t && t < cache.StandardStart)
                                   : (t >= cache.DaylightStart || t < cache.StandardStart);
    return rtl::FromLinearDays(rtl::ToLinearDays(t) + (daylight ? cache.DaylightOffset : cache.StandardOffset));
}

QTimeZone LocalTimeZone()
{
    std::lock_guard lock(zoneGuard);
    return localZone;
}

rtl::TDateTime UniversalToLocalTime(rtl::TDateTime t)
{
    // Works on a copy of the zone, so the mutex is not held during the conversion.
    const QTimeZone zone = LocalTimeZone();
    QDate date;
    QTime time;
    if (!zone.isValid() || !rtl::ToDateAndTime(t, date, time))
        return t;
    const QDateTime local = QDateTime(date, time, Qt::UTC).toTimeZone(zone);
    return rtl::FromDateAndTime(local.date(), local.time());
}

// The local clock cannot tell the present during the hour it repeats; the universal one can. The
// system's universal clock matches the local one only in the system's own zone: with a zone set
// apart from it (tests), the local clock is read through that zone, as every conversion is.
rtl::TDateTime NowUniversal()
{
    const std::optional<rtl::TDateTime> universal = rtl::UniversalNow();
    bool systemZone = false;
    {
        // The lock ends with this block, because LocalToUniversalTime below takes the same mutex.
        std::lock_guard lock(zoneGuard);
        systemZone = localZoneIsSystem;
    }
    if (universal && (rtl::ClockSet() || systemZone))
        return *universal;
    return LocalToUniversalTime(rtl::Now());
}

void SetUniversalClock(rtl::Clock universal)
{
    if (!universal) {
        rtl::SetClock({});
        return;
    }
    // Both clocks come from the one source, and the local reading is converted at each call, so it
    // follows a zone set later.
    rtl::SetClock([universal] { return UniversalToLocalTime(universal()); }, universal);
}

namespace {

constexpr double OffsetSecondsPerDay = 86400;

ParStamp ShiftedStamp(ParStamp stamp, std::int64_t seconds)
{
    // The sum is made in 64 bits and clamped, so stamp 100 shifted by -3600 gives 0 instead of
    // wrapping round.
    return static_cast<ParStamp>(std::clamp<std::int64_t>(std::int64_t{stamp} + seconds, 0,
                                                           std::numeric_limits<ParStamp>::max()));
}

} // namespace

ParStamp LocalStampOf(ParStamp universal)
{
    const rtl::TDateTime t = Seconds2000ToDateTime(universal);
    // The difference is a fraction of a day; rounding to whole seconds removes the floating-point
    // error.
    return ShiftedStamp(universal, std::llround((UniversalToLocalTime(t) - t) * OffsetSecondsPerDay));
}

// When clocks go back from +2 h to +1 h at 03:00, local 02:30 occurs at 00:30 and 01:30 universal.
// With the previous sample at 00:45 the result is 01:30, with it at 00:10 it is 00:30.
ParStamp UniversalStampAfter(ParStamp local, ParStamp previous)
{
    const rtl::TDateTime t = Seconds2000ToDateTime(local);
    // The reading with the offset in force `days` away from the time.
    const auto reading = [&](double days) {
        return ShiftedStamp(local, std::llround((LocalToUniversalTime(t + days) - (t + days)) * OffsetSecondsPerDay));
    };
    const ParStamp own = reading(0);
    const ParStamp before = reading(-1);
    const ParStamp after = reading(1);
    // The same result from the offsets a day either side is taken to mean no change is near.
    if (before == after)
        return own;
    // Near a change of offset: of the readings at which the clock shows the time, the first
    // that is not before the previous sample.
    std::optional<ParStamp> first;
    std::optional<ParStamp> next;
    for (const ParStamp candidate : {before, own, after}) {
        // Drops a reading at which the local clock would show another time. A local time skipped
        // when clocks go forward matches none, and own is returned.
        if (LocalStampOf(candidate) != local)
            continue;
        if (!first || candidate < *first)
            first = candidate;
        if (candidate >= previous && (!next || candidate < *next))
            next = candidate;
    }
    // If both matching readings lie before the previous sample, the earlier one is used.
    return next ? *next : first ? *first : own;
}

rtl::TDateTime TransitionDate(const TSystemTime& rule, int year)
{
    const rtl::TDateTime time = rtl::EncodeTime(rule.wHour, rule.wMinute, rule.wSecond, rule.wMilliseconds);
    // A rule with a year names one exact date, and the year argument is not used.
    if (rule.wYear != 0)
        return rtl::EncodeDate(rule.wYear, rule.wMonth, rule.wDay) + time;
    const int firstWeekday = rtl::DayOfWeek(rtl::EncodeDate(year, rule.wMonth, 1));
    // DayOfWeek counts Sunday as 1 and the rule counts it as 0, hence 8 instead of 7. In a month
    // starting on a Tuesday (3), the first Sunday is 1 + (0 - 3 + 8) % 7 = 6.
    const int first = 1 + ((rule.wDayOfWeek - firstWeekday + 8) % 7);
    int day = first + 7 * (rule.wDay - 1);
    // Week 5 means the last such weekday: with the first on the 6th, 6 + 28 = 34 is past a 31-day
    // month and becomes 27.
    if (day > rtl::MonthDays(year, rule.wMonth))
        day -= 7;
    return rtl::EncodeDate(year, rule.wMonth, day) + time;
}

QString FormatDuration(double d)
{
    // The format is chosen on the value as it is shown (to the millisecond): a hair under an
    // hour shows as a whole hour, not as "00:00".
    d = std::round(d * rtl::MSecsPerDay) / rtl::MSecsPerDay;
    if (d < 1) {
        const double hours = d * 24;
        // 45 seconds show as "0:45", 12 minutes as "12:00" and 18 hours as "18:00:00".
        const char* format = hours >= 1 ? "hh:nn:ss" : hours * 60 < 1 ? "n:ss" : "nn:ss";
        return rtl::FormatDateTime(QString::fromLatin1(format), d);
    }
    // Whole days are cut off in front and the format shows the rest: 1.5 gives "1d 12:00:00".
    return QString::number(static_cast<std::int64_t>(d)) + "d " + rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), d);
}

std::int64_t RoundHalfAway(double x)
{
    if (std::isnan(x))
        return 0;
    double whole = std::trunc(x);
    // Compares the cut-off part instead of adding 0.5, which could itself round up just below a
    // half. 2.5 gives 3 and -2.5 gives -3.
    if (std::fabs(x - whole) >= 0.5)
        whole += x >= 0 ? 1 : -1;
    // As a double this limit is 2^63, one above the largest result, so it must be caught before
    // the cast.
    if (whole >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (whole <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

std::int32_t DaysInMonthOf(int year, int month)
{
    const rtl::TDateTime first = rtl::EncodeDate(year, month, 1);
    // December takes the next year's January, as there is no month 13.
    const rtl::TDateTime next = month == 12 ? rtl::EncodeDate(year + 1, 1, 1) : rtl::EncodeDate(year, month + 1, 1);
    return static_cast<std::int32_t>(next - first);
}

std::unique_ptr<EaseCurve> NewEaseCurve(double steepness, double offset)
{
    auto curve = std::make_unique<EaseCurve>();
    curve->Offset = offset;
    curve->Steepness = steepness;
    return curve;
}

bool EaseStep(EaseCurve* c)
{
    if (!c)
        return true;
    double v = 1.0 / (c->Offset * std::exp(-c->Steepness * c->Step) + 1.0);
    // Adds 0.001, so the curve, which only approaches 1, gets there: the step ends once the raw
    // value is about 0.999, and Value may finish slightly above 1.
    v = (100.0 * v + 0.1) / 100.0;
    c->Value = v;
    ++c->Step;
    return std::trunc(v) == 1.0;
}

const ExeVersionInfo& GetExeVersionInfo()
{
    static const ExeVersionInfo info{ZUR_VERSION_BUILD, ZUR_VERSION_MAJOR, ZUR_VERSION_MINOR, ZUR_VERSION_RELEASE, 0};
    return info;
}
