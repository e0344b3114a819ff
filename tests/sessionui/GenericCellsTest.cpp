/*
 * Paints group cells into a small off-screen image and judges them by reading the pixels back. The
 * fixture builds a group from a segment and a few parameter values, Paint runs PaintGenericValue
 * on a whitened image, and InkOf reduces the picture to where its ink starts, whether it has
 * colour and how dark its grey ink is. The last two tests go beneath that, to the glyph helper and
 * to the parameter numbers the implementations report.
 */
#include "client/ImplScadaGroupsList.h"
#include "sessionui/ZuzudEdirGeneric.h"
#include "gfx/ResourceImages.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using bkv::parvalue::TParValue3;

namespace {

constexpr QRgb Paper = 0xFFFFFFFF;

// Where a picture has ink: the leftmost inked column, and whether some ink has a colour.
struct Ink {
    // Stays -1 when there is no ink, which tells a blank picture from one with ink in column 0.
    int left = -1;
    bool coloured = false;
    int darkest = 255; // the lowest grey level of the uncoloured ink
};

// Columns are scanned from left to right, so the first ink met gives the leftmost column. Starting
// at column 16 leaves out a glyph at the cell's edge; the result still counts from the image's own
// left side.
Ink InkOf(const QImage& image, int fromX = 0)
{
    Ink ink;
    for (int x = fromX; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QRgb p = image.pixel(x, y);
            if (p == Paper)
                continue;
            if (ink.left < 0)
                ink.left = x;
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                ink.coloured = true;
            else
                ink.darkest = std::min(ink.darkest, qRed(p));
        }
    return ink;
}

// A group of the given segment function with numeric values for some ParIDs.
class GenericCells : public ::testing::Test {
protected:
    TImplScadaGroupsList list{nullptr};
    QImage image{QSize(120, 18), QImage::Format_RGB32};

