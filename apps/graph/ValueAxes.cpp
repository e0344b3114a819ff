/*
 * Gives the value axes of a graph their ranges and ticks from the series drawn on them.
 * UpdateValueAxes first refreshes the statistics of the visible series, then computes ticks per
 * axis, widens them to a common count and hands the result back through the series. The order
 * matters, since the ticks are read from the statistics and the common count is known only once
 * every axis has its ticks.
 */
#include "apps/graph/ValueAxes.h"

#include "apps/graph/ScadaSerie.h"
#include "client/ImplScadaGroupItem.h"
#include "foundation/DefinitionsServices.h"

#include <algorithm>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::int32_t WantedTicks = 10;

// A manual axis yields an empty list, hence no ticks, and so keeps its scale in UpdateValueAxes.
std::vector<TScadaSerie*> VisibleOn(const std::vector<TScadaSerie*>& series, const TScadaAxis* axis)
{
    std::vector<TScadaSerie*> on;
    if (axis->ManualRange)
        return on;
    for (TScadaSerie* s : series)
        if (s->Visible && s->Axis == axis)
            on.push_back(s);
    return on;
}

double FactorOf(const TScadaSerie& s)
{
    if (!s.Group || !s.Definition)
        return 1;
    const double f = DefParameterFields(*s.Definition).Factor;
    // A factor of 0 is replaced by 1, as is a missing group or definition.
    return f == 0 ? 1 : f;
}

} // namespace

std::optional<std::pair<TParValue3, TParValue3>> CollectAxisMinMax(const std::vector<TScadaSerie*>& series)
{
    std::optional<std::pair<TParValue3, TParValue3>> pair;
    for (const TScadaSerie* s : series) {
        if ((s->Samples.empty() && s->PlannedValues.empty()) || !TParValue3::is_valid(&s->Minimum) ||
            !TParValue3::is_valid(&s->Maximum))
            continue;
        // The first usable series starts the pair and lends it its content type; later ones
        // replace an end only when strictly beyond it.
        if (!pair) {
            pair.emplace(s->Minimum, s->Maximum);
            continue;
        }
        if (TParValue3::as_double(&s->Minimum) < TParValue3::as_double(&pair->first))
            pair->first = s->Minimum;
        if (TParValue3::as_double(&s->Maximum) > TParValue3::as_double(&pair->second))
            pair->second = s->Maximum;
    }
    if (pair) {
        const double v = TParValue3::as_double(&pair->first);
        if (v == TParValue3::as_double(&pair->second)) {
            // Gives the axis a height for a constant value: 50 becomes 45 to 55, 3 becomes 2 to 4.
            const double margin = v == 0 ? 1 : std::max(std::fabs(v) / 10, 1.0);
            TParValue3::assign_double(&pair->first, TParValue3::KeepStamp, &pair->first, 0, v - margin);
            TParValue3::assign_double(&pair->second, TParValue3::KeepStamp, &pair->second, 0, v + margin);
        }
    }
    return pair;
}

TAxisScale ComputeAxisTicks(const std::vector<TScadaSerie*>& series, std::int32_t wanted)
{
    const auto pair = CollectAxisMinMax(series);
    if (!pair)
        return {0, -1, 1};
    const double low = TParValue3::as_double(&pair->first);
    const double high = TParValue3::as_double(&pair->second);
    // The type of the lowest value decides the kind of ticks for the whole axis. The remainder
    // keeps the index inside the table.
    const std::uint32_t code = bkv::parvalue::ContentTypeCodes[pair->first.content_type % bkv::parvalue::ContentTypeCount];
    const bool clock = (code & (bkv::parvalue::tcb_date | bkv::parvalue::tcb_time)) != 0;
    const bool duration = pair->first.content_type >= 30 && pair->first.content_type <= 33;
    if (duration)
        return TimeAxisScale(wanted, false, high, low);
    if (clock)
        return TimeAxisScale(wanted, true, high, low);
    return NiceScale(wanted, high, low);
}

void UpdateValueAxes(const std::vector<TScadaSerie*>& series, const std::vector<TScadaAxis*>& axes, double windowEnd,
                     double windowStart, double now)
{
    // Without axes the statistics are not refreshed either.
    if (axes.empty())
        return;
    for (TScadaSerie* s : series)
        if (s->Visible && s->Axis && !s->Axis->ManualRange)
            s->UpdateStatistics(FactorOf(*s), windowEnd, windowStart, now);

    std::vector<TAxisScale> ticks;
    ticks.reserve(axes.size());
    for (const TScadaAxis* axis : axes)
        ticks.push_back(ComputeAxisTicks(VisibleOn(series, axis), WantedTicks));
    std::int32_t most = 0;
    for (const TAxisScale& t : ticks)
        most = std::max(most, t.Count);
    for (TAxisScale& t : ticks) {
        if (t.Count <= 0 || t.Count >= most)
            continue;
        // The missing ticks go on both sides, the odd one on top: 0 to 10 with 6 ticks, raised to
        // 9, has step 2 and becomes -2 to 14.
        const double step = (t.Last - t.First) / std::max(t.Count - 1, 1);
        t.First -= step * ((most - t.Count) / 2);
        t.Last += step * ((most - t.Count + 1) / 2);
        t.Count = most;
    }
    for (std::size_t i = 0; i < axes.size(); ++i) {
        if (ticks[i].Count < 1)
            continue;
        const std::vector<TScadaSerie*> on = VisibleOn(series, axes[i]);
        const auto pair = CollectAxisMinMax(on);
        if (!pair)
            continue;
        // Each series writes the same scale to the shared axis, so their order does not matter.
        for (TScadaSerie* s : on)
            s->ApplyAxisScale(pair->first, pair->second, ticks[i].Count, ticks[i].Last, ticks[i].First);
    }
}
