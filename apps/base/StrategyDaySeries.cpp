#include "apps/base/StrategyDaySeries.h"

#include "apps/base/ScadaAppBase.h"

#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyPoint.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint16_t PlannedFromProtocol = 140;
constexpr std::uint32_t StrategyGroupDef = 258;
constexpr std::uint32_t UserStrategyGroupDef = 762;
constexpr int DayMinutes = 1440;

struct TPlannedPoint {
    int Minute = 0;
    TParValue3 Value{};
};

bool HoldsDay(const TStrategyPoint& p, int day)
{
    if (p.DayFrom <= p.DayTo)
        return p.DayFrom <= day && day <= p.DayTo;
    return day >= p.DayFrom || day <= p.DayTo; // a range across the end of the week
}

// Today's points in the order of their minute of day: a week strategy's only where their days
// hold today (Sunday 0).
std::vector<TPlannedPoint> TodaysPoints(const TStrategy& strategy, int weekday)
{
    std::vector<TPlannedPoint> points;
    for (int i = 0; i < strategy.GetPointCount(); ++i) {
        const TStrategyPoint& p = *strategy.GetPoint(i);
        if (strategy.Type == TStrategy::Week && !HoldsDay(p, weekday))
            continue;
        points.push_back({SwitchMinuteOfDay(p.Minutes), p.Value});
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const TPlannedPoint& a, const TPlannedPoint& b) { return a.Minute < b.Minute; });
    return points;
}

TScadaGroupImpl* StrategyOf(TVuskClient& session, const TImplScadaGroupItem& group, const TDefParameter& definition,
                            std::uint16_t instance)
{
    if (!session.ParametersClient)
        return nullptr;
    if (definition.RefGroupDefID == static_cast<std::int32_t>(StrategyGroupDef))
        return session.ParametersClient->FindGroupImpl(group.Terminal, StrategyGroupDef, instance);
    if (definition.RefGroupDefID == static_cast<std::int32_t>(UserStrategyGroupDef))
        return session.ParametersClient->FindGroupImpl(group.Terminal, UserStrategyGroupDef, instance);
    return nullptr;
}

// The moments (universal time) after `from` and before `to` at which the local clock is put
// forward or back.
std::vector<rtl::TDateTime> ClockChanges(rtl::TDateTime from, rtl::TDateTime to)
{
    std::vector<rtl::TDateTime> changes;
    const QTimeZone zone = LocalTimeZone();
    QDate fromDate, toDate;
    QTime fromTime, toTime;
    if (!zone.isValid() || !rtl::ToDateAndTime(from, fromDate, fromTime) || !rtl::ToDateAndTime(to, toDate, toTime))
        return changes;
    for (const QTimeZone::OffsetData& change :
         zone.transitions(QDateTime(fromDate, fromTime, Qt::UTC), QDateTime(toDate, toTime, Qt::UTC))) {
        const QDateTime at = change.atUtc.toUTC();
        const rtl::TDateTime moment = rtl::FromDateAndTime(at.date(), at.time());
        if (moment > from && moment < to)
            changes.push_back(moment);
    }
    return changes;
}

} // namespace

bool TScadaAppBaseTR::BuildStrategyDaySeries(TVuskClient* session, TImplScadaGroupItem* group,
                                             std::vector<TParValue3>& values, std::int32_t,
                                             const TDefParameter* definition, rtl::TDateTime now)
{
    if (!session || !group || !definition || session->GetServerInfo().ProtocolVersion < PlannedFromProtocol)
        return false;
    const TParValue3 reference = group->GetParValue(definition->ParID);
    if (!TParValue3::is_valid(&reference) || !definition->IsStrategyParameter())
        return false;
    const auto instance = static_cast<std::uint16_t>(static_cast<std::int64_t>(TParValue3::as_double(&reference)));
    TScadaGroupImpl* implementation = StrategyOf(*session, *group, *definition, instance);
    if (!implementation)
        return false;
    TZuzudEdirStrategy* strategyImpl = dynamic_cast<TZuzudEdirStrategy*>(implementation);
    if (auto* user = dynamic_cast<TZuzudEdirStrategyUser*>(implementation))
        strategyImpl = FindStrategyImpl(*user);
    if (!strategyImpl)
        return false;
    strategyImpl->MetaGroup = group;
    const std::unique_ptr<TStrategy> strategy =
        TZuzudEdirStrategy::CreateStrategy(strategyImpl, implementation, definition);
    if (!strategy || strategy->GetPointCount() < 1 ||
        (strategy->Type != TStrategy::OneDay && strategy->Type != TStrategy::Week))
        return false;

    AppendStrategyDay(*strategy, now, DefParameterFields(*definition).Factor, values);
    return RunsStraightBetweenPoints(*strategy);
}

bool RunsStraightBetweenPoints(const TStrategy& strategy)
{
    return strategy.ValueMode == 0;
}

