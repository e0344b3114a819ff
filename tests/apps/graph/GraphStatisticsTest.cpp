// Statistics of series over a window and the scales of their value axes: spacing, time-weighted
// averages with held and ramped values, the limits band, planned values, ticks shared by all
// axes, and the merging of answers.
#include "apps/graph/ScadaSerie.h"
#include "apps/graph/ValueAxes.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

using bkv::parvalue::TParValue3;

namespace {

// A window of one day ending 2022-06-02 00:00 UTC, and stamps in it.
constexpr double WindowStart = 44713.0;
constexpr double WindowEnd = 44714.0;
const ParStamp Start = DateTimeToSeconds2000(WindowStart);

TParValue3 Sample(ParStamp stamp, double x)
{
    TParValue3 v{};
    TParValue3::create_numeric(22, 0, stamp, &v, 1.0, x);
    return v;
}

double D(const TParValue3& v) { return TParValue3::as_double(&v); }

class GraphStatistics : public ::testing::Test {
protected:
    void SetUp() override { rtl::SetClock([] { return 44713.5; }); }
    void TearDown() override { rtl::SetClock({}); }

    // A series with its own axis over (seconds after the window's start, value) samples.
    TScadaSerie& Series(std::vector<std::pair<int, double>> samples, const TDefParameter* definition = nullptr,
                        TScadaAxis* axis = nullptr)
    {
        series.push_back(std::make_unique<TScadaSerie>(nullptr, 101 + 2 * int(series.size()), 1, 462, 1, 1, 0xFF, true,
                                                       false, axis));
        TScadaSerie& s = *series.back();
        s.BindDefinition(definition);
        for (const auto& [seconds, x] : samples)
            s.Samples.push_back(Sample(Start + seconds, x));
        return s;
    }
    std::vector<TScadaSerie*> All() const
    {
        std::vector<TScadaSerie*> list;
        for (const auto& s : series)
            list.push_back(s.get());
        return list;
    }
    static std::unique_ptr<TDefParameter> Definition(double lower, double upper, bool interpolated)
    {
        auto d = std::make_unique<TDefParameter>();
        d->DefUserMin = lower;
        d->DefUserMax = upper;
        d->Options = interpolated ? 2 : 0;
        return d;
    }

    std::vector<std::unique_ptr<TScadaSerie>> series;
};

} // namespace

TEST_F(GraphStatistics, SpacingAndTimeWeightedAverages)
{
    const auto held = Definition(0, 100, false);
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> samples;
        const TDefParameter* definition;
        double minimum, maximum, average, spacingSeconds;
    } cases[] = {
        {"one sample", {{600, 7}}, held.get(), 7, 7, 7, 120},
        {"10 s apart: spacing floor", {{0, 1}, {10, 2}, {20, 3}}, held.get(), 1, 3, 1.5, 17},
        // Each sample counts until the next; the last one, with no next, adds no time.
        {"held", {{0, 10}, {3600, 20}, {7200, 40}}, held.get(), 10, 40, 15, 120},
        // Interpolated: 10 held for 3,480 s, then the ramp to 20 over the last 120 s.
        {"ramped", {{0, 10}, {3600, 20}}, nullptr, 10, 20, (10.0 * 3480 + 15.0 * 120) / 3600, 120},
        // The sample before the window counts from the window's start.
        {"before the start", {{-7200, 4}, {7200, 8}, {14400, 8}}, held.get(), 4, 8, 6, 120},
        // Interpolated across the start: the value on the line at the start counts for the first
        // stretch (the sample itself still opens the minimum).
        {"ramp across the start", {{-60, 0}, {60, 12}, {3600, 12}}, nullptr, 0, 12, (6.0 * 60 + 12.0 * 3540) / 3600, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        series.clear();
        TScadaSerie& s = Series(c.samples, c.definition);
        s.UpdateStatistics(1.0, WindowEnd, WindowStart, NowUniversal());
        EXPECT_DOUBLE_EQ(D(s.Minimum), c.minimum);
        EXPECT_DOUBLE_EQ(D(s.Maximum), c.maximum);
        EXPECT_NEAR(D(s.Average), c.average, 1e-9);
        EXPECT_DOUBLE_EQ(s.SampleSpacing * 86400, c.spacingSeconds);
        EXPECT_EQ(s.Axis->DataMin, c.minimum);
        EXPECT_EQ(s.Axis->DataMax, c.maximum);
    }
}

