/*
 * Holds a strategy's switch points, finds the switch before or after a given moment, and derives
 * the value axis from limits and point values. Points are owned through pointers, so their
 * addresses survive sorting and growth of the list until the point is deleted. Adding sorts the
 * points already held and appends the new one, which may therefore stand out of order until the
 * next sort. Adding a point or setting a range recomputes the axis, while deleting points leaves
 * it as it was.
 */
#include "apps/strategy/Strategy.h"

#include "apps/strategy/ZuzudEdirStrategy.h"
#include "foundation/AxisSteps.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/SmallValueHelpers.h"
#include "platform/rtl/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint8_t BinaryContentType = 43;
constexpr std::uint8_t EnumContentType = 44;
constexpr int TargetTicks = 9;
constexpr int LabelDigits = 5;

// The quantity a value names: its auxiliary word when that holds a quantity.
std::uint8_t ValueQuantity(const TParValue3& value)
{
    // Binary and enumeration values yield 0 even with the auxiliary flag set; otherwise the low
    // byte becomes the key that FindRange looks up.
    if ((value.flags & bkv::parvalue::pvf_aux) && value.content_type != BinaryContentType &&
        value.content_type != EnumContentType)
        return static_cast<std::uint8_t>(value.aux);
    return 0;
}

QString AxisLabelText(double value)
{
    // Five significant digits are kept, so 21.456789 becomes 21.457 before the decimal separator
    // is replaced.
    QString text = QString::number(value, 'g', LabelDigits);
    return text.replace(QLatin1Char('.'), rtl::DefaultFormatSettings().DecimalSeparator);
}

} // namespace

TStrategy::TStrategy() = default;
TStrategy::~TStrategy() = default;

void TStrategy::AddPoint(std::uint16_t minutes, const TParValue3& value)
{
    AddPointWithDays(0, 0, false, value, minutes);
}

TStrategyPoint* TStrategy::AddPointWithDays(std::uint16_t dayFrom, std::uint16_t dayTo, bool asLoaded,
                                            const TParValue3& value, std::uint16_t minutes)
{
    // Sorting before the append keeps the new point last, which is what lets back() return it.
    SortPoints();
    AppendPoint({dayFrom, dayTo, minutes, value}, asLoaded);
    return Points.back().get();
}

void TStrategy::AppendPoint(const TStrategyPoint& point, bool asLoaded)
{
    Points.push_back(std::make_unique<TStrategyPoint>(point));
    if (Points.size() == 1)
        SelectQuantity(ValueQuantity(point.Value));
    // Needed even after SelectQuantity, which returns early when the key is unchanged or has no
    // range.
    UpdateValueScale();
    if (asLoaded)
        LoadedPoints.push_back(std::make_unique<TStrategyPoint>(point));
}

void TStrategy::DeletePoint(TStrategyPoint* point)
{
    std::erase_if(Points, [point](const auto& p) { return p.get() == point; });
}

bool TStrategy::RemovePoint(TStrategyPoint* point)
{
    if (IndexOfPoint(point) < 0)
        return false;
    // Copied first, because DeletePoint destroys the point and its value with it.
    const bkv::parvalue::TParValue3 value = point->Value;
    DeletePoint(point);
    Modified = 1;
    if (Points.empty())
        DefaultValue = value;
    return true;
}

void TStrategy::ClearPoints()
{
    while (!Points.empty())
        Points.pop_back();
}

void TStrategy::RevertPoints()
{
    ClearPoints();
    for (const auto& loaded : LoadedPoints) {
        SortPoints();
        // Passing true here would append to LoadedPoints while the loop walks it, invalidating the
        // iteration.
        AppendPoint(*loaded, false);
    }
    Modified = 1;
}

int TStrategy::IndexOfPoint(const TStrategyPoint* point) const
{
    for (std::size_t i = 0; i < Points.size(); ++i)
        if (Points[i].get() == point)
            return static_cast<int>(i);
    return -1;
}

void TStrategy::SortPoints()
{
    // Equal points keep their order, which the controller does not care about.
    std::stable_sort(Points.begin(), Points.end(),
                     [](const auto& a, const auto& b) { return ComparePoints(*a, *b) < 0; });
}

