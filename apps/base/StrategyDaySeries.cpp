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
    const double today = std::floor(now);
    const int m0 = static_cast<int>((now - today) * DayMinutes + 1e-7);
    const int weekday = rtl::DayOfWeek(today) - 1;
    const std::vector<TPlannedPoint> points = TodaysPoints(strategy, weekday);
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return;
    // Each minute is converted on its own, so a daylight-saving change today moves the stamps after it.
    // Rounded to the nearest second: a minute's fraction of a day is not exact in binary.
    const auto stamp = [today](int minute) {
        return DateTimeToSeconds2000(LocalToUniversalTime(today + minute / double(DayMinutes)) + 0.5 / 86400);
    };
    const auto minuteOf = [&](int k) { return points[static_cast<std::size_t>(k % n)].Minute + (k == n ? DayMinutes : 0); };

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

    values.reserve(values.size() + static_cast<std::size_t>(n) + 1);
    int k = 0;
    while (k <= n && minuteOf(k) < m0)
        ++k;
    if (k > n)
        return;
    const TPlannedPoint& before = points[static_cast<std::size_t>(k == 0 ? n - 1 : k - 1)];
    const TPlannedPoint& first = points[static_cast<std::size_t>(k % n)];
    if (m0 != before.Minute) {
        const double a = TParValue3::as_double(&before.Value);
        const double b = TParValue3::as_double(&first.Value);
        const int d = (minuteOf(k) - before.Minute + DayMinutes) % DayMinutes;
        const int d0 = (m0 - before.Minute + DayMinutes) % DayMinutes;
        // A step holds the value before until the point; on the point itself the point's value
        // follows at the same stamp.
        const double r = straight && d > 0 ? double(d0) / d : 0.0;
        TParValue3 v{};
        if (!asDouble(first.Value, stamp(m0), a + r * (b - a), v))
            TParValue3::assign_double(&first.Value, stamp(m0), &v, factor, a + r * (b - a));
        values.push_back(v);
    }
    for (; k <= n; ++k) {
        const int minute = std::min(minuteOf(k), DayMinutes);
        const TParValue3& point = points[static_cast<std::size_t>(k % n)].Value;
        TParValue3 v{};
        if (!asDouble(point, stamp(minute), TParValue3::as_double(&point), v))
            TParValue3::with_stamp(&point, stamp(minute), &v);
        values.push_back(v);
        if (k == n - 1 && minuteOf(k) == DayMinutes)
            break;
    }
}
