#include "gfx/ImageByArea.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

void DrawSmooth(QPainter& g, const QRectF& target, const QImage& image, const QRectF& source)
{
    g.save();
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(target, image, source);
    g.restore();
}

// The image in a format that Qt scales by area at any factor; other formats it scales so only
// below half the size.
QImage ScalableByArea(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

} // namespace

void DrawImageByArea(QPainter& g, const QRectF& target, const QImage& image, const QRectF& source)
{
    const QTransform toDevice = g.deviceTransform();
    const QRectF onDevice = toDevice.mapRect(target);
    const QPaintDevice* device = g.device();
    if (!device || toDevice.type() > QTransform::TxScale || onDevice.isEmpty() || source.isEmpty() ||
        (onDevice.width() >= source.width() && onDevice.height() >= source.height())) {
        DrawSmooth(g, target, image, source);
        return;
    }
    QRect seen = onDevice.toAlignedRect() & QRect(0, 0, device->width(), device->height());
    if (g.hasClipping())
        seen &= toDevice.mapRect(g.clipBoundingRect()).toAlignedRect();
    if (seen.isEmpty())
        return;
    // The pixels of the image behind what is seen, whole pixels, and where they land on the device.
    const double sx = source.width() / onDevice.width();
    const double sy = source.height() / onDevice.height();
    const QRectF behind(source.x() + (seen.x() - onDevice.x()) * sx, source.y() + (seen.y() - onDevice.y()) * sy,
                        seen.width() * sx, seen.height() * sy);
    const QRect held = behind.toAlignedRect() & image.rect();
    if (held.isEmpty())
        return;
    const QRectF landing(onDevice.x() + (held.x() - source.x()) / sx, onDevice.y() + (held.y() - source.y()) / sy,
                         held.width() / sx, held.height() / sy);
    const QSize size(std::max(1, static_cast<int>(std::lround(landing.width()))),
                     std::max(1, static_cast<int>(std::lround(landing.height()))));
    const QImage part = ScalableByArea(held == image.rect() ? image : image.copy(held));
    const QImage scaled = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The clip was set in the device's pixels: it holds while the picture is placed in them.
    g.save();
    g.resetTransform();
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(landing, scaled);
    g.restore();
}