int TStrategy::FindPointIndex(int day, int minutes) const
{
    for (std::size_t i = 0; i < Points.size(); ++i) {
        const TStrategyPoint& p = *Points[i];
        if ((p.Minutes & 0x7FFF) == minutes && p.DayFrom <= day && p.DayTo >= day)
            return static_cast<int>(i);
    }
    return -1;
}

bool TStrategy::HasSunBoundPoints() const
{
    return std::any_of(Points.begin(), Points.end(), [](const auto& p) { return IsSunBound(p->Minutes); });
}

TStrategyPoint* TStrategy::FindNextSwitch(int& day, int& minute, int cycleDays) const
{
    return FindSwitch(day, minute, cycleDays, true);
}

TStrategyPoint* TStrategy::FindPreviousSwitch(int& day, int& minute, int cycleDays) const
{
    return FindSwitch(day, minute, cycleDays, false);
}

TStrategyPoint* TStrategy::FindSwitch(int& day, int& minute, int cycleDays, bool forward) const
{
    constexpr int LastDay = 65535;
    const int g = day;
    const int h = minute;
    // Whether (d, c) lies after the start (before it, searching backwards), and whether it comes
    // closer to the start than the best so far.
    auto ahead = [&](int d, int c) { return forward ? d > g || (d == g && h < c) : d < g || (d == g && c < h); };
    auto closer = [&](int d, int c, int bestDay, int bestMinute) {
        return forward ? d < bestDay || (d == bestDay && c < bestMinute) : d > bestDay || (d == bestDay && c > bestMinute);
    };
    // Starting from the given moment means a search without a result writes the same day and
    // minute back.
    int bestDay = g;
    int bestMinute = h;
    TStrategyPoint* best = nullptr;
    if (Type < OneDay || Type > DaysFromStart)
        return nullptr;
    for (const auto& point : Points) {
        if (point->DayTo < point->DayFrom)
            continue;
        const int c = SwitchMinuteOfDay(point->Minutes);
        for (int l = point->DayFrom; l <= point->DayTo; ++l) {
            int d = l;
            if (Type == OneDay) {
                // A one-day strategy repeats daily, so the point's own day numbers are replaced by
                // the start day.
                d = g;
            } else if (Type == Week) {
                // The nearest occurrence of weekday l at or after (before) day g.
                const int m = ((forward ? l - g : g - l) % 7 + 7) % 7;
                // The remainder above is always 0 to 6: forward from day 10, weekday 2 gives 6 and
                // so day 16. Backward from day 3, weekday 5 gives 5, which would fall before day 0
                // and is skipped. Forward, days past 65535 are skipped.
                if (forward ? g + m > LastDay : g >= 0 && m > g)
                    continue;
                d = forward ? g + m : g - m;
            }
            if (!ahead(d, c)) {
                // The same point one cycle on (back).
                if (forward && d + cycleDays > LastDay)
                    continue;
                // Takes a switch already passed into the neighbouring cycle. With a cycle of 1
                // day, a start at day 4, minute 600 and a switch at minute 480 give day 5.
                // Backward the day can drop below 0: from day 0, minute 300 the same switch lies
                // on day -1. Just one cycle is tried.
                d += forward ? cycleDays : -cycleDays;
                if (!ahead(d, c))
                    continue;
            }
            // The comparison is strict, so of two points switching at the same moment the earlier
            // in the list wins.
            if (!best || closer(d, c, bestDay, bestMinute)) {
                best = point.get();
                bestDay = d;
                bestMinute = c;
            }
        }
    }
    day = bestDay;
    minute = bestMinute;
    return best;
}

const TStrategyQuantityRange* TStrategy::FindRange(std::uint8_t key) const
{
    // A single range serves every key, without its own key being compared.
    if (QuantityRanges.size() == 1)
        return &QuantityRanges.front();
    for (const TStrategyQuantityRange& range : QuantityRanges)
        if (range.Key == key)
            return &range;
    return nullptr;
}

