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

// One sample's value for the figures: its value and statistics slot (its quantity's, on a variant
// line), or none for a sample that marks a gap.
struct SampleValue {
    bool Present = false;
    double Value = 0;
    std::size_t Slot = 0;
    std::int32_t Quantity = -1;
};

SampleValue ValueOfSample(const TGraphItem* line, std::size_t index)
{
    const TFastLineNullSeriesGDIPlus& series = *line->Series;
    SampleValue s;
    const double y = series.YValues[index];
    if (series.ValueColors[index] == rtl::clNone || std::isnan(y))
        return s;
    if (!line->Variant) {
        s.Present = true;
        s.Value = y;
        return s;
    }
    const auto word = static_cast<std::uint32_t>(TruncToUInt64Bits(y));
    if (TVariant32::IsNaNWord(word))
        return s;
    const double value = TVariant32::ValueOf(word);
    if (std::isnan(value))
        return s;
    s.Present = true;
    s.Value = value;
    s.Quantity = TVariant32::QuantityOf(word);
    s.Slot = static_cast<std::size_t>(s.Quantity) < line->Minimum.size() ? static_cast<std::size_t>(s.Quantity) : 0;
    return s;
}

// What the line draws from one sample up to the next, as the series draws it: the sample's value
// held, on a step line and into a gap; on a continuous line the way to the next value, straight,
// or held up to the ramp after a silence longer than the series' gap offset. The line ends at
// its last sample, so the last value holds nothing beyond it.
struct DrawnStretch {
    double Begin = 0;
    double End = 0;
    double RampFrom = 0;
    double Value = 0;
    double Next = 0;

    double ValueAt(double x) const
    {
        if (x <= RampFrom || End <= RampFrom)
            return Value;
        return Value + (Next - Value) * (std::min(x, End) - RampFrom) / (End - RampFrom);
    }
    // The stretch's length within [from, to].
    double LengthWithin(double from, double to) const { return std::max(0.0, std::min(End, to) - std::max(Begin, from)); }
    // The area under the stretch within [from, to].
    double AreaWithin(double from, double to) const
    {
        const double lo = std::max(Begin, from);
        const double hi = std::min(End, to);
        if (!(hi > lo))
            return 0;
        const double heldTo = std::clamp(RampFrom, lo, hi);
        return Value * (heldTo - lo) + (hi - heldTo) * (ValueAt(heldTo) + ValueAt(hi)) / 2;
    }
};

DrawnStretch StretchFrom(const TGraphItem* line, std::size_t index, const SampleValue& held, const SampleValue& next)
{
    const TFastLineNullSeriesGDIPlus& series = *line->Series;
    DrawnStretch stretch;
    stretch.Begin = series.XValues[index];
    stretch.End = series.XValues[index + 1];
    stretch.Value = held.Value;
    stretch.Next = held.Value;
    stretch.RampFrom = stretch.End;
    // A change of quantity is no way from one value to the other: each quantity's figures keep
    // the value of their own.
    const bool continuous = (line->DisplayParameter->Options & IntervalOption) != 0;
    if (continuous && next.Present && next.Quantity == held.Quantity) {
        stretch.Next = next.Value;
        const bool silence = series.TimeOffset > 0 && stretch.End - stretch.Begin > series.GapOffset;
        stretch.RampFrom = silence ? stretch.End - series.TimeOffset : stretch.Begin;
    }
    return stretch;
}

void TakeIn(double& low, double& high, double value)
{
    low = std::isnan(low) ? value : std::min(low, value);
    high = std::isnan(high) ? value : std::max(high, value);
}

