#include "foundation/AxisSteps.h"
#include "foundation/ColorFunctions.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(ColorFunctions, ContrastColors)
{
    struct Case {
        rtl::TColor in, out;
    } cases[] = {
        {0x000000, 0xFFFFFF}, {0x7F7F7F, 0xFFFFFF}, {0x808080, 0x000000}, {0xFFFFFF, 0x000000},
        {0x0000FF, 0xFFFF00}, // red gives cyan
        {0x00FF00, 0xFF00FF}, // green gives magenta
        {0xFF0000, 0x00FFFF}, // blue gives yellow
        {0x000080, 0x808000}, // maroon gives teal
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContrastColor(c.in), c.out) << std::hex << c.in;
}

TEST(ColorFunctions, SeriesPalettes)
{
    EXPECT_EQ(SeriesColor(0), 0x0000FFu);
    EXPECT_EQ(SeriesColor(18), SeriesColor(0));
    EXPECT_EQ(SeriesColor(17), 0x00FFFFu);
    EXPECT_EQ(SeriesColor(-1), 0u);
    EXPECT_EQ(SeriesColorShort(1), 0x0080FFu);
    EXPECT_EQ(SeriesColorShort(11), 0x808080u);
    EXPECT_EQ(SeriesColorShort(12), SeriesColorShort(0));
    EXPECT_EQ(SeriesColorShort(-1), 0u);
}

TEST(AxisSteps, NiceScales)
{
    const TAxisScale s = NiceScale(5, 97, 3);
    EXPECT_EQ(s.Count, 6);
    EXPECT_EQ(s.First, 0);
    EXPECT_EQ(s.Last, 100);
    const TAxisScale neg = NiceScale(5, -3, -97);
    EXPECT_EQ(neg.First, -100);
    EXPECT_EQ(neg.Last, 0);
    for (const TAxisScale& zero : {NiceScale(1, 10, 0), NiceScale(5, 0, 10), NiceScale(5, 1, 1), NiceScale(5, NAN, 0)})
        EXPECT_EQ(zero.Count + zero.First + zero.Last, 0);

    // Six ticks where five were asked: four candidates give 0, 50, 100, widened by a step each side.
    const TAxisScale exact = NiceScaleExact(5, 97, 3);
    EXPECT_EQ(exact.First, -50);
    EXPECT_EQ(exact.Last, 150);
    // Five nice ticks as asked: kept.
    const TAxisScale widened = NiceScaleExact(5, 18, 2);
    EXPECT_EQ(widened.First, 0);
    EXPECT_EQ(widened.Last, 20);
    EXPECT_EQ(NiceScaleExact(1, 10, 0).Last, 0);
}

TEST(AxisSteps, TimeScales)
{
    const double midnight = 45000;
    const TAxisScale day = TimeAxisScale(6, true, midnight + 1, midnight);
    EXPECT_EQ(day.Count, 7);
    EXPECT_EQ(day.First, midnight);
    EXPECT_EQ(day.Last, midnight + 1);

    // Raw steps of 40 s and 50 s go to the nearer table step, ties to the smaller.
    EXPECT_EQ(TimeAxisScale(3, false, 120, 0).Count, 5);  // 40 s -> 30 s
    EXPECT_EQ(TimeAxisScale(3, false, 150, 0).Count, 4);  // 50 s -> 60 s: 0..180
    EXPECT_EQ(TimeAxisScale(3, false, 135, 0).Count, 6);  // 45 s: a tie -> 30 s, 0..150
    const TAxisScale days = TimeAxisScale(3, false, 3 * 259200, 0);
    EXPECT_EQ(days.Last, 3 * 259200);
    EXPECT_EQ(days.Count, 4); // D = 3 days
    EXPECT_EQ(TimeAxisScale(3, false, 5, 5).Count, 0);
    for (const TAxisScale& zero : {TimeAxisScale(3, true, INFINITY, midnight), TimeAxisScale(3, false, 0, -INFINITY),
                                   TimeAxisScale(3, false, 1e308, -1e308)}) {
        EXPECT_EQ(zero.Count, 0);
        EXPECT_EQ(zero.First, 0);
        EXPECT_EQ(zero.Last, 0);
    }
}

TEST(AxisSteps, SmallHelpers)
{
    EXPECT_TRUE(IsNear(1.0, 1.05, 0.1));
    EXPECT_FALSE(IsNear(1.0, 1.2, 0.1));
    EXPECT_FALSE(IsNear(NAN, 1.0, 10));
    EXPECT_FALSE(IsNear(1.0, NAN, 10));
    EXPECT_EQ(InterpolateY(0, 10, 10, 5, 20), 15);
    EXPECT_EQ(InterpolateY(0, 10, 10, 5, 11), 11);
    EXPECT_EQ(InterpolateY(3, 4, 3, 9, 7), 5);
    EXPECT_EQ(InterpolateY(0, 10, 10, 5, 9), 9);  // 10 - 0.5 rounds away from zero
    EXPECT_EQ(InterpolateY(0, 7, 10, 99, 7), 7);
}