void AppendStrategyDay(const TStrategy& strategy, rtl::TDateTime now, double factor, std::vector<TParValue3>& values)
{
    // The controller runs the strategy by its local clock: the minute of the day that clock reads.
    const rtl::TDateTime local = UniversalToLocalTime(now);
    const double today = std::floor(local);
    const int m0 = static_cast<int>((local - today) * DayMinutes + 1e-7);
    const int weekday = rtl::DayOfWeek(today) - 1;
    const std::vector<TPlannedPoint> points = TodaysPoints(strategy, weekday);
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return;
    const auto minuteOf = [&](int k) { return points[static_cast<std::size_t>(k % n)].Minute + (k == n ? DayMinutes : 0); };
    // The first point at or after the local minute m (n: tomorrow's first).
    const auto pointFrom = [&](int m) {
        int k = 0;
        while (k <= n && minuteOf(k) < m)
            ++k;
        return k;
    };
    // The local minute m of today, `offset` (days) ahead of universal time, stamped in universal
    // time, rounded to the nearest second: a minute's fraction of a day is not exact in binary.
    const auto stamp = [today](double m, double offset) {
        return DateTimeToSeconds2000(today + m / DayMinutes - offset + 0.5 / 86400);
    };
    const auto minuteAt = [today](rtl::TDateTime localTime) {
        return static_cast<int>(std::lround((localTime - today) * DayMinutes));
    };

    // On a straight line the values between the points (the one at now, those under the pointer)
    // are no whole degrees even where the points are: numbers then go as doubles, of one type to
    // interpolate between.
    const bool straight = RunsStraightBetweenPoints(strategy);
    const auto asDouble = [straight](const TParValue3& like, ParStamp at, double x, TParValue3& out) {
        const unsigned type = TParValue3::type_of(&like);
        if (!straight || !bkv::parvalue::ContentTypeIsNumeric(type) || bkv::parvalue::ContentTypeIsVariantCoded(type))
            return false;
        TParValue3::create_numeric(bkv::parvalue::pvst_double, bkv::parvalue::QuantityOf(&like), at, &out, 1.0, x);
        return true;
    };
    // The value up to the local minute m (m ≤ 1440) between the point before it and the first at
    // or after it: on the line between them, or the one before held (a step holds it until the
    // point; on the point itself the point's value follows at the same stamp).
    const auto addLine = [&](int m, ParStamp at) {
        const int k = pointFrom(m);
        const TPlannedPoint& before = points[static_cast<std::size_t>(k == 0 ? n - 1 : k - 1)];
        const TPlannedPoint& next = points[static_cast<std::size_t>(k % n)];
        const double a = TParValue3::as_double(&before.Value);
        const double b = TParValue3::as_double(&next.Value);
        const int d = (minuteOf(k) - before.Minute + DayMinutes) % DayMinutes;
        const int d0 = (m - before.Minute + DayMinutes) % DayMinutes;
        const double r = straight && d > 0 ? double(d0) / d : 0.0;
        TParValue3 v{};
        if (!asDouble(next.Value, at, a + r * (b - a), v))
            TParValue3::assign_double(&next.Value, at, &v, factor, a + r * (b - a));
        values.push_back(v);
    };
    const auto addPoint = [&](int k, ParStamp at) {
        const TParValue3& point = points[static_cast<std::size_t>(k % n)].Value;
        TParValue3 v{};
        if (!asDouble(point, at, TParValue3::as_double(&point), v))
            TParValue3::with_stamp(&point, at, &v);
        values.push_back(v);
    };

    values.reserve(values.size() + static_cast<std::size_t>(n) + 1);
    int k = pointFrom(m0);
    if (k > n)
        return;
    double offset = local - now;
    if (m0 != points[static_cast<std::size_t>(k == 0 ? n - 1 : k - 1)].Minute)
        addLine(m0, stamp(m0, offset));
    // Where the clock is put forward or back today, the controller leaves the line at the minute
    // the clock leaves and takes it up at the minute the clock then reads, both at that moment:
    // the hour skipped is never run, the hour repeated is run twice.
    const rtl::TDateTime midnight = LocalToUniversalTime(today + 1);
    for (const rtl::TDateTime change : ClockChanges(now, midnight)) {
        const int left = minuteAt(change + offset);
        for (; k <= n && minuteOf(k) < left; ++k)
            addPoint(k, stamp(minuteOf(k), offset));
        const ParStamp at = stamp(left, offset);
        addLine(left, at);
        offset = UniversalToLocalTime(change) - change;
        const int taken = minuteAt(change + offset);
        addLine(taken, at);
        k = pointFrom(taken);
    }
    for (; k <= n; ++k) {
        addPoint(k, stamp(std::min(minuteOf(k), DayMinutes), offset));
        if (k == n - 1 && minuteOf(k) == DayMinutes)
            break;
    }
}