// The minimum, maximum and time-weighted average of what the line draws within [from, to]: each
// value over the time it holds there, the value holding at the start included; a gap holds
// nothing. With nothing drawn there, the figures tell nothing.
void UpdateShownFigures(TGraphItem* line, double from, double to)
{
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    const std::size_t slotCount = line->Minimum.size();
    if (slotCount == 0)
        return;
    const auto& xs = series->XValues;
    const std::size_t count = xs.size();
    const auto first = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), from) - xs.begin());
    const auto past = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), to) - xs.begin());
    const std::size_t shown = past > first ? past - first : 0;

    std::vector<double> sum(slotCount, 0.0);
    std::vector<double> weight(slotCount, 0.0);
    SampleValue atStart;
    double startValue = 0;
    // From the sample before the period, which holds at its start, to the stretch that leaves
    // the period towards the first sample after it.
    for (std::size_t k = first > 0 ? first - 1 : 0; k + 1 < count && k < past; ++k) {
        const SampleValue held = ValueOfSample(line, k);
        if (!held.Present)
            continue;
        const DrawnStretch stretch = StretchFrom(line, k, held, ValueOfSample(line, k + 1));
        const double length = stretch.LengthWithin(from, to);
        if (!(length > 0))
            continue;
        sum[held.Slot] += stretch.AreaWithin(from, to);
        weight[held.Slot] += length;
        if (k < first) {
            atStart = held;
            startValue = stretch.ValueAt(from);
        }
    }
    if (shown == 0 && !atStart.Present) {
        if (count == 0)
            line->Average[0] = 0;
        else if (!line->Variant)
            for (auto* figures : {&line->Minimum, &line->Maximum, &line->Average})
                std::fill(figures->begin(), figures->end(), GraphNoValue());
        return;
    }

    line->QuantitySeen = -1;
    const auto seeQuantity = [&](std::int32_t q) {
        line->QuantitySeen = line->QuantitySeen == -1 ? q : (line->QuantitySeen == q ? q : -2);
    };
    if (line->Variant) {
        std::fill(line->Minimum.begin(), line->Minimum.end(), Sentinel);
        std::fill(line->Maximum.begin(), line->Maximum.end(), -Sentinel);
        const auto takeIn = [&](const SampleValue& v, double value) {
            seeQuantity(v.Quantity);
            line->Minimum[v.Slot] = std::min(line->Minimum[v.Slot], value);
            line->Maximum[v.Slot] = std::max(line->Maximum[v.Slot], value);
        };
        if (atStart.Present)
            takeIn(atStart, startValue);
        for (std::size_t i = first; i < past; ++i)
            if (const SampleValue v = ValueOfSample(line, i); v.Present)
                takeIn(v, v.Value);
        for (std::size_t i = 0; i < slotCount; ++i) {
            const auto q = static_cast<std::uint16_t>(i);
            const double low = line->Minimum[i] == Sentinel ? 0.0 : line->Minimum[i];
            const double high = line->Maximum[i] == -Sentinel ? 0.0 : line->Maximum[i];
            line->Minimum[i] = TVariant32::Make(q, low);
            line->Maximum[i] = TVariant32::Make(q, high);
            const double average = weight[i] > 0 ? sum[i] / weight[i] : 0.0;
            line->Average[i] = TVariant32::Make(q, average == Sentinel ? 0.0 : average);
        }
        return;
    }

    double low = GraphNoValue();
    double high = GraphNoValue();
    if (IsBinaryLine(line)) {
        double range[2];
        series->MinMaxYBetween(range, from, to);
        low = range[0];
        high = range[1];
        if (atStart.Present) {
            const std::int32_t bits = SaturatedInt32(atStart.Value);
            low = std::isnan(low) ? bits : double(SaturatedInt32(low) & bits);
            high = std::isnan(high) ? bits : double(SaturatedInt32(high) | bits);
        }
    } else {
        low = LineMinBetween(line, from, to);
        high = LineMaxBetween(line, from, to);
        if (atStart.Present)
            TakeIn(low, high, startValue);
        // The axis rule leaves a step line's final sample out; when it is all there is to show,
        // the figures are still its own.
        if (std::isnan(low) || std::isnan(high)) {
            low = high = GraphNoValue();
            for (std::size_t i = first; i < past; ++i)
                if (const SampleValue v = ValueOfSample(line, i); v.Present)
                    TakeIn(low, high, v.Value);
        }
    }
    line->Minimum[0] = low;
    line->Maximum[0] = high;
    std::fill(line->Average.begin(), line->Average.end(), 0.0);
    if (weight[0] > 0) {
        line->Average[0] = sum[0] / weight[0];
    } else if (shown == 1) {
        // One sample shown that holds no time within the period: its value is the average, not 0.
        if (const SampleValue v = ValueOfSample(line, first); v.Present)
            line->Average[0] = v.Value;
    }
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
    const double lineMin = GetLineMin(line);
    const double lineMax = GetLineMax(line);
    if (std::isnan(lineMin) || std::isnan(lineMax))
        return;
    // The legend's minimum, maximum and average describe the shown period, all three: samples
    // outside it (those of the period shown before a zoom, until its own data come, or the margins
    // a request asks beyond its ends) count in none of them, but for the value that holds at its
    // start. The axes keep the whole series.
    const bool bounded = PeriodEnd > PeriodStart;
    UpdateShownFigures(line, bounded ? PeriodStart : -Unbounded, bounded ? PeriodEnd : Unbounded);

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
