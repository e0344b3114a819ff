/*
 * Merges logged samples and bands into a series, derives its statistics over a time window and
 * writes ranges and tick scales to its axis. Data enters through MergeAnswer, which keeps it in
 * time order; UpdateStatistics relies on that order, measures the sample spacing, walks the window
 * and leaves a data range on the axis. ApplyAxisScale then puts the range and ticks shared by the
 * series of one axis in its place. BindDefinition has to come before the statistics, because it
 * sets the limits they are cut to. An axis with ManualRange set is left alone by all three methods
 * that compute or set a range.
 */
#include "apps/graph/ScadaSerie.h"

#include "apps/base/AppLookups.h"
#include "apps/base/ScadaAppBase.h"
#include "foundation/AxisSteps.h"
#include "foundation/InterpolationTable.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::int32_t GroupReferenceClass = 13;
// Element counts that MergeAnswer checks before it lets the arrays grow.
constexpr std::size_t MaxSamples = 268435455;
constexpr std::size_t MaxBands = 134217727;
// In seconds, like the stamps. It is both the ceiling for the measured spacing and the value for
// fewer than two samples, and equals the 2.0 / 1440 days SampleSpacing starts with.
constexpr std::uint32_t DefaultSpacing = 120;
// Samples closer than this are treated as steps, never as ramps.
constexpr std::uint32_t SpacingFloor = 17;

bool StampBefore(const TParValue3& a, const TParValue3& b) { return a.stamp < b.stamp; }

// The quantity a value carries, for the check that all samples share one.
std::uint16_t QuantityOf(const TParValue3& v)
{
    // Binary and enum values report 0 even with the flag set, so their aux field is not taken for
    // a quantity.
    const bool typed = v.content_type == bkv::parvalue::pvst_binary || v.content_type == bkv::parvalue::pvst_enum;
    return (v.flags & bkv::parvalue::pvf_aux) != 0 && !typed ? v.aux : 0;
}

} // namespace

TScadaSerie::TScadaSerie(TScadaAppBaseTR* app, std::int32_t id, std::int32_t terminalID, std::int32_t groupDefID,
                         std::int32_t instance, std::int32_t parID, std::uint32_t color, bool drawOption,
                         bool showGroupCaption, TScadaAxis* axis)
    : Id(id), Axis(axis), ShowGroupCaption(showGroupCaption ? 1 : 0), Color(color), GroupDefID(groupDefID),
      Instance(instance), ParID(parID), App(app), DrawOption(drawOption ? 1 : 0), TerminalID(terminalID)
{
    // An axis passed in is borrowed and outlives the series; one made here is held by ownAxis and
    // goes with it. Axis is the pointer the methods use in both cases.
    if (!Axis) {
        ownAxis = std::make_unique<TScadaAxis>();
        Axis = ownAxis.get();
        Axis->Height = 300;
        Axis->DataMin = 0;
        Axis->DataMax = 10;
        Axis->Valid = 1;
        OwnsAxis = 1;
    }
}

TScadaSerie::~TScadaSerie() = default;

// Must run before UpdateStatistics: until then both limits are 0, and a maximum above 0 would be
// cut down to 0. On a shared axis the decimals and class of the definition bound last remain.
void TScadaSerie::BindDefinition(const TDefParameter* definition)
{
    Definition = definition;
    const std::int32_t typedefClass = GetDefTypedefClass(App, definition);
    RefGroupDefID = !definition ? -1 : typedefClass == GroupReferenceClass ? GetDefReferredGroupDef(App, definition) : 0;
    MinLimit = GetDefMinimum(App, definition);
    MaxLimit = GetDefMaximum(App, definition);
    const std::int16_t decimals = GetDefDecimals(App, definition);
    // The value of one unit in the last decimal: 2 decimals give 0.01.
    DecimalFactor = decimals == 0 ? 1.0 : std::pow(10.0, -decimals);
    if (Axis) {
        Axis->DefDecimals = decimals;
        Axis->TypedefClass = definition ? typedefClass : 0;
    }
    // Equal limits are no limits: the statistics must never clamp to them.
    if (MinLimit == MaxLimit) {
        MinLimit = -DBL_MAX;
        MaxLimit = DBL_MAX;
    }
}

// Reads Definition, so BindDefinition comes first. For any other class RefParID keeps its value.
// The series counts as a reference series once RefDefinition is set as well.
std::int32_t TScadaSerie::SetReferenceParID(std::int32_t parID)
{
    const std::int32_t typedefClass = GetDefTypedefClass(App, Definition);
    if (typedefClass == GroupReferenceClass)
        RefParID = parID;
    return typedefClass;
}

