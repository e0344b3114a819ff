/*
 * Builds the demo's pictures in memory: two SVG resources rasterised to PNG, and one drawing
 * recorded through MetafileWriter in two formats. Each public function keeps its result in a local
 * static, so the work is done once, on the first call, even when threads race for it.
 */
#include "demo/plant/DemoImages.h"

#include "demo/plant/MetafileWriter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace fake {

namespace {

QByteArray Rendered(const QString& resource)
{
    QSvgRenderer drawing(resource);
    // The callers cache the result, so a drawing that fails to load stays empty for the whole run.
    if (!drawing.isValid())
        return {};
    QImage image(drawing.defaultSize(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, which would show wherever the drawing paints nothing.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        drawing.render(&painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The two greenhouses of the northern site seen from the side, as an older station stored its
// pictures: lines, fills, text and a small bitmap, 800 x 500 pixels.
QByteArray DemoPlantDrawing(MetafileWriter::Format format)
{
    MetafileWriter w(format, QRect(0, 0, 800, 500));
    // Select names an object by its place in this creation order, so one inserted midway shifts
    // the numbers after it.
    w.Pen(5, 0, Qt::black); // 0: no pen
    w.Brush(0, QColor(200, 228, 250)); // 1: sky
    w.Brush(0, QColor(120, 170, 90)); // 2: grass
    w.Pen(0, 3, QColor(60, 60, 60)); // 3: frame lines
    w.Brush(0, QColor(235, 245, 235)); // 4: glass
    w.Brush(0, QColor(250, 200, 40)); // 5: sun
    w.Font(-28, 700, QStringLiteral("Liberation Sans")); // 6: title
    w.Brush(2, QColor(90, 130, 70), 4); // 7: hatched soil
    w.Select(0);
    w.Select(1);
    w.Rectangle(QRect(0, 0, 800, 380));
    w.Select(2);
    w.Rectangle(QRect(0, 380, 800, 120));
    w.Select(7);
    w.BkMode(false);
    w.Rectangle(QRect(0, 460, 800, 40));
    w.Select(5);
    w.Ellipse(QRect(680, 30, 80, 80));
    w.Select(3);
    w.Select(4);
    for (int x : {100, 460}) {
        // The house at x = 100 has roof peaks at 160 and 280 and a valley at 220, where the post
        // below stands.
        w.Polygon({QPoint(x, 380), QPoint(x, 250), QPoint(x + 60, 190), QPoint(x + 120, 250), QPoint(x + 180, 190),
                   QPoint(x + 240, 250), QPoint(x + 240, 380)});
        w.MoveTo(QPoint(x + 120, 250));
        w.LineTo(QPoint(x + 120, 380));
        w.Polyline({QPoint(x, 250), QPoint(x + 240, 250)});
    }
    w.Select(6);
    w.TextColor(QColor(20, 60, 20));
    w.Text(QPoint(24, 24), QStringLiteral("Kassen noord"));
    QImage badge(32, 32, QImage::Format_RGB32);
    // Checks of 8 pixels: (0, 0) sums to 0 and is white, (8, 0) sums to 1 and is red.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            badge.setPixelColor(x, y, (x / 8 + y / 8) % 2 ? QColor(200, 40, 40) : QColor(255, 255, 255));
    w.Bitmap(badge, QRect(24, 70, 48, 48));
    return w.Finish();
}

} // namespace

QByteArray DemoLogo()
{
    static const QByteArray png = Rendered(QStringLiteral(":/demoplant/DemoLogo.svg"));
    return png;
}

QByteArray DemoBackground()
{
    static const QByteArray png = Rendered(QStringLiteral(":/demoplant/DemoSynoptic.svg"));
    return png;
}

QByteArray DemoMetafile()
{
    static const QByteArray wmf = DemoPlantDrawing(MetafileWriter::Wmf);
    return wmf;
}

QByteArray DemoEnhancedMetafile()
{
    static const QByteArray emf = DemoPlantDrawing(MetafileWriter::Emf);
    return emf;
}

} // namespace fake