TEST_F(GraphStatistics, LimitsBandAndPlannedValues)
{
    // A spike far above the limits 0..100 stops at 150; equal limits are no limits.
    const auto limited = Definition(0, 100, false);
    TScadaSerie& spike = Series({{0, 20}, {600, 10000}}, limited.get());
    spike.UpdateStatistics(1.0, WindowEnd, WindowStart, NowUniversal());
    EXPECT_EQ(D(spike.Maximum), 150);
    const auto equal = Definition(50, 50, false);
    TScadaSerie& free = Series({{0, 20}, {600, 10000}}, equal.get());
    EXPECT_EQ(free.MaxLimit, DBL_MAX);
    free.UpdateStatistics(1.0, WindowEnd, WindowStart, NowUniversal());
    EXPECT_EQ(D(free.Maximum), 10000);

    // Planned values after now stretch the range, clamped into the limits; a window ending
    // before now ignores them.
    TScadaSerie& planned = Series({{0, 20}, {600, 30}}, limited.get());
    planned.PlannedValues = {Sample(Start + 50000, 5), Sample(Start + 60000, 140), Sample(Start + 90000, -50)};
    planned.UpdateStatistics(1.0, WindowEnd, WindowStart, NowUniversal());
    EXPECT_EQ(D(planned.Minimum), 5);
    EXPECT_EQ(D(planned.Maximum), 100);
    planned.UpdateStatistics(1.0, 44713.4, WindowStart, NowUniversal());
    EXPECT_EQ(D(planned.Minimum), 20);
    EXPECT_EQ(D(planned.Maximum), 30);

    // Without logged values the plan alone gives the range; with neither the axis is invalid.
    TScadaSerie& plan = Series({}, limited.get());
    plan.PlannedValues = {Sample(Start + 50000, 5), Sample(Start + 60000, 40)};
    plan.UpdateStatistics(1.0, WindowEnd, WindowStart, NowUniversal());
    EXPECT_EQ(D(plan.Minimum), 5);
    EXPECT_EQ(D(plan.Maximum), 40);
    TScadaSerie& none = Series({}, limited.get());
    none.UpdateStatistics(1.0, WindowEnd, WindowStart, NowUniversal());
    EXPECT_EQ(none.Axis->Valid, 0);
    EXPECT_EQ(none.Axis->DataMax, 1);
}

TEST_F(GraphStatistics, AxesShareOneTickCount)
{
    const auto held = Definition(-1000, 1000, false);
    TScadaSerie& a = Series({{0, 0}, {600, 2.5}}, held.get());   // 0 .. 2.5 by 0.5: 6 ticks
    TScadaSerie& b = Series({{0, 0}, {600, 4}}, held.get());     // 0 .. 4 by 0.5: 9 ticks
    TScadaSerie& hidden = Series({{0, 1}, {600, 2}}, held.get());
    hidden.Visible = 0;
    hidden.Axis->TickLow = 42;
    hidden.Axis->TickCount = 3;
    UpdateValueAxes(All(), {a.Axis, b.Axis, hidden.Axis}, WindowEnd, WindowStart, NowUniversal());
    EXPECT_EQ(a.Axis->TickCount, b.Axis->TickCount);
    EXPECT_EQ(b.Axis->TickCount, 9);
    EXPECT_DOUBLE_EQ(a.Axis->TickLow, -0.5) << "one step below";
    EXPECT_DOUBLE_EQ(a.Axis->TickHigh, 3.5) << "two steps above";
    EXPECT_DOUBLE_EQ(a.Axis->Step, 0.5);
    EXPECT_EQ(a.Axis->Decimals, 1);
    EXPECT_DOUBLE_EQ(b.Axis->TickLow, 0);
    EXPECT_DOUBLE_EQ(b.Axis->TickHigh, 4);
    EXPECT_EQ(hidden.Axis->TickLow, 42) << "an axis without visible series keeps its scale";
    EXPECT_EQ(hidden.Axis->TickCount, 3);

    // One value v is widened to v -/+ max(|v| / 10, 1), a zero pair to -1 .. 1; no series, no pair.
    TScadaSerie& c = Series({{0, 7}, {600, 7}}, held.get());
    c.UpdateStatistics(1.0, WindowEnd, WindowStart, NowUniversal());
    const auto widened = CollectAxisMinMax({&c});
    ASSERT_TRUE(widened);
    EXPECT_EQ(D(widened->first), 6);
    EXPECT_EQ(D(widened->second), 8);
    TScadaSerie& zero = Series({{0, 0}}, held.get());
    zero.UpdateStatistics(1.0, WindowEnd, WindowStart, NowUniversal());
    const auto pair = CollectAxisMinMax({&zero});
    ASSERT_TRUE(pair);
    EXPECT_EQ(D(pair->first), -1);
    EXPECT_EQ(D(pair->second), 1);
    EXPECT_FALSE(CollectAxisMinMax({}));
    EXPECT_EQ(ComputeAxisTicks({}, 10).Count, 0);
}

