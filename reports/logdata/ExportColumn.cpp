/*
 * Turns the series of one reply into the points of one table column. EvaluateSum and
 * EvaluateSeries each look up their own sources through SeriesIn, pass over those without a series
 * and hand the result to Take, which replaces the column's points. ClearAfter works on the points
 * that are there, so it belongs after the evaluation.
 */
#include "reports/logdata/ExportColumn.h"

#include "foundation/TimeUtils.h"

#include <limits>
#include <utility>

namespace {

bool UsedBy(const std::vector<ColumnSource>& sources, std::int32_t terminal, std::int32_t groupDefId,
            std::int32_t instance, std::uint32_t parId)
{
    for (const ColumnSource& s : sources)
        if (s.Terminal == terminal && s.GroupDefId == groupDefId && s.Instance == instance &&
            s.ParId == static_cast<std::int32_t>(parId))
            return true;
    return false;
}

} // namespace

const TimeSeries* ColumnSource::SeriesIn(const GraphReplyData& reply) const
{
    if (ItemIndex < 0 || static_cast<std::size_t>(ItemIndex) >= reply.ItemSeries.size())
        return nullptr;
    const std::vector<TimeSeries>& item = reply.ItemSeries[static_cast<std::size_t>(ItemIndex)];
    if (ParameterPosition < 0 || static_cast<std::size_t>(ParameterPosition) >= item.size())
        return nullptr;
    // The pointer leads into the reply, so it holds only while the reply lives and its vectors are
    // not changed.
    return &item[static_cast<std::size_t>(ParameterPosition)];
}

QString ExportColumn::KeyText() const
{
    return QStringLiteral("[(%1, %2, %3), %4]").arg(Key.Terminal).arg(Key.GroupDefId).arg(Key.Instance).arg(Key.ParId);
}

bool ExportColumn::Uses(std::int32_t terminal, std::int32_t groupDefId, std::int32_t instance,
                        std::uint32_t parId) const
{
    return UsedBy(SumSources, terminal, groupDefId, instance, parId) ||
           UsedBy(SeriesSources, terminal, groupDefId, instance, parId);
}

void ExportColumn::ClearAfter(ParStamp present)
{
    // The local clock reads the hour twice when summer time ends: the moments run on.
    ParStamp moment = 0;
    for (std::size_t r = 0; r < Stamps.size() && r < Values.size(); ++r) {
        moment = UniversalStampAfter(Stamps[r], moment);
        // Only the value becomes NaN; the stamp stays, so the column keeps its rows. A point
        // exactly at the present moment is kept.
        if (moment > present)
            Values[r] = std::numeric_limits<double>::quiet_NaN();
    }
}

void ExportColumn::Take(TimeSeries series)
{
    Stamps = std::move(series.Stamps);
    Values = std::move(series.Values);
}

bool ExportColumn::EvaluateSum(const GraphReplyData& reply)
{
    double totalWeight = 0;
    double presentWeight = 0;
    std::vector<std::pair<const ColumnSource*, const TimeSeries*>> present;
    for (const ColumnSource& source : SumSources) {
        totalWeight += source.Factor;
        if (const TimeSeries* series = source.SeriesIn(reply)) {
            presentWeight += source.Factor;
            present.emplace_back(&source, series);
        }
    }
    if (present.empty())
        return false;
    // Weights that form an average are renormalised over the sources present; plain sums not.
    double scale = 1.0;
    // Factors 0.25, 0.25 and 0.5 with the last source absent give a scale of 1 / 0.5 = 2, so the
    // other two count 0.5 each. Factors 1 and 1 add up to 2, so a missing source is simply left
    // out. The test for zero guards the division.
    if (present.size() < SumSources.size() && presentWeight != 0 && AlmostEqual(totalWeight, 1.0, 1e-6))
        scale = totalWeight / presentWeight;
    TimeSeries sum = ScaleSeries(*present.front().second, scale * present.front().first->Factor);
    // The sum so far goes in with weight 1.0 because its parts are already weighted.
    for (std::size_t i = 1; i < present.size(); ++i)
        sum = AddWeightedSeries(sum, 1.0, *present[i].second, scale * present[i].first->Factor);
    // The on-time is taken from the finished sum, not from each source.
    if (OnTime)
        sum = DailyOnTime(std::move(sum));
    Take(std::move(sum));
    return true;
}

bool ExportColumn::EvaluateSeries(const GraphReplyData& reply)
{
    bool any = false;
    TimeSeries total;
    for (const ColumnSource& source : SeriesSources) {
        const TimeSeries* series = source.SeriesIn(reply);
        if (!series)
            continue;
        // The factor is applied here, so the running sums are added with weight 1.0 below.
        TimeSeries running = DailyRunningSum(*series, source.Factor, 0.0, true);
        total = any ? AddWeightedSeries(total, 1.0, running, 1.0) : std::move(running);
        any = true;
    }
    if (any)
        Take(std::move(total));
    return any;
}