void TScadaSerie::GetCaption(QString& text) const
{
    text.clear();
    // A reference series is named after the parameter it refers to, not after the one that holds
    // the reference.
    GetDefCaption(App, RefDefinition ? RefDefinition : Definition, text);
    if (ShowGroupCaption) {
        QString group;
        GetGroupCaption(App, Group, group);
        text = group + QStringLiteral(" - ") + text;
    }
}

// Samples with equal stamps are both kept, and the stable sort leaves those already held ahead of
// the new ones. The answer itself is not changed.
void TScadaSerie::MergeAnswer(TSeriesAnswerItemCrt& answer)
{
    if (Samples.size() + answer.Samples.size() > MaxSamples)
        throw std::length_error("vector<T> too long");
    Samples.insert(Samples.end(), answer.Samples.begin(), answer.Samples.end());
    std::stable_sort(Samples.begin(), Samples.end(), StampBefore);
    if (!answer.Bands.empty()) {
        if (Bands.size() + answer.Bands.size() > MaxBands)
            throw std::length_error("vector<T> too long");
        Bands.insert(Bands.end(), answer.Bands.begin(), answer.Bands.end());
    }
    // Looks at old and new bands together: one pair with 4 below 6 keeps them all, while pairs
    // such as 5 and 5 throughout empty the array.
    const bool anyWidth = std::any_of(Bands.begin(), Bands.end(), [](const TValueBand& b) {
        return TParValue3::as_double(&b.second) > TParValue3::as_double(&b.first);
    });
    if (anyWidth)
        std::stable_sort(Bands.begin(), Bands.end(),
                         [](const TValueBand& a, const TValueBand& b) { return a.first.stamp < b.first.stamp; });
    else
        Bands.clear();
}

// Takes the window's end before its start; both are plain doubles, so the compiler does not notice
// a swap. Samples supply the range first, then planned values may widen it.
void TScadaSerie::UpdateStatistics(double factor, double windowEnd, double windowStart, double now)
{
    // With a manual range the statistics and QuantityState also keep their earlier values.
    if (!Axis || Axis->ManualRange)
        return;
    QuantityState = -1;
    // Nothing of an earlier window survives when no sample of this one is used.
    Minimum = Maximum = Average = TParValue3{};
    ParStamp spacing = DefaultSpacing;
    if (!Samples.empty()) {
        Axis->Template = Samples.front();
        for (std::size_t i = 1; i < Samples.size(); ++i)
            spacing = std::min<ParStamp>(spacing, Samples[i].stamp - Samples[i - 1].stamp);
        // Differences of 0 to 17 seconds all become 17, so equal stamps never give a spacing of 0.
        // Stamps 0, 60 and 150 give 60; stamps 0, 300 and 900 stay at 120.
        if (spacing < SpacingFloor + 1)
            spacing = SpacingFloor;
        if (Samples.size() < 2)
            spacing = DefaultSpacing;
        // This only shrinks, over all calls, and is converted from seconds to days.
        SampleSpacing = std::min(SampleSpacing, spacing / 86400.0);
    } else if (!PlannedValues.empty()) {
        Axis->Template = PlannedValues.front();
    } else {
        // With neither samples nor planned values the axis gets 0 to 1 as a placeholder and is
        // marked as not valid.
        Axis->DataMin = 0;
        Axis->DataMax = 1;
        Axis->Valid = 0;
        return;
    }

    // Mixed quantities are shown, but not on one unit.
    bool seen = false;
    std::uint16_t quantity = 0;
    // A sample without a quantity counts as quantity 0, so one of these beside one with quantity 5
    // gives -2. The state stays -1 when no sample has a variant type.
    for (const TParValue3& s : Samples) {
        if (!bkv::parvalue::IsVariantType(s.content_type))
            continue;
        if (!seen) {
            seen = true;
            quantity = QuantityOf(s);
            QuantityState = 0;
        } else if (QuantityOf(s) != quantity) {
            QuantityState = -2;
            break;
        }
    }

    const bool interpolating = IsInterpolated(App, IsReferenceSeries() ? RefDefinition : Definition);
    const ParStamp start = DateTimeToSeconds2000(windowStart);
    const ParStamp end = DateTimeToSeconds2000(windowEnd);
    // WalkWindow reads the first sample unconditionally, hence the check.
    if (!Samples.empty())
        WalkWindow(factor, start, end, spacing, interpolating);

    // Values far outside a parameter's limits (a sensor fault) do not stretch the axis.
    const double lowBand = MinLimit * (MinLimit < 0 ? 1.5 : 0.75);
    // The factor follows the sign so that the band lies outside the limit: 100 gives 150, -10
    // gives -7.5, and for the minimum 20 gives 15 and -10 gives -15. Absent limits overflow to
    // infinity at 1.5 times and cut nothing.
    const double highBand = MaxLimit * (MaxLimit < 0 ? 0.75 : 1.5);
    if (TParValue3::is_valid(&Minimum) && TParValue3::as_double(&Minimum) < lowBand)
        TParValue3::assign_double(&Minimum, TParValue3::KeepStamp, &Minimum, factor, lowBand);
    if (TParValue3::is_valid(&Maximum) && TParValue3::as_double(&Maximum) > highBand)
        TParValue3::assign_double(&Maximum, TParValue3::KeepStamp, &Maximum, factor, highBand);

    // Once the window reaches past now, planned values anywhere in it count, those before now
    // included. They are clamped to the exact limits, not to the wider bands above.
    if (!PlannedValues.empty() && windowEnd > now) {
        const TParValue3* low = nullptr;
        const TParValue3* high = nullptr;
        for (const TParValue3& p : PlannedValues) {
            if (!TParValue3::is_valid(&p) || p.stamp < start || p.stamp > end)
                continue;
            const double x = TParValue3::as_double(&p);
            if (!low || x < TParValue3::as_double(low))
                low = &p;
            if (!high || x > TParValue3::as_double(high))
                high = &p;
        }
        // The first usable planned value sets both pointers, so high is set whenever low is.
        if (low) {
            const double lo = std::clamp(TParValue3::as_double(low), MinLimit, MaxLimit);
            const double hi = std::clamp(TParValue3::as_double(high), MinLimit, MaxLimit);
            // Without logged values the plan alone gives the range.
            if (!TParValue3::is_valid(&Minimum) || TParValue3::as_double(&Minimum) > lo)
                TParValue3::assign_double(low, TParValue3::KeepStamp, &Minimum, factor, lo);
            if (!TParValue3::is_valid(&Maximum) || TParValue3::as_double(&Maximum) < hi)
                TParValue3::assign_double(high, TParValue3::KeepStamp, &Maximum, factor, hi);
        }
    }
    // On a shared axis this is the range of this series alone, until ApplyAxisScale writes the
    // joint one.
    Axis->DataMin = TParValue3::as_double(&Minimum);
    Axis->DataMax = TParValue3::as_double(&Maximum);
}

