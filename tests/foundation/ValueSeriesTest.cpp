/*
 * Checks that a series keeps its samples sorted by stamp in whatever order they are inserted, and
 * that a lookup interpolates between them and holds or extends the outer values as its flag asks.
 */
#include "foundation/ValueSeries.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(ValueSeries, InterpolatesAndExtrapolates)
{
    TValueSeries series;
    EXPECT_EQ(series.ValueAt(100, true), 0.0);

    series.Insert(200, 3.0);
    series.Insert(100, 1.0); // goes to the front
    EXPECT_EQ(series.ValueAt(150, false), 2.0);
    EXPECT_EQ(series.ValueAt(250, false), 3.0);
    EXPECT_EQ(series.ValueAt(250, true), 4.0);
    EXPECT_EQ(series.ValueAt(50, true), 0.0);
    EXPECT_EQ(series.ValueAt(50, false), 1.0);
    // 1 - 100 * 0.02 = -1. Stamps are unsigned, so the distance 0 - 100 would wrap if it were
    // taken as a stamp.
    EXPECT_EQ(series.ValueAt(0, true), -1.0);
    EXPECT_EQ(series.ValueAt(100, true), 1.0);

    // A stamp already present gets the new value, and a NaN is not stored.
    series.Insert(200, 5.0);
    series.Insert(150, NAN);
    EXPECT_EQ(series.Stamps, (std::vector<ParStamp>{100, 200}));
    EXPECT_EQ(series.Values, (std::vector<double>{1.0, 5.0}));

    series.Insert(300, 6.0);
    series.Insert(250, 0.0);
    EXPECT_EQ(series.Stamps, (std::vector<ParStamp>{100, 200, 250, 300}));
    EXPECT_EQ(series.ValueAt(200, true), 5.0);
    EXPECT_EQ(series.ValueAt(225, true), 2.5);
    // The last two samples rise by 6 in 50 s, so 50 s further on the value is 12.
    EXPECT_EQ(series.ValueAt(350, true), 12.0);
    // Stamps near the top of the range do not wrap.
    EXPECT_EQ(series.ValueAt(4294967295u, false), 6.0);
}

TEST(ValueSeries, SingleSample)
{
    TValueSeries series;
    series.Insert(100, 7.0);
    EXPECT_EQ(series.ValueAt(100, false), 7.0);
    // A single sample has no slope: extended it stays 7, otherwise it counts at its own stamp
    // only.
    EXPECT_EQ(series.ValueAt(101, false), 0.0);
    EXPECT_EQ(series.ValueAt(101, true), 7.0);
    EXPECT_EQ(series.ValueAt(99, true), 7.0);
}
