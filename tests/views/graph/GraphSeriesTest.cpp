// The graph's line series drawn for real into images: gaps, steps, bit lines, quantity changes,
// ramps, bands, and the column pass that must draw what the per-sample rule draws.
#include "foundation/DecimalWords.h"
#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "views/graph/FastLineNullSeries.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr rtl::TColor BlueColor = 0xFF0000; // a TColor: blue in the high byte
const QRgb BlueRgb = qRgb(0, 0, 255);
const double NaN = std::nan("");

std::unique_ptr<TDefParameter> Definition(std::uint16_t typedefWord, std::uint32_t options = 0)
{
    auto def = std::make_unique<TDefParameter>();
    def->Typedef = typedefWord;
    def->Options = options;
    return def;
}

double VariantWord(std::uint16_t quantity, double value)
{
    return static_cast<double>(TVariant32::Make(quantity, value));
}

// A chart of 400 x 240 pixels over x 0..10 and y 0..10 with one series on its own axis.
class SeriesPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart.resize(400, 240);
        chart.Antialiased = false;
        chart.LeftAxis().Visible = false;
        chart.BottomAxis().Visible = false;
        chart.BottomAxis().SetMinMax(0, 10);
        series = std::make_unique<TFastLineNullSeriesGDIPlus>();
        series->SeriesColor = BlueColor;
        series->SetParentChart(&chart);
        axis = chart.AddCustomAxis();
        axis->Visible = false;
        axis->SetMinMax(0, 10);
        series->CustomVertAxis = axis;
        Bind(Definition(0x0000));
    }
    void TearDown() override { series.reset(); }

    void Bind(std::unique_ptr<TDefParameter> def)
    {
        definition = std::move(def);
        series->Definition = definition.get();
        series->IsVariant = definition->TypeClass() == 0x11;
        series->IsBinary = definition->TypeClass() == 0x06;
    }
    // Writes the picture into the folder ZUR_TEST_PICTURES names, for a reader to look at.
    static void SavePicture(const QImage& image, const char* name)
    {
        const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
        if (!folder.isEmpty())
            image.save(QStringLiteral("%1/graph-%2.png").arg(folder, QString::fromLatin1(name).replace(' ', '-')));
    }
    QImage Draw()
    {
        QImage image(chart.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        chart.Draw(painter, image.rect());
        return image;
    }
    int X(double x) const { return series->CalcXPosValue(x); }
    int Y(double y) const { return series->CalcYPosValue(y); }
    static bool Blue(const QImage& image, int x, int y) { return image.pixel(x, y) == BlueRgb; }
    // A dot or line end: blue within one pixel of the point.
    static bool BlueNear(const QImage& image, int x, int y)
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (Blue(image, x + dx, y + dy))
                    return true;
        return false;
    }
    // The blue pixels of one column between two rows (inclusive).
    static int BlueInColumn(const QImage& image, int x, int y1, int y2)
    {
        int n = 0;
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            n += Blue(image, x, y) ? 1 : 0;
        return n;
    }

    chart::TChart chart;
    chart::TChartAxis* axis = nullptr;
    std::unique_ptr<TDefParameter> definition;
    std::unique_ptr<TFastLineNullSeriesGDIPlus> series;
};

TEST_F(SeriesPicture, AValueBetweenGapsHoldsToTheNextSampleAndEndsInADot)
{
    series->AddXY(1, 3, rtl::clNone);
    series->AddXY(3, 5);
    series->AddXY(6, 2, rtl::clNone);
    series->AddXY(8, 7);
    series->AddXY(9, 4);
    const QImage image = Draw();
    SavePicture(image, "gaps");
    // Held from its own x to the gap's x, and no line into or out of the gap.
    EXPECT_TRUE(Blue(image, (X(3) + X(6)) / 2, Y(5)));
    EXPECT_TRUE(BlueNear(image, X(6), Y(5)));
    EXPECT_FALSE(Blue(image, (X(6) + X(8)) / 2, Y(5)));
    EXPECT_EQ(BlueInColumn(image, (X(1) + X(3)) / 2, 0, 239), 0);
    EXPECT_EQ(BlueInColumn(image, (X(6) + X(8)) / 2, 0, 239), 0);
    // The first sample after the gap draws nothing; the next one connects to it.
    EXPECT_TRUE(Blue(image, (X(8) + X(9)) / 2, Y(7)));
    EXPECT_GE(BlueInColumn(image, X(9), Y(7), Y(4)), std::abs(Y(7) - Y(4)));
}