TEST_F(GraphStatistics, ValueRangeByHand)
{
    TScadaSerie& s = Series({{0, 1}});
    s.Axis->TickCount = 0;
    s.SetValueRange(20, 10);
    EXPECT_EQ(s.Axis->TickCount, 2);
    EXPECT_EQ(s.Axis->ShownLow, 10);
    EXPECT_EQ(s.Axis->Step, 10);
    s.Axis->TickCount = 6;
    s.SetValueRange(50, 0);
    EXPECT_EQ(s.Axis->TickLow, 0);
    EXPECT_EQ(s.Axis->TickHigh, 50);
    EXPECT_EQ(s.Axis->Step, 10);
    s.Axis->ManualRange = 1;
    s.SetValueRange(500, 0);
    EXPECT_EQ(s.Axis->TickHigh, 50) << "a manual range is not changed";
}

TEST_F(GraphStatistics, AnswersMergeInTimeOrderAndBandsNeedWidth)
{
    TScadaSerie& s = Series({});
    TSeriesAnswerItemCrt first, second;
    first.Samples = {Sample(Start + 60, 1), Sample(Start + 120, 2)};
    second.Samples = {Sample(Start + 60, 3), Sample(Start, 4)};
    second.Bands = {{Sample(Start + 60, 3), Sample(Start + 60, 3)}};
    s.MergeAnswer(first);
    s.MergeAnswer(second);
    ASSERT_EQ(s.Samples.size(), 4u);
    EXPECT_EQ(D(s.Samples[0]), 4);
    EXPECT_EQ(D(s.Samples[1]), 1) << "equal stamps keep their arrival order";
    EXPECT_EQ(D(s.Samples[2]), 3);
    EXPECT_TRUE(s.Bands.empty()) << "pairs without width show no band";
    TSeriesAnswerItemCrt wide;
    wide.Bands = {{Sample(Start + 30, 1), Sample(Start + 30, 2)}, {Sample(Start, 0), Sample(Start, 0)}};
    s.MergeAnswer(wide);
    ASSERT_EQ(s.Bands.size(), 2u);
    EXPECT_EQ(s.Bands[0].first.stamp, Start);
}

TEST_F(GraphStatistics, SeriesDefinitionAndCaption)
{
    TDefParameter reference;
    reference.Typedef = 0x0D00;
    reference.FK_EnumID = 941;
    reference.Caption = QStringLiteral("Linked lighting");
    TScadaSerie& s = Series({}, &reference);
    EXPECT_EQ(s.RefGroupDefID, 941);
    EXPECT_EQ(s.SetReferenceParID(1), 13);
    EXPECT_EQ(s.RefParID, 1);
    TDefParameter level;
    level.Caption = QStringLiteral("Light level");
    level.CaptionCurrent = true;
    s.RefDefinition = &level;
    QString text;
    s.GetCaption(text);
    EXPECT_EQ(text, QStringLiteral("Light level"));
    EXPECT_TRUE(s.IsReferenceSeries());

    TDefParameter plain;
    TScadaSerie& p = Series({}, &plain);
    EXPECT_EQ(p.RefGroupDefID, 0);
    EXPECT_EQ(p.SetReferenceParID(1), 0);
    EXPECT_EQ(p.RefParID, 0);
    TScadaSerie& n = Series({}, nullptr);
    EXPECT_EQ(n.RefGroupDefID, -1);
    EXPECT_EQ(n.Axis->Height, 300);
    EXPECT_EQ(n.OwnsAxis, 1);
}
