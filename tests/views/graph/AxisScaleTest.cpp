// An axis' value-to-pixel mapping taken once: the same pixels as the axis gives, rounding halves
// away from zero, and the ranges of values that share a pixel.
#include "platform/chart/Chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct AxisCase {
    const char* name;
    bool horizontal;
    double minimum;
    double maximum;
};

TEST(AxisScale, GivesTheAxisPixelsAndTheValuesThatShareEach)
{
    chart::TChart chart;
    chart.resize(401, 241);
    chart.LeftAxis().Visible = false;
    chart.BottomAxis().Visible = false;
    const AxisCase cases[] = {
        {"bottom", true, 0, 10},
        {"left", false, -3, 7},
        {"left reversed", false, 7, -3},
        {"left of a tiny span", false, 1, 1 + 1e-12},
    };
    for (const AxisCase& c : cases) {
        chart::TChartAxis& axis = c.horizontal ? chart.BottomAxis() : chart.LeftAxis();
        axis.SetMinMax(c.minimum, c.maximum);
        const chart::TAxisScale scale = axis.Scale();
        const QRect r = chart.ChartRect();
        const int origin = c.horizontal ? r.left() : r.bottom();
        const int extent = c.horizontal ? r.width() - 1 : r.height() - 1;
        for (int k = -200; k <= 1200; ++k) {
            // Every value that lands on a half pixel, and values between them.
            const double value = c.minimum + (c.maximum - c.minimum) * (k / 2.0) / extent;
            const double exact = c.horizontal ? origin + (value - c.minimum) / (c.maximum - c.minimum) * extent
                                              : origin - (value - c.minimum) / (c.maximum - c.minimum) * extent;
            ASSERT_EQ(scale.Pixel(value), std::lround(exact)) << c.name << " at " << value;
            ASSERT_EQ(axis.CalcPosValue(value), scale.Pixel(value)) << c.name;
            const auto [first, last] = scale.SamePixel(value);
            ASSERT_LE(first, value) << c.name;
            ASSERT_GE(last, value) << c.name;
            ASSERT_EQ(scale.Pixel(first), scale.Pixel(value)) << c.name << " at " << value;
            ASSERT_EQ(scale.Pixel(last), scale.Pixel(value)) << c.name << " at " << value;
            // The range reaches (near) the pixel's edges, so that it serves many samples.
            const double pixelWidth = std::fabs(c.maximum - c.minimum) / extent;
            EXPECT_GT(last - first, 0.9 * pixelWidth) << c.name << " at " << value;
        }
    }
    const chart::TAxisScale bottom = chart.BottomAxis().Scale();
    for (const double odd : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(bottom.Pixel(odd), chart.ChartRect().left());
        EXPECT_EQ(bottom.SamePixel(odd).first, odd);
    }
    EXPECT_TRUE(std::isnan(bottom.SamePixel(std::nan("")).second));
}

} // namespace