// A step line starts at the plot's left edge with the value of the sample before the period,
// also when the period lies between two samples; after the last sample there is nothing to hold.
TEST_F(SeriesPicture, AStepLineBeginsAtThePlotsLeftEdgeWithTheValueHoldingThere)
{
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> samples;
        bool drawn;
    } cases[] = {
        {"a sample before and samples inside", {{-2, 3}, {4, 6}, {8, 7}}, true},
        {"no sample inside", {{-2, 3}, {12, 6}}, true},
        {"every sample before", {{-4, 3}, {-2, 5}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        series->Clear();
        for (const auto& [x, y] : c.samples)
            series->AddXY(x, y);
        const QImage image = Draw();
        SavePicture(image, c.name);
        const QRect plot = chart.ChartRect();
        const int reach = std::min(X(c.samples[1].first), plot.right() + 1);
        if (c.drawn) {
            for (int x : {plot.left() + 1, (plot.left() + reach) / 2, reach - 2})
                EXPECT_TRUE(Blue(image, x, Y(3))) << "column " << x;
        } else {
            int blue = 0;
            for (int x = plot.left(); x <= plot.right(); ++x)
                blue += BlueInColumn(image, x, plot.top(), plot.bottom());
            EXPECT_EQ(blue, 0);
        }
    }
}

TEST_F(SeriesPicture, AnInactiveSeriesDrawsNothing)
{
    series->AddXY(1, 3);
    series->AddXY(5, 6);
    series->Active = false;
    const QImage image = Draw();
    int blue = 0;
    for (int x = 0; x < image.width(); ++x)
        blue += BlueInColumn(image, x, 0, image.height() - 1);
    EXPECT_EQ(blue, 0);
}

TEST_F(SeriesPicture, ABinaryLineHoldsEachSetBitAndMarksTheBitsThatChanged)
{
    Bind(Definition(0x0600));
    axis->SetMinMax(-1, 10); // level 0 clear of the chart's frame
    series->AddXY(2, 5);
    series->AddXY(5, 3);
    series->AddXY(8, 0);
    double range[2];
    series->MinMaxY(range);
    EXPECT_EQ(range[0], 1.0); // 5 AND 3, the last sample left out
    EXPECT_EQ(range[1], 7.0); // 5 OR 3
    const QImage image = Draw();
    const int between = (X(2) + X(5)) / 2;
    EXPECT_TRUE(Blue(image, between, Y(0)));
    EXPECT_TRUE(Blue(image, between, Y(2)));
    EXPECT_FALSE(Blue(image, between, Y(1)));
    // At the second sample bits 1 and 2 changed (5 XOR 3 = 6): dots, no vertical line.
    EXPECT_TRUE(BlueNear(image, X(5), Y(1)));
    EXPECT_TRUE(BlueNear(image, X(5), Y(2)));
    EXPECT_FALSE(Blue(image, X(5), (Y(0) + Y(1)) / 2));
}

TEST_F(SeriesPicture, AQuantityChangeOfAVariantLineShowsDotsInsteadOfAStep)
{
    Bind(Definition(0x1100));
    series->AddXY(2, VariantWord(3, 2));
    series->AddXY(5, VariantWord(7, 8));
    series->AddXY(8, VariantWord(7, 8));
    const QImage image = Draw();
    EXPECT_TRUE(Blue(image, (X(2) + X(5)) / 2, Y(2)));
    EXPECT_FALSE(Blue(image, X(5), Y(5)));
    EXPECT_TRUE(BlueNear(image, X(5), Y(8)));
    EXPECT_TRUE(BlueNear(image, X(5), Y(2)));
}

TEST_F(SeriesPicture, AContinuousLineAfterASilenceHoldsThenRamps)
{
    Bind(Definition(0x0000, 0x02));
    series->SetTimeOffset(0.2); // 5 x 0.2 = 1 day of ramp, a silence from 1.3 days on
    EXPECT_DOUBLE_EQ(series->TimeOffset, 1.0);
    EXPECT_DOUBLE_EQ(series->GapOffset, 1.3);
    series->AddXY(1, 2);
    series->AddXY(6, 8);
    const QImage image = Draw();
    EXPECT_TRUE(Blue(image, (X(1) + X(5)) / 2, Y(2))); // flat until a day before the sample
    EXPECT_FALSE(Blue(image, (X(1) + X(5)) / 2, (Y(2) + Y(8)) / 2));
    // Then the ramp: half way through the last day the line is half way up.
    const int middle = (X(5) + X(6)) / 2;
    EXPECT_GE(BlueInColumn(image, middle, (Y(2) + Y(8)) / 2 - 3, (Y(2) + Y(8)) / 2 + 3), 1);
    EXPECT_FALSE(Blue(image, middle, Y(2)));
}

TEST(SeriesTimeOffset, ShrinksUntilResetAndHasAFloor)
{
    TFastLineNullSeriesGDIPlus series;
    series.SetTimeOffset(-1);
    EXPECT_EQ(series.TimeOffset, 0);
    series.SetTimeOffset(0.00001);
    EXPECT_DOUBLE_EQ(series.TimeOffset, 0.0002);
    series.SetTimeOffset(1);
    EXPECT_DOUBLE_EQ(series.TimeOffset, 0.0002); // only shrinks
    series.ResetTimeOffset(1);
    EXPECT_DOUBLE_EQ(series.TimeOffset, 5);
    EXPECT_DOUBLE_EQ(series.GapOffset, 6.5);
}

struct RangeCase {
    const char* name;
    std::uint16_t typedefWord;
    std::uint32_t options;
    std::vector<std::pair<double, rtl::TColor>> samples;
    bool visibleIndexKnown;
    double minimum;
    double maximum;
};

TEST(SeriesValueRange, SkipsGapsAndTheSamplesThatDoNotCount)
{
    const double none = std::nan("");
    const std::vector<RangeCase> cases = {
        {"step: the last sample is left out", 0x0000, 0, {{1, 0}, {5, 0}, {30, 0}}, true, 1, 5},
        {"step: one sample counts", 0x0000, 0, {{4, 0}}, true, 4, 4},
        {"continuous: the first is left out once the visible index is known", 0x0000, 2, {{30, 0}, {5, 0}, {3, 0}}, true, 3, 5},
        {"continuous: all count before drawing", 0x0000, 2, {{30, 0}, {5, 0}, {3, 0}}, false, 3, 30},
        {"gaps and NaN are skipped", 0x0000, 0, {{9, rtl::clNone}, {none, 0}, {2, 0}, {6, 0}, {0, 0}}, true, 2, 6},
        {"binary: AND and OR", 0x0600, 0, {{5, 0}, {3, 0}, {0, 0}}, true, 1, 7},
    };
    for (const RangeCase& c : cases) {
        auto def = Definition(c.typedefWord, c.options);
        TFastLineNullSeriesGDIPlus series;
        series.Definition = def.get();
        series.IsBinary = def->TypeClass() == 0x06;
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            series.AddXY(double(i), c.samples[i].first, c.samples[i].second == 0 ? rtl::clDefault : c.samples[i].second);
        series.FirstValueIndex = c.visibleIndexKnown ? 0 : -1;
        EXPECT_EQ(series.MinYValue(), c.minimum) << c.name;
        EXPECT_EQ(series.MaxYValue(), c.maximum) << c.name;
    }
    TFastLineNullSeriesGDIPlus empty;
    EXPECT_TRUE(std::isnan(empty.MinYValue()));
    EXPECT_TRUE(std::isnan(empty.MaxYValue()));
}

TEST_F(SeriesPicture, TheBandIsFilledBetweenItsEdges)
{
    Bind(Definition(0x0000, 0x02));
    series->BandKind = TFastLineNullSeriesGDIPlus::KindBandOwner;
    series->BandAlpha = 255;
    for (auto* edge : {&series->BandEdge1, &series->BandEdge2}) {
        *edge = std::make_unique<TFastLineNullSeriesGDIPlus>();
        (*edge)->BandKind = edge == &series->BandEdge1 ? TFastLineNullSeriesGDIPlus::KindUpperEdge
                                                       : TFastLineNullSeriesGDIPlus::KindLowerEdge;
        (*edge)->Definition = definition.get();
        (*edge)->SetParentChart(&chart);
        (*edge)->CustomVertAxis = axis;
    }
    for (double x : {1.0, 4.0, 9.0}) {
        series->AddXY(x, 5);
        series->BandEdge1->AddXY(x, 8);
        series->BandEdge2->AddXY(x, 2);
    }
    chart.OnAfterDraw = [&](chart::TChart*, QPainter&) { series->FillBand(); };
    const QImage image = Draw();
    EXPECT_EQ(series->GdipGraphics, nullptr);
    EXPECT_TRUE(Blue(image, X(6), Y(7)));
    EXPECT_TRUE(Blue(image, X(6), Y(3)));
    EXPECT_FALSE(Blue(image, X(6), Y(9)));
    EXPECT_FALSE(Blue(image, X(6), Y(1)));
    // An inactive edge leaves the band unfilled.
    series->BandEdge2->Active = false;
    EXPECT_FALSE(Blue(Draw(), X(6), Y(3)));
}

// Dense data: the column pass must give exactly the picture of the per-sample rule.
struct DenseCase {
    const char* name;
    std::uint16_t typedefWord;
    std::uint32_t options;
    double timeOffset;
    bool reversed = false;
    // Every so often a value far beyond the axis, infinite or missing.
    bool extremes = false;
};

TEST_F(SeriesPicture, TheColumnPassDrawsWhatThePerSampleRuleDraws)
{
    const std::vector<DenseCase> cases = {
        {"steps with gaps", 0x0000, 0, 0},
        {"variant with quantity changes", 0x1100, 0, 0},
        {"continuous ramps", 0x0000, 2, 0.0004},
        {"steps on a reversed axis", 0x0000, 0, 0, true},
        {"steps through extreme values", 0x0000, 0, 0, false, true},
    };
    for (const DenseCase& c : cases) {
        series->Clear();
        series->TimeOffset = 0;
        Bind(Definition(c.typedefWord, c.options));
        axis->SetMinMax(c.reversed ? 10 : 0, c.reversed ? 0 : 10);
        if (c.timeOffset > 0)
            series->SetTimeOffset(c.timeOffset);
        const int n = 40000;
        for (int i = 0; i < n; ++i) {
            const double x = 10.0 * i / n;
            double y = 5 + 4 * std::sin(i / 700.0) + ((i * 7919) % 13) / 13.0;
            rtl::TColor colour = rtl::clDefault;
            if (i % 5000 >= 4990)
                colour = rtl::clNone; // gaps
            if (c.typedefWord == 0x1100)
                y = VariantWord(i % 9000 < 4500 ? 3 : 5, std::round(y * 10) / 10);
            if (c.extremes && i % 3001 == 1500)
                y = std::array<double, 4>{1e300, -INFINITY, INFINITY, NAN}[static_cast<std::size_t>(i / 3001 % 4)];
            if (c.options & 2 && i % 10000 == 5000)
                continue; // a silence before this sample
            series->AddXY(x, y, colour);
        }
        series->DecimateAbove = 1 << 30;
        const QImage perSample = Draw();
        series->DecimateAbove = 4;
        const QImage columns = Draw();
        int differing = 0;
        for (int y = 0; y < perSample.height(); ++y)
            for (int x = 0; x < perSample.width(); ++x)
                differing += perSample.pixel(x, y) != columns.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << c.name;
        SavePicture(columns, c.name);
    }
}

} // namespace

namespace {

// The column pass hands its strokes to the painter together when antialiased with a thin solid
// pen, trusting that they come out as drawn one by one: steps and vertical strokes sharing
// their ends, as a dense line draws them.
TEST(SeriesStrokes, ThinAntialiasedLinesComeOutAlikeAloneOrTogether)
{
    std::vector<QLine> lines;
    int y = 120;
    std::uint32_t noise = 7;
    for (int x = 10; x < 390; ++x) {
        noise = noise * 1103515245u + 12345u;
        const int next = 20 + static_cast<int>((noise >> 16) % 200);
        lines.emplace_back(x - 1, y, x, y);
        lines.emplace_back(x, y, x, next);
        lines.emplace_back(x, next, x, (next + y) / 2);
        y = (next + y) / 2;
    }
    const auto draw = [&](bool together) {
        QImage image(400, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor(0, 0, 0xC0), 1);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        if (together)
            painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        else
            for (const QLine& line : lines)
                painter.drawLine(line);
        return image;
    };
    EXPECT_EQ(draw(true), draw(false));
}

} // namespace
