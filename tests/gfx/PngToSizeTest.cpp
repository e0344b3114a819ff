/*
 * Checks that ReadPngToSize turns PNG bytes into a picture of exactly the wanted size, or a null
 * picture when the bytes or the size are unusable. Pictures are built in memory, encoded by AsPng
 * and read back, so no files are needed. Expected colours come from the source pixels, from
 * averages worked out by hand or from Qt's own smooth scaling.
 */
#include "gfx/PngToSize.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QPainter>

#include <cstdlib>

namespace {

QByteArray AsPng(const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// 8 x 6 pixels in four quadrants of red, green, blue and white.
QImage Quadrants(QImage::Format format)
{
    // Painted as RGB32 and converted only at the end, because QPainter cannot paint on an Indexed8
    // image.
    QImage picture(8, 6, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 4, 3, Qt::red);
    painter.fillRect(4, 0, 4, 3, Qt::green);
    painter.fillRect(0, 3, 4, 3, Qt::blue);
    painter.fillRect(4, 3, 4, 3, Qt::white);
    painter.end();
    return picture.convertToFormat(format);
}

TEST(PngToSize, EachPixelAveragesWhatItCoversInEveryPixelLayout)
{
    // 16 bits per channel, a palette and grey levels come out as the colours they hold.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBA64, QImage::Format_Indexed8,
                                  QImage::Format_Grayscale8}) {
        const QImage picture = Quadrants(format);
        const QImage preview = ReadPngToSize(AsPng(picture), QSize(2, 2));
        ASSERT_EQ(preview.size(), QSize(2, 2)) << format;
        // Compares with the last source pixel of the matching quadrant: corner (1, 0) looks at
        // pixel (7, 2), which is green.
        for (const QPoint corner : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
            EXPECT_EQ(preview.pixel(corner), picture.pixel(corner.x() * 4 + 3, corner.y() * 3 + 2)) << format;
    }
    // Uneven quadrants: the pixel between red and green is their average.
    QImage stripes(3, 1, QImage::Format_RGB32);
    stripes.setPixel(0, 0, qRgb(255, 0, 0));
    stripes.setPixel(1, 0, qRgb(0, 255, 0));
    stripes.setPixel(2, 0, qRgb(0, 0, 255));
    // Each channel is 255 in one of three pixels, so its average is 255 / 3 = 85.
    EXPECT_EQ(ReadPngToSize(AsPng(stripes), QSize(1, 1)).pixel(0, 0), qRgb(85, 85, 85));
}

TEST(PngToSize, TransparentPixelsAddNoColour)
{
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(0, 0, 255, 0));
    // ARGB32 is not premultiplied, so the red of the half-covered pixel reads as the full 255. Its
    // alpha is 255 / 2 = 127.5, hence the tolerance of 1.
    const QImage preview = ReadPngToSize(AsPng(picture), QSize(1, 1)).convertToFormat(QImage::Format_ARGB32);
    const QColor colour = preview.pixelColor(0, 0);
    EXPECT_EQ(colour.red(), 255);
    EXPECT_EQ(colour.blue(), 0);
    EXPECT_NEAR(colour.alpha(), 127, 1);
}

TEST(PngToSize, UnevenShrinksMatchASmoothScaleAndGrowingTakesTheWholePicture)
{
    QImage picture(203, 151, QImage::Format_RGB32);
    // Red and green rise evenly with x and y, while blue wraps at 256 and is not compared. One
    // preview pixel spans about 5.1 columns and 8.9 rows, so tolerances of 4 and 6 stay below a
    // shift by one whole pixel.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * y) % 256));
    const QByteArray png = AsPng(picture);
    const QImage preview = ReadPngToSize(png, QSize(40, 17));
    const QImage smooth = picture.scaled(40, 17, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_EQ(preview.size(), QSize(40, 17));
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 40; ++x) {
            EXPECT_LE(std::abs(qRed(preview.pixel(x, y)) - qRed(smooth.pixel(x, y))), 4) << x << "," << y;
            EXPECT_LE(std::abs(qGreen(preview.pixel(x, y)) - qGreen(smooth.pixel(x, y))), 6) << x << "," << y;
        }
    const QImage larger = ReadPngToSize(png, QSize(406, 302));
    ASSERT_EQ(larger.size(), QSize(406, 302));
    EXPECT_EQ(larger.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(PngToSize, DataThatIsNoWholePngGivesNothing)
{
    const QByteArray png = AsPng(Quadrants(QImage::Format_RGB32));
    // The 40 bytes hold the 8-byte signature and the 25-byte header chunk, so the size can be read
    // but no pixels follow.
    const QByteArray broken[] = {QByteArray(), QByteArray("not a picture at all"), png.left(png.size() / 2),
                                 png.left(40)};
    for (const QByteArray& data : broken)
        EXPECT_TRUE(ReadPngToSize(data, QSize(2, 2)).isNull()) << data.size();
    EXPECT_TRUE(ReadPngToSize(png, QSize(0, 2)).isNull());
}

} // namespace
