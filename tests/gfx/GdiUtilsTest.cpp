/*
 * Checks colour, pen, rectangle, path and image helpers by their return values and by pixels
 * painted into small in-memory images, and then the pixel density and monitor lookups. Paths are
 * filled white on black, so whether a corner is round can be read from one pixel near it. Some
 * tests change state shared by the whole program, such as the palette, the density and the monitor
 * source, and put it back or clear it at the end.
 */
#include "gfx/BrakvelGraphics.h"
#include "gfx/GdiImages.h"
#include "gfx/GdiUtils.h"
#include "gfx/MultipleMonitor.h"
#include "platform/ui/ScreenSources.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include <malloc.h>

namespace {

QImage Canvas(int w, int h, QColor fill = Qt::black)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// The painter is left without antialiasing, so pixels come out white or black and Lit has a clear
// answer.
QImage Filled(const QPainterPath& path, int w, int h)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.fillPath(path, Qt::white);
    return image;
}

bool Lit(const QImage& image, int x, int y)
{
    return qRed(image.pixel(x, y)) > 128;
}

} // namespace

TEST(GdiColors, TColorBecomesArgbWithSystemColoursResolved)
{
    EXPECT_EQ(GdipColorFromTColor(rtl::clRed, 255), 0xFFFF0000u);
    EXPECT_EQ(GdipColorFromTColor(rtl::clRed, 0), 0x00FF0000u);
    // A TColor holds blue, green and red from the high byte down, so 0x1FC092 is red 92, green C0
    // and blue 1F. The bytes are turned round and alpha 150, which is 0x96, goes in front.
    EXPECT_EQ(GdipColorFromTColor(0x1FC092, 150), 0x9692C01Fu);

    const QPalette saved = QApplication::palette();
    QPalette fixed = saved;
    fixed.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
    QApplication::setPalette(fixed);
    EXPECT_EQ(GdipColorFromTColor(rtl::clBtnFace, 255), 0xFF123456u);
    // The palette belongs to the application, so later tests would see the changed button colour
    // without this.
    QApplication::setPalette(saved);
}

TEST(GdiPens, DashPatternNeedsBothPartsAboveZero)
{
    QPen solid(Qt::black);
    SetPenDashPattern(solid, 3, 0);
    EXPECT_EQ(solid.style(), Qt::SolidLine);
    const QPen dashed = MakeDashedPen(rtl::clBlue, 2, 3, 1);
    // Qt counts dashes in pen widths: with a pen 2 wide, {3, 1} draws 6 pixels and skips 2.
    EXPECT_EQ(dashed.dashPattern(), (QList<qreal>{3, 1}));
    EXPECT_EQ(dashed.width(), 2);
    EXPECT_EQ(dashed.color(), QColor(0, 0, 255));
}

TEST(GdiRects, ConversionsAndPointTest)
{
    QRectF f;
    EXPECT_EQ(TRectToRectF({10, 20, 110, 70}, f), QRectF(10, 20, 100, 50));
    EXPECT_EQ(TRectToGdipRect({10, 20, 110, 70}), QRect(10, 20, 100, 50));
    EXPECT_TRUE(PointInRectF(QRectF(10, 10, 5, 5), QPoint(14, 14)));
    // The right edge is outside: 10 + 5 = 15 is the first column no longer hit.
    EXPECT_FALSE(PointInRectF(QRectF(10, 10, 5, 5), QPoint(15, 10)));
    // Fractions are dropped before the test: the rectangle starts at 10.9, yet the point at 10 is
    // inside.
    EXPECT_TRUE(PointInRectF(QRectF(10.9, 10.9, 4.2, 4.2), QPoint(10, 10)));

    QRectF check;
    MenuCheckRect(QRectF(0, 0, 40, 30), check);
    EXPECT_DOUBLE_EQ(check.center().x(), 20);
    EXPECT_DOUBLE_EQ(check.center().y(), 15);
    EXPECT_GT(check.width(), 0);
}