    TImplScadaGroupItem* Group(std::uint16_t segment, std::map<std::uint32_t, double> values)
    {
        TImplScadaGroupItem* g = list.GetOrAddServerGroup(1, list.Count() + 1, 0);
        g->Kind = 1;
        // The segment sits in the upper 16 bits: 0x0B00 becomes 0x0B000000. Without the cast, a
        // segment of 0x8000 or more would be shifted as a signed int.
        g->IndexWord = std::uint32_t(segment) << 16;
        for (const auto& [parId, x] : values)
            TParValue3::create_numeric(22, 0, 1000, &g->Values->GetOrAddItem(parId)->Value, 1.0, x);
        return g;
    }
    // Paints the group's cell on white with a black pen; the pen after painting in `after`.
    bool Paint(const TImplScadaGroupItem* g, QColor* after = nullptr)
    {
        // A test paints several cells on this one image, so ink left from an earlier cell would
        // count in the next check.
        image.fill(Paper);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        const bool drawn = PaintGenericValue(g, painter, image.rect());
        if (after)
            *after = painter.pen().color();
        return drawn;
    }
    // Keeps the picture for the notes when the run asks for pictures.
    void Keep(const char* name)
    {
        const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
        if (!folder.isEmpty())
            image.scaled(image.size() * 4).save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
    }
};

TEST_F(GenericCells, ControlCellsShowTheirModeGlyphBeforeTheValue)
{
    struct Case {
        const char* picture;
        double mode;
        bool glyph;
    };
    for (const Case c : {Case{"cell_control_manual", 2, true}, Case{"cell_control_off", 0, true},
                         Case{"cell_control_auto", 1, false}}) {
        SCOPED_TRACE(c.picture);
        ASSERT_TRUE(Paint(Group(0x0B00, {{5, c.mode}, {11, 21.5}})));
        Keep(c.picture);
        const Ink all = InkOf(image);
        const Ink text = InkOf(image, 16);
        if (c.glyph) {
            EXPECT_GE(all.left, 2);
            EXPECT_LT(all.left, 6);
            // The scan began at column 16, so this fails only when no text was drawn and left is
            // still -1.
            EXPECT_GE(text.left, 16);
        } else {
            EXPECT_LT(all.left, 4) << "the text starts at the cell's edge";
        }
        EXPECT_EQ(InkOf(image).coloured, c.mode == 2) << "only the manual glyph has colour";
    }
}

TEST_F(GenericCells, MeasurementsInTheGreyStateAreGreyAndThePenComesBack)
{
    QColor after;
    // Parameter 4 differs from the next cell's only by the bit 0x2000, and that bit turns the
    // value grey: the darkest ink stays above 0x60 here and falls below 0x40 there.
    ASSERT_TRUE(Paint(Group(0x0A00, {{4, 0x2004}, {7, 18.25}}), &after));
    Keep("cell_measure_grey");
    EXPECT_GT(InkOf(image).darkest, 0x60);
    EXPECT_EQ(after, QColor(Qt::black));

    ASSERT_TRUE(Paint(Group(0x0A00, {{4, 4}, {7, 18.25}, {8, 2}}), &after));
    Keep("cell_measure_manual");
    // Measured from column 16, so dark ink in the glyph cannot pass for dark text.
    EXPECT_LT(InkOf(image, 16).darkest, 0x40);
    EXPECT_TRUE(InkOf(image).coloured);
}

TEST_F(GenericCells, OtherSegmentsAndMissingValuesDrawNoValue)
{
    QColor after;
    EXPECT_FALSE(Paint(Group(0x0C00, {{4, 0x2000}, {7, 1}, {11, 1}}), &after));
    Keep("cell_other_segment");
    EXPECT_EQ(InkOf(image).left, -1);

    // The glyph is drawn before the value is found missing.
    EXPECT_FALSE(Paint(Group(0x0A00, {{8, 2}, {4, 0x2000}}), &after));
    Keep("cell_measure_no_value");
    EXPECT_TRUE(InkOf(image).coloured);
    EXPECT_EQ(after, QColor(Qt::black));
    EXPECT_FALSE(Paint(nullptr));
}

TEST_F(GenericCells, AMissingGlyphLeavesTheTextWhereTheCellStarts)
{
    image.fill(Paper);
    QPainter painter(&image);
    const QRect cell(10, 2, 80, 14);
    EXPECT_EQ(DrawCellGlyph(painter, cell, GetResourceImage(QStringLiteral("GLYPH_NOT_THERE"), 12, 12)), cell);
    const QImage* manual = GetResourceImage(QStringLiteral("GLYPH_MANUAL"), 12, 12);
    ASSERT_NE(manual, nullptr);
    // The glyph takes 16 columns from the left and the right edge stays: 10 + 16 = 26 and 80 - 16
    // = 64.
    EXPECT_EQ(DrawCellGlyph(painter, cell, manual), QRect(26, 2, 64, 14));
}

TEST_F(GenericCells, TheImplementationsPublishTheirValueParameters)
{
    // The group has parameter 7 but not 11, the one the control class publishes, and yet the
    // control object paints it below.
    TImplScadaGroupItem* g = Group(0x0A00, {{7, 3}});
    TZuzudEdirGenericMeasure measure(nullptr, g);
    TZuzudEdirGenericControl control(nullptr, g);
    EXPECT_EQ(measure.GetParNumberCount(), 3);
    EXPECT_EQ(measure.GetParNumber(1), 7);
    EXPECT_EQ(measure.GetParNumber(2), 4);
    EXPECT_EQ(measure.GetParNumber(3), 8);
    EXPECT_EQ(control.GetParNumberCount(), 1);
    EXPECT_EQ(control.GetParNumber(1), 11);
    image.fill(Paper);
    QPainter painter(&image);
    EXPECT_TRUE(control.PaintValue(0, painter, image.rect())); // the segment decides, not the class
}

} // namespace
