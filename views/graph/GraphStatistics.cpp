// Statistics of the graph's lines and the shared automatic ranges of their vertical axes.
#include "views/graph/GraphViewInfo.h"

#include "client/GraphsPerFormList.h"
#include "client/ImplScadaGroupItem.h"
#include "foundation/DecimalWords.h"
#include "foundation/IntegerConversion.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "platform/chart/ChartAxis.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

using bkv::parvalue::TParValue3;

namespace {

constexpr double Sentinel = 2147483647.0;
constexpr double LongInterval = 750.0;
constexpr double EarliestX = 0.0;
constexpr double LatestX = 60000.0;
constexpr double Unbounded = std::numeric_limits<double>::infinity();

bool IsBinaryLine(const TGraphItem* line)
{
    return line->DisplayParameter && line->DisplayParameter->TypeClass() == BinaryClass;
}

bool OnRightSide(const TGraphItem* line)
{
    return line->Series && line->Series->CustomVertAxis && line->Series->CustomVertAxis->OtherSide;
}

bool HasAutomaticRange(const TGraphItem* line)
{
    return line->Record && line->Record->AxisMinimum == 0 && line->Record->AxisMaximum == 0;
}

bool IsVisible(const TGraphItem* line)
{
    return line->Record && line->Record->Visible != 0;
}

// The highest set bit among bits 15..0 of a binary maximum; 15 when none, 14.8 for no value.
double HighestBit(double value)
{
    if (std::isnan(value))
        return 14.8;
    const std::int32_t bits = SaturatedInt32(value);
    for (int k = 15; k >= 0; --k)
        if (bits & (1 << k))
            return k;
    return 15.0;
}

double LowestBetween(TFastLineNullSeries& series, double from, double to)
{
    double range[2];
    series.MinMaxYBetween(range, from, to);
    return range[0];
}

double HighestBetween(TFastLineNullSeries& series, double from, double to)
{
    double range[2];
    series.MinMaxYBetween(range, from, to);
    return range[1];
}

// The line minimum and maximum over the samples whose time lies in [from, to]: those of the
// band's edges where the line has a band.
double LineMinBetween(TGraphItem* line, double from, double to)
{
    if (IsBinaryLine(line))
        return 0;
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    if (series->BandEdge2) {
        const double edge = LowestBetween(*series->BandEdge2, from, to);
        if (!std::isnan(edge))
            return edge;
    }
    return LowestBetween(*series, from, to);
}

double LineMaxBetween(TGraphItem* line, double from, double to)
{
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    if (!series)
        return GraphNoValue();
    if (series->BandEdge1) {
        const double edge = HighestBetween(*series->BandEdge1, from, to);
        if (!std::isnan(edge))
            return edge;
    }
    const double maximum = HighestBetween(*series, from, to);
    return IsBinaryLine(line) ? HighestBit(maximum) : maximum;
}

void SetRange(TGraphItem* line, double low, double high)
{
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    if (!series || !series->CustomVertAxis)
        return;
    series->CustomVertAxis->SetMinMax(low, high);
    if (series->BandKind == TFastLineNullSeriesGDIPlus::KindBandOwner && series->BandEdge1 && series->BandEdge2)
        for (auto* edge : {series->BandEdge1.get(), series->BandEdge2.get()})
            if (edge->CustomVertAxis)
                edge->CustomVertAxis->SetMinMax(low, high);
}

} // namespace

double TGraphViewInfo::GetLineMin(TGraphItem* line)
{
    return LineMinBetween(line, -Unbounded, Unbounded);
}

double TGraphViewInfo::GetLineMax(TGraphItem* line)
{
    return LineMaxBetween(line, -Unbounded, Unbounded);
}