// Sets Minimum, Maximum and Average from the samples that touch the window and returns the seconds
// that carried weight. Samples must not be empty and must be in time order. An invalid sample adds
// neither time nor extremes, so a gap does not pull the average.
double TScadaSerie::WalkWindow(double factor, ParStamp start, ParStamp end, ParStamp spacing, bool interpolating)
{
    // The ramp to a sample just past the end can begin inside the window: with a spacing of 120,
    // the ramp to a sample 100 seconds after the end begins 20 seconds before it.
    const ParStamp last = interpolating ? end + spacing : end;
    const std::size_t n = Samples.size();
    bool first = true;
    double area = 0;
    double total = 0;
    std::size_t i = 0;
    for (;;) {
        // Starts at the last sample at or before the start, whose value still holds there: stamps
        // 10, 20 and 40 with start 25 begin at 20.
        while (i + 1 < n && Samples[i + 1].stamp <= start)
            ++i;
        const std::size_t next = i + 1;
        const TParValue3& sample = Samples[i];
        if (sample.stamp <= last && TParValue3::is_valid(&sample)) {
            double si = TParValue3::as_double(&sample);
            // Copying the whole sample gives the three results its content type; later changes
            // replace the number.
            if (first) {
                Minimum = Maximum = Average = sample;
                first = false;
            }
            // The last sample has no successor to end its time, so it counts for minimum and
            // maximum but not for the average.
            if (next < n) {
                const TParValue3& following = Samples[next];
                const ParStamp from = std::max(sample.stamp, start);
                const ParStamp to = std::min(following.stamp, end);
                // A sample after the window's end (kept for the ramp into it) adds no time.
                const double d = to > from ? double(to - from) : 0.0;
                total += d;
                // Without interpolation, or before an invalid sample, the value holds for the
                // whole time. Otherwise, 10 followed by 20 after 300 seconds at spacing 120 adds
                // 180 * 10 + 30 * 120 * 0.5 = 3600, an average of 12.
                if (!interpolating || !TParValue3::is_valid(&following)) {
                    area += d * si;
                } else {
                    double ni = TParValue3::as_double(&following);
                    // The ramp began before the window, so si becomes the line's value at the
                    // start: 10 at second 0 and 22 at second 120 give 16 for a start at 60.
                    const bool cutStart = sample.stamp < start && following.stamp - spacing < start;
                    const bool cutEnd = following.stamp > end && sample.stamp + spacing > end;
                    if (cutStart || cutEnd) {
                        TInterpolationTable line(2);
                        line.Add(sample.stamp, si);
                        line.Add(following.stamp, ni);
                        // Equal stamps span no time to interpolate over, so the following value is
                        // used, or NaN when the sample is NaN.
                        const bool flat = sample.stamp == following.stamp;
                        const double same = std::isnan(si) ? si : ni;
                        const double atStart = flat ? same : line.ValueAt(start);
                        const double atEnd = flat ? same : line.ValueAt(end);
                        if (cutStart)
                            si = atStart;
                        if (cutEnd)
                            ni = atEnd;
                    }
                    // Held, then a straight line to the next value over the last spacing.
                    if (d > spacing)
                        area += (d - spacing) * si + (si + ni) * spacing * 0.5;
                    else
                        area += d * si;
                }
            }
            if (si < TParValue3::as_double(&Minimum))
                TParValue3::assign_double(&Minimum, TParValue3::KeepStamp, &Minimum, factor, si);
            if (si > TParValue3::as_double(&Maximum))
                TParValue3::assign_double(&Maximum, TParValue3::KeepStamp, &Maximum, factor, si);
        }
        if (next >= n)
            break;
        i = next;
    }
    // With no time counted, as for a single sample, Average stays the first usable sample and no
    // division by zero occurs.
    if (total > 0)
        TParValue3::assign_double(&Average, TParValue3::KeepStamp, &Average, factor, area / total);
    return total;
}