TEST(GdiPaths, RoundRectIsInsetWithRoundCorners)
{
    QPainterPath path;
    path.moveTo(1, 1);
    BuildRoundRectPath(path, QRectF(0, 0, 40, 30), 0);
    EXPECT_EQ(path.elementCount(), 1) << "radius 0 leaves the path as it was";

    BuildRoundRectPath(path, QRectF(0, 0, 40, 30), 12);
    // One pixel comes off each side: 40 - 2 = 38 and 30 - 2 = 28.
    EXPECT_EQ(path.boundingRect(), QRectF(1, 1, 38, 28));
    const QImage picture = Filled(path, 40, 30);
    EXPECT_FALSE(Lit(picture, 2, 2));
    EXPECT_FALSE(Lit(picture, 37, 27));
    EXPECT_TRUE(Lit(picture, 20, 2));
    EXPECT_TRUE(Lit(picture, 2, 15));
    EXPECT_FALSE(Lit(picture, 0, 15)) << "inset by one pixel";
}

TEST(GdiPaths, OneSidedRoundingRoundsOnlyItsCorners)
{
    // The flags tell which corners should be round. A round corner leaves the pixel next to it
    // dark, so the checks compare each flag with "not lit".
    struct Case {
        void (*build)(QPainterPath&, const QRectF&, int);
        bool topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {RoundRectPathTop, true, true, false, false},
        {RoundRectPathBottom, false, false, true, true},
        {RoundRectPathRight, false, true, false, true},
    };
    for (const Case& c : cases) {
        QPainterPath path;
        c.build(path, QRectF(0, 0, 40, 30), 16);
        EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 40, 30));
        const QImage picture = Filled(path, 40, 30);
        EXPECT_EQ(!Lit(picture, 1, 1), c.topLeft);
        EXPECT_EQ(!Lit(picture, 38, 1), c.topRight);
        EXPECT_EQ(!Lit(picture, 1, 28), c.bottomLeft);
        EXPECT_EQ(!Lit(picture, 38, 28), c.bottomRight);
        EXPECT_TRUE(Lit(picture, 20, 15));
    }
    QPainterPath untouched;
    RoundRectPathTop(untouched, QRectF(0, 0, 40, 30), 0);
    EXPECT_TRUE(untouched.isEmpty());
}

TEST(GdiPaths, ClippedRadiusIsLimitedBySidesAndTwentyShrinksTheRect)
{
    QPainterPath path;
    // The radius of 40 is cut to the shorter side, 10. The right-hand arcs then start at 30 - 10 -
    // 1 = 19 and end at 29, and the caller's rectangle stays as it is.
    QRect small(0, 0, 30, 10);
    RoundRectPathClipped(path, small, 40);
    EXPECT_EQ(small, QRect(0, 0, 30, 10));
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 29, 9)) << "r = 10 arcs at 0 and width - r - 1";

    // At radius 20 the caller's rectangle itself becomes one smaller each way, and the path fills
    // the reduced 59 by 49 without losing another pixel.
    QRect twenty(0, 0, 60, 50);
    RoundRectPathClipped(path, twenty, 20);
    EXPECT_EQ(twenty, QRect(0, 0, 59, 49));
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 59, 49));
}

TEST(GdiImages, AlphaDimsColourAndOpacity)
{
    QImage white = Canvas(4, 4, Qt::white);
    // Alpha is applied twice, to the colour and to the opacity, so white at 128 over black gives
    // 255 * (128 / 255) * (128 / 255), about 64 and not 128.
    for (const auto& [alpha, expected] : {std::pair{255, 255}, {128, 64}, {0, 0}}) {
        QImage target = Canvas(4, 4);
        QPainter p(&target);
        DrawImageWithAlpha(p, &white, {0, 0, 4, 4}, 0, 0, 4, 4, alpha);
        // The smoothing hint stays set on the caller's painter after the call.
        EXPECT_TRUE(p.testRenderHint(QPainter::SmoothPixmapTransform));
        p.end();
        EXPECT_NEAR(qRed(target.pixel(2, 2)), expected, 1) << alpha;
    }
}