void TStrategy::SelectQuantity(std::uint8_t key)
{
    if (key == SelectedQuantity)
        return;
    // The key is stored even when no range is found; limits, step and unit text then keep their
    // former values.
    SelectedQuantity = key;
    const TStrategyQuantityRange* range = FindRange(key);
    if (!range)
        return;
    Lower = range->Lower;
    Upper = range->Upper;
    Step = range->Step;
    ScaleFactor = 1.0;
    const TDefinitionsServices* services = DefinitionsServices();
    UnitText = range->Unit && services ? services->UnitText(*range->Unit) : QString();
    UpdateValueScale();
}

bool TStrategy::ClampToRange(std::uint8_t key, double& x) const
{
    const TStrategyQuantityRange* range = FindRange(key);
    const double lower = range ? range->Lower : 0.0;
    const double upper = range ? range->Upper : 0.0;
    // With limits 10 and 30, 35 becomes 30 and the result is false. Without a range both limits
    // are 0, so x ends as 0.
    const double clamped = std::max(lower, std::min(upper, x));
    if (clamped == x)
        return true;
    x = clamped;
    return false;
}

void TStrategy::SetRange(double step, double upper, double lower)
{
    Lower = lower;
    Upper = upper;
    Step = step;
    ScaleFactor = 1.0;
    UpdateValueScale();
}

void TStrategy::UpdateValueScale()
{
    double lo = 1.0;
    double hi = 16.0;
    if (ValueMode != BitPatternMode) {
        lo = Lower;
        hi = Upper;
        auto widen = [&](double x) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        };
        // The default value widens the scale just while there are no points.
        if (Points.empty()) {
            if (TParValue3::is_valid(&DefaultValue)) {
                const double x = TParValue3::as_double(&DefaultValue);
                if (!std::isnan(x))
                    widen(x);
            }
        }
        for (const auto& point : Points) {
            if (!TParValue3::is_valid(&point->Value))
                continue;
            if (TParValue3::is_quantity_59(&point->Value) && (UnitType == 1 || UnitType == 2)) {
                const TDefinitionsServices* services = DefinitionsServices();
                if (const TEnumRecord* items = services ? services->FindEnumByName(EnumName) : nullptr) {
                    // Enumeration values take their limits from the item IDs: items 0 to 3 give an
                    // axis from -0.6 to 3.3. The return skips the label code, so AxisLabels stays
                    // as it was.
                    Lower = services->EnumMinItemID(*items);
                    AxisLower = Lower - 0.6;
                    Upper = services->EnumMaxItemID(*items);
                    AxisUpper = Upper + 0.3;
                    return;
                }
            }
            widen(TParValue3::as_double(&point->Value));
        }
    }
    constexpr double Largest = std::numeric_limits<double>::max();
    double margin = 0;
    // A limit at the largest double is quartered and gets no margin, which keeps the axis span
    // from overflowing.
    if (lo == -Largest || hi == Largest) {
        if (lo == -Largest)
            lo /= 4;
        if (hi == Largest)
            hi /= 4;
    } else {
        // With limits 10 and 30, Step 1 and all values inside, the margin is max(1, 2) = 2 and the
        // axis runs from 8 to 32.
        margin = std::max(Step, 0.1 * (hi - lo));
    }
    AxisUpper = hi + margin;
    AxisLower = lo - margin;

    // Ticks come from Upper and Lower themselves, not from the widened axis, so values outside the
    // limits extend the axis without adding labels.
    const TAxisScale scale = NiceScale(TargetTicks, Upper, Lower);
    double tickStep = 0;
    if (NextCyclicIndex(ParDataType) == EnumContentType)
        tickStep = 1.0;
    else if (scale.Count > 1)
        tickStep = (scale.Last - scale.First) / (scale.Count - 1);
    // An empty or reversed range keeps the previous labels, although the axis limits are already
    // updated.
    if (!(Lower < Upper))
        return;
    AxisLabels.clear();
    for (int u = 0; u < scale.Count; ++u) {
        // Labels run down from Upper, rounded to whole steps: Upper 30, tick step 2.5 and Step 1
        // give 27.5 for the second label, rounded to 28.
        const double value = std::floor((Upper - u * tickStep) / Step + 0.5) * Step;
        AxisLabels.push_back({value, AxisLabelText(value)});
    }
}

TScadaConnection* TStrategy::GetSession() const
{
    return Implementation ? Implementation->Connection() : nullptr;
}
