/*
 * Converts universal date-times to local ones and remembers the last zone offset with the stretch
 * of time it holds for. Convert decodes to whole milliseconds, calls LookUpOffset when the moment
 * lies outside that stretch, then adds the offset and splits the sum into day and time of day
 * again.
 */
#include "foundation/UniversalToLocal.h"

#include "foundation/TimeUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LinearDays.h"

#include <QDateTime>

namespace {
constexpr std::int64_t UnixEpochDay = 25569; // 1970-01-01 on the platform's day scale
constexpr std::int64_t Unbounded = std::numeric_limits<std::int64_t>::max();

// Built-in division cuts towards zero; this rounds down, so one millisecond before 1970 falls on
// day -1 with 86399999 ms left, not on day 0 with a negative time.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

TUniversalToLocal::TUniversalToLocal() : zone(LocalTimeZone()) {}

rtl::TDateTime TUniversalToLocal::Convert(rtl::TDateTime universal)
{
    if (!zone.isValid())
        return universal;
    // Decoded as `UniversalToLocalTime` decodes it: to the millisecond, years 1..9999 only.
    int year, month, day, hour, minute, second, ms;
    try {
        rtl::DecodeDateTime(universal, year, month, day, hour, minute, second, ms);
    } catch (const rtl::EConvertError&) {
        return universal;
    }
    if (!QTime::isValid(hour, minute, second, ms))
        return UniversalToLocalTime(universal);
    const std::int64_t dayMs = ((hour * 60LL + minute) * 60 + second) * 1000 + ms;
    const std::int64_t epochMs = (rtl::DaysFromCivil(year, month, day) - UnixEpochDay) * rtl::MSecsPerDay + dayMs;
    // The span starts out inverted, so the first call looks the offset up.
    if (epochMs < spanStart || epochMs >= spanEnd)
        LookUpOffset(epochMs);
    const std::int64_t local = epochMs + offsetMs;
    const std::int64_t localDay = FloorDiv(local, rtl::MSecsPerDay);
    return rtl::FromLinearDays(static_cast<double>(localDay + UnixEpochDay) +
                               static_cast<double>(local - localDay * rtl::MSecsPerDay) /
                                   static_cast<double>(rtl::MSecsPerDay));
}

// A previous transition is sought strictly before its argument, hence the added millisecond: a
// moment exactly on a transition belongs to the span it opens.
void TUniversalToLocal::LookUpOffset(std::int64_t epochMs)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC);
    offsetMs = std::int64_t{zone.offsetFromUtc(at)} * 1000;
    if (!zone.hasTransitions()) {
        // Nothing tells how long the offset holds: this moment only.
        spanStart = epochMs;
        // One millisecond wide, so another moment is looked up anew.
        spanEnd = epochMs + 1;
        return;
    }
    // The latest transition at or before this moment, and the first after it.
    const QDateTime before = zone.previousTransition(at.addMSecs(1)).atUtc;
    const QDateTime after = zone.nextTransition(at).atUtc;
    spanStart = before.isValid() ? before.toMSecsSinceEpoch() : -Unbounded;
    spanEnd = after.isValid() ? after.toMSecsSinceEpoch() : Unbounded;
}