void TGraphViewInfo::UpdateLineStatistics(TGraphItem* line)
{
    if (!line || !line->Series || !IsVisible(line) || !line->DisplayParameter)
        return;
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    const double lineMin = GetLineMin(line);
    const double lineMax = GetLineMax(line);
    if (std::isnan(lineMin) || std::isnan(lineMax))
        return;
    const std::size_t slotCount = line->Minimum.size();
    // The legend's minimum, maximum and average describe the shown period, all three: samples
    // outside it (those of the period shown before a zoom, until its own data come, or the margin
    // a request asks beyond its end) count in none of them. The axes keep the whole series.
    const bool bounded = PeriodEnd > PeriodStart;
    const double from = bounded ? PeriodStart : -Unbounded;
    const double to = bounded ? PeriodEnd : Unbounded;
    std::vector<int> shown;
    for (int i = 0; i < series->Count(); ++i)
        if (const double t = series->XValues[static_cast<std::size_t>(i)]; t >= from && t <= to)
            shown.push_back(i);
    const int n = static_cast<int>(shown.size());
    if (n > 0 && slotCount > 0) {
        std::vector<double> sum(slotCount, 0.0);
        std::vector<double> weight(slotCount, 0.0);
        if (line->Variant) {
            std::fill(line->Minimum.begin(), line->Minimum.end(), Sentinel);
            std::fill(line->Maximum.begin(), line->Maximum.end(), -Sentinel);
        } else if (IsBinaryLine(line)) {
            double range[2];
            series->MinMaxYBetween(range, from, to);
            line->Minimum[0] = range[0];
            line->Maximum[0] = range[1];
        } else {
            line->Minimum[0] = LineMinBetween(line, from, to);
            line->Maximum[0] = LineMaxBetween(line, from, to);
        }
        // The axis rule leaves a step line's final sample out; when it is the only one shown,
        // the figures are still its own.
        if (!line->Variant && !IsBinaryLine(line) && std::isnan(line->Minimum[0])) {
            double low = Unbounded;
            double high = -Unbounded;
            for (const int i : shown)
                if (const double y = series->YValues[static_cast<std::size_t>(i)];
                    series->ValueColors[static_cast<std::size_t>(i)] != rtl::clNone && !std::isnan(y)) {
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
            if (low <= high) {
                line->Minimum[0] = low;
                line->Maximum[0] = high;
            }
        }
        std::fill(line->Average.begin(), line->Average.end(), 0.0);
        line->QuantitySeen = -1;
        const bool interpolated = (line->DisplayParameter->Options & IntervalOption) != 0;
        // The value of a point for the sums: NaN for a gap.
        auto valueOf = [&](int k, std::size_t& slot) {
            slot = 0;
            const auto i = static_cast<std::size_t>(shown[static_cast<std::size_t>(k)]);
            if (series->ValueColors[i] == rtl::clNone)
                return std::nan("");
            const double y = series->YValues[i];
            if (!line->Variant)
                return y;
            const auto word = static_cast<std::uint32_t>(TruncToUInt64Bits(y));
            if (TVariant32::IsNaNWord(word))
                return std::nan("");
            const std::uint16_t q = TVariant32::QuantityOf(word);
            slot = q < slotCount ? q : 0;
            return TVariant32::ValueOf(word);
        };
        const auto x = [&](int k) { return series->XValues[static_cast<std::size_t>(shown[static_cast<std::size_t>(k)])]; };
        // The first and last intervals reach the period's edges only where the series' samples do:
        // a stretch of the period before the first sample or after the last holds no value, and
        // weighing it would lean the average to the sample beside it.
        const double weighedFrom = std::max(from, series->XValues.front());
        const double weighedTo = std::min(to, series->XValues.back());
        for (int i = 0; i < n; ++i) {
            if (n >= 5 && (x(i) < EarliestX || x(i) > LatestX))
                continue;
            std::size_t slot = 0;
            const double v = valueOf(i, slot);
            if (line->Variant && !std::isnan(v)) {
                const double y = series->YValues[static_cast<std::size_t>(shown[static_cast<std::size_t>(i)])];
                const std::int32_t q = TVariant32::QuantityOf(static_cast<std::uint32_t>(TruncToUInt64Bits(y)));
                line->QuantitySeen = line->QuantitySeen == -1 ? q : (line->QuantitySeen == q ? q : -2);
                line->Minimum[slot] = std::min(line->Minimum[slot], v);
                line->Maximum[slot] = std::max(line->Maximum[slot], v);
            }
            if (i == 0 || std::isnan(v))
                continue;
            double dt = i == 1 ? x(1) - weighedFrom : (i == n - 1 && n > 2) ? weighedTo - x(n - 2) : x(i) - x(i - 1);
            if (dt > LongInterval)
                dt = PeriodEnd - PeriodStart;
            if (!interpolated) {
                sum[slot] += v * dt;
            } else {
                std::size_t previousSlot = 0;
                const double p = valueOf(i - 1, previousSlot);
                if (!std::isnan(p))
                    sum[slot] += dt * std::min(v, p) + 0.5 * dt * (std::max(v, p) - std::min(v, p));
            }
            weight[slot] += dt;
        }
        if (line->Variant) {
            for (std::size_t i = 0; i < slotCount; ++i) {
                const auto q = static_cast<std::uint16_t>(i);
                const double low = line->Minimum[i] == Sentinel ? 0.0 : line->Minimum[i];
                const double high = line->Maximum[i] == -Sentinel ? 0.0 : line->Maximum[i];
                line->Minimum[i] = TVariant32::Make(q, low);
                line->Maximum[i] = TVariant32::Make(q, high);
                const double average = weight[i] > 0 ? sum[i] / weight[i] : 0.0;
                line->Average[i] = TVariant32::Make(q, average == Sentinel ? 0.0 : average);
            }
        } else if (weight[0] > 0) {
            line->Average[0] = sum[0] / weight[0];
        } else if (n == 1) {
            // One sample shown holds the whole period: its value is the average, not 0.
            std::size_t slot = 0;
            if (const double v = valueOf(0, slot); !std::isnan(v))
                line->Average[0] = v;
        }
    } else if (!line->Average.empty() && series->Count() == 0) {
        line->Average[0] = 0;
    } else if (n == 0 && !line->Variant) {
        // Samples, but none in the shown period: nothing to tell of it, rather than another's figures.
        for (auto* figures : {&line->Minimum, &line->Maximum, &line->Average})
            std::fill(figures->begin(), figures->end(), GraphNoValue());
    }

    if (line->AxisSidePending)
        SetAxisSide(line);

    const std::int64_t group = GetAxisGroup(line);
    const bool right = OnRightSide(line);
    double low = lineMin;
    double high = lineMax;
    for (int i = 0; i < LineCount(); ++i) {
        TGraphItem* other = LineAt(i);
        if (!other->Series || !IsVisible(other) || !HasAutomaticRange(other) || OnRightSide(other) != right ||
            other->Series->Count() == 0 || !other->DisplayParameter)
            continue;
        const double otherMin = GetLineMin(other);
        const double otherMax = GetLineMax(other);
        if (GetAxisGroup(other) == group) {
            if (!std::isnan(otherMin) && !std::isnan(otherMax)) {
                low = std::min(low, otherMin);
                high = std::max(high, otherMax);
            }
        } else {
            if (!std::isnan(otherMax) && high <= otherMax && otherMax < 2 * high)
                high = otherMax;
            if (!std::isnan(otherMin) && low >= otherMin && otherMin > 0.5 * low)
                low = otherMin;
        }
    }
    double labelSpan = 0;
    double rangeLow = 0;
    double rangeHigh = 0;
    const double span = high - low;
    if (span != 0) {
        rangeLow = low - span / 1000;
        rangeHigh = high + span / 1000;
        labelSpan = span;
    } else if (high > 20.0 || line->Variant) {
        labelSpan = 0;
        rangeLow = low == 0 ? -1 : 0.9 * low;
        rangeHigh = low == 0 ? 1 : 1.1 * high;
    } else if (low - 1 == low || high + 1 == high) {
        rangeLow = 0.99 * (low - 1);
        rangeHigh = (high + 1) + 0.01 * (low - 1);
        labelSpan = 0.01 * (low - 1);
    } else {
        rangeLow = low - 1;
        rangeHigh = high + 1;
        labelSpan = 2.0;
    }
    for (int i = 0; i < LineCount(); ++i) {
        TGraphItem* other = LineAt(i);
        if (!other->Series || !other->Record)
            continue;
        if (!HasAutomaticRange(other)) {
            if (other != line)
                continue;
            SetRange(other, other->Record->AxisMinimum, other->Record->AxisMaximum);
        } else if (OnRightSide(other) == right && other->DisplayParameter && GetAxisGroup(other) == group) {
            SetRange(other, rangeLow, rangeHigh);
        } else {
            continue;
        }
        SetAxisIncrement(other, labelSpan);
    }
    LegendChanged = true;
}

std::int64_t TGraphViewInfo::GetAxisGroup(TGraphItem* line)
{
    const TDefParameter* display = line->DisplayParameter;
    if (!display)
        return 0;
    if (const TDefUnit* unit = display->SystemUnit)
        return unit->FK_QuantityID != 0 ? unit->FK_QuantityID : std::int64_t(display->SystemUnitID) * 100;
    if (!line->Variant) {
        const std::uint16_t typeClass = display->TypeClass();
        if (display->Typedef < 0x1100 && (typeClass == 2 || typeClass == 15 || typeClass == 16))
            return std::int64_t(typeClass) * 100000;
        return line->QuantitySeen;
    }
    if (line->QuantitySeen != 0 || (line->Series && line->Series->Count() > 0))
        return line->QuantitySeen;
    if (line->Group && line->Group->Values) {
        const TScadaParDataItem* entry = line->Group->Values->FindItem(display->ParID);
        if (entry && entry->State == 0 && TParValue3::is_valid(&entry->Value) &&
            (entry->Value.flags & (bkv::parvalue::pvf_variant | bkv::parvalue::pvf_aux)) ==
                (bkv::parvalue::pvf_variant | bkv::parvalue::pvf_aux) &&
            entry->Value.content_type != BinaryContent && entry->Value.content_type != EnumContent)
            return entry->Value.aux;
    }
    return 0;
}

void TGraphViewInfo::SetAxisIncrement(TGraphItem* line, double span)
{
    const TDefParameter* display = line->DisplayParameter;
    if (!display || !line->Series || !line->Series->CustomVertAxis)
        return;
    double increment = 0;
    if (display->TypeClass() == BinaryClass || (span < 8.0 && (display->Typedef & 0x0E) == 0))
        increment = 1;
    else if (span >= 1 && span < 2.0)
        increment = 0.5;
    line->Series->CustomVertAxis->Increment = increment;
}

void TGraphViewInfo::SetAxisSide(TGraphItem* line)
{
    line->AxisSidePending = false;
    if (!line->Series || !line->Series->CustomVertAxis)
        return;
    for (int i = 0; i < LineCount(); ++i) {
        TGraphItem* other = LineAt(i);
        if (other != line && OnRightSide(other)) {
            if (GetAxisGroup(other) == GetAxisGroup(line))
                line->Series->CustomVertAxis->OtherSide = true;
            return;
        }
    }
    const std::int64_t group = GetAxisGroup(line);
    for (int i = 0; i < LineCount(); ++i) {
        TGraphItem* other = LineAt(i);
        if (other == line || !other->DisplayParameter)
            continue;
        const bool sameUnit = line->DisplayParameter && line->DisplayParameter->SystemUnit &&
                              other->DisplayParameter->SystemUnit == line->DisplayParameter->SystemUnit;
        if ((group != 0 && GetAxisGroup(other) == group) || sameUnit)
            return;
    }
    line->Series->CustomVertAxis->OtherSide = true;
}