// Takes the high tick before the low one. Shown and tick ends become equal here, which clears any
// offset SetValueRange would carry on.
void TScadaSerie::ApplyAxisScale(const TParValue3& low, const TParValue3& high, std::int32_t count, double highTick,
                                 double lowTick)
{
    if (!Axis || Axis->ManualRange)
        return;
    Axis->Template = low;
    Axis->Valid = TParValue3::is_valid(&low) ? 1 : 0;
    Axis->DataMin = TParValue3::as_double(&low);
    Axis->DataMax = TParValue3::as_double(&high);
    Axis->TickLow = Axis->ShownLow = lowTick;
    Axis->TickHigh = Axis->ShownHigh = highTick;
    // At least two ticks keep the division below from being by zero; 0 to 10 with 6 ticks gives a
    // step of 2.
    Axis->TickCount = std::max(count, 2);
    if (highTick > lowTick) {
        Axis->Step = (highTick - lowTick) / (Axis->TickCount - 1);
        Axis->Decimals = DecimalsOfStep(Axis->Step);
    } else {
        Axis->Step = 1;
        Axis->Decimals = 0;
    }
}

void TScadaSerie::SetValueRange(double highest, double lowest)
{
    if (!Axis || Axis->ManualRange)
        return;
    TScadaAxis& a = *Axis;
    a.Valid = std::isnan(lowest) ? 0 : 1;
    a.DataMin = lowest;
    a.DataMax = highest;
    // An axis without ticks yet takes the limits unrounded as its two ticks: 0 to 50 has a step of
    // 50.
    if (a.TickCount < 2) {
        a.TickLow = a.ShownLow = lowest;
        a.TickHigh = a.ShownHigh = highest;
        a.TickCount = 2;
        a.Step = highest - lowest;
    } else {
        // The shown range keeps its distance from the ticks: with ticks from 0 and shown from 1,
        // new ticks 10 to 20 are shown as 11 to 21.
        const double offset = a.ShownLow - a.TickLow;
        const TAxisScale ticks = NiceScaleExact(a.TickCount, highest, lowest);
        a.TickLow = ticks.First;
        a.TickHigh = ticks.Last;
        a.ShownLow = a.TickLow + offset;
        a.ShownHigh = a.TickHigh + offset;
        a.Step = (a.TickHigh - a.TickLow) / (a.TickCount - 1);
    }
    // Equal, reversed or NaN limits fail this test and get step 1, so the step stays positive.
    if (a.Step > 0) {
        a.Decimals = DecimalsOfStep(a.Step);
    } else {
        a.Step = 1;
        a.Decimals = 0;
    }
}
