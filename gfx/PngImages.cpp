/*
 * Loads pictures from the program's resources and draws unscaled pieces of them.
 */
#include "gfx/PngImages.h"

#include "gfx/ResourceIndex.h"
#include "platform/rtl/Exceptions.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

bool LoadGraphicFromResource(QImage& graphic, const QString& name)
{
    QImage image = DecodeResourceImage(FindResourcePath(name));
    // Thrown before the assignment, so `graphic` keeps its earlier picture.
    if (image.isNull())
        throw rtl::Exception("Resource " + name.toStdString() + " not found");
    graphic = std::move(image);
    return true;
}

void DrawPngImage(const QImage* png, int srcX, int srcY, QPainter& dc, const rtl::TRect& destRect, int opacity)
{
    DrawPngImageEx(png, srcX, srcY, dc, destRect, opacity, false);
}

void DrawPngImageEx(const QImage* png, int srcX, int srcY, QPainter& dc, const rtl::TRect& destRect, int opacity,
                    bool invert)
{
    if (!png || png->isNull())
        return;
    // A negative start moves to 0 without shifting the destination.
    srcX = std::max(srcX, 0);
    srcY = std::max(srcY, 0);
    // Only the width is cut to the picture: from column 90 of 100, a destination 30 wide gets 10.
    // Rows past the bottom come from copy as zero pixels, transparent in formats with alpha.
    const int width = std::min(destRect.Right - destRect.Left, png->width() - srcX);
    const int height = destRect.Bottom - destRect.Top;
    if (width <= 0 || height <= 0)
        return;
    QImage part = png->copy(srcX, srcY, width, height);
    if (invert) {
        // In this format colours are not multiplied by alpha, and InvertRgb leaves the alpha as it
        // is.
        part = part.convertToFormat(QImage::Format_ARGB32);
        part.invertPixels(QImage::InvertRgb);
    }
    const qreal previous = dc.opacity();
    dc.setOpacity(std::clamp(opacity, 0, 255) / 256.0);
    dc.drawImage(QPoint(destRect.Left, destRect.Top), part);
    dc.setOpacity(previous);
}