// An animation draws each frame into the same image and draws that image dimmed (as the alarm
// bell of the status bar does ten times a second): every frame shows, and the copies made for the
// old frames do not pile up.
TEST(GdiImages, AnImageChangedInPlaceIsDimmedAnewWithoutKeepingItsOldFrames)
{
    QImage frame = Canvas(64, 64);
    QImage target = Canvas(64, 64);
    // Bytes in use on the glibc heap. A 64 by 64 frame takes 16 KB, small enough by default to
    // come from the heap and be counted here.
    const auto heldBytes = [] { return static_cast<long long>(mallinfo2().uordblks); };
    long long before = 0;
    for (int i = 0; i < 1000; ++i) {
        // Black and red take turns, so a copy left from the previous frame would show the wrong
        // colour at once.
        frame.fill(QColor(i % 2 ? 255 : 0, 0, 0));
        QPainter p(&target);
        DrawImageWithAlpha(p, &frame, {0, 0, 64, 64}, 0, 0, 64, 64, 255);
        p.end();
        ASSERT_EQ(qRed(target.pixel(32, 32)), i % 2 ? 255 : 0) << "frame " << i << " shows";
        // The baseline is taken after a few frames, so that memory set up once at the start does
        // not count as growth. Keeping the other 989 frames would add about 15 MB, far above the 1
        // MB allowed.
        if (i == 10)
            before = heldBytes();
    }
    // Without the old copies the heap holds what it held after the first frames; with them, 16 KB
    // more for each frame.
    EXPECT_LT(heldBytes() - before, 1024 * 1024);
}

TEST(GdiImages, ColourKeyLeavesThatColourOut)
{
    QImage source = Canvas(2, 1);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1, 0, qRgb(0, 255, 0));
    QImage target = Canvas(4, 2, Qt::blue);
    QPainter p(&target);
    // The two source pixels are stretched to 4 by 2. The left half is the key colour and leaves
    // the blue target visible; the right half arrives green.
    DrawImageTransparent(p, &source, QRectF(0, 0, 4, 2), 0, 0, 2, 1, rtl::clRed);
    p.end();
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(3, 1), qRgb(0, 255, 0));
}

TEST(GdiImages, EncoderLookupIsExact)
{
    QByteArray format;
    EXPECT_GE(GetEncoderClsid("image/png", format), 0);
    EXPECT_EQ(format, "png");
    // The lookup is case-sensitive and returns -1 when nothing matches.
    EXPECT_EQ(GetEncoderClsid("IMAGE/PNG", format), -1);
}

TEST(GdiImages, CheckBoxDiffersWhenChecked)
{
    QImage off = Canvas(20, 20, Qt::white), on = Canvas(20, 20, Qt::white);
    QPainter p1(&off), p2(&on);
    DrawGdipCheckBox(p1, {2, 2, 18, 18}, false, false);
    DrawGdipCheckBox(p2, {2, 2, 18, 18}, true, false);
    p1.end();
    p2.end();
    EXPECT_NE(off, on);
    // The unchecked box must leave something on the white image too, otherwise the comparison
    // above could pass with only a mark drawn.
    EXPECT_NE(off, Canvas(20, 20, Qt::white));
}

TEST(GraphicsServices, DensityAndMonitorWorkAreas)
{
    InitPixelsPerMm();
    const double first = PixelsPerMmX;
    EXPECT_GT(first, 0);
    // Overwrites the value to see whether a second call sets it again. At 96 dpi 10 mm are 37.8
    // pixels, which adding 0.5 and truncating turns into 38.
    PixelsPerMmX = 96 / 25.4;
    InitPixelsPerMm();
    EXPECT_DOUBLE_EQ(PixelsPerMmX, 96 / 25.4) << "a second call keeps the values";
    EXPECT_EQ(static_cast<int>(10 * PixelsPerMmX + 0.5), 38);
    PixelsPerMmX = first;

    // The second monitor starts at 1920 but its work area at 1980, so the result shows which of
    // the two rectangles is returned: 1980 + 1220 = 3200 on the right. A point on neither monitor
    // gives false and leaves the area as it was.
    ui::SetMonitorAreaSource([] {
        return std::vector<ui::MonitorArea>{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                            {QRect(1920, 0, 1280, 1024), QRect(1980, 0, 1220, 1024)}};
    });
    rtl::TRect area{1, 2, 3, 4};
    EXPECT_FALSE(GetMonitorWorkArea(QPoint(-5, -5), area));
    EXPECT_EQ(area.Right, 3);
    EXPECT_TRUE(GetMonitorWorkArea(QPoint(2000, 500), area));
    EXPECT_EQ(area.Left, 1980);
    EXPECT_EQ(area.Right, 3200);
    EXPECT_EQ(area.Bottom, 1024);
    ui::SetMonitorAreaSource({});
}
