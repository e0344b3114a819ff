/*
 * Finds a block of fully opaque pixels by reading the alpha of 32-bit rows outwards from the
 * middle.
 */
#include "gfx/OpaqueArea.h"

#include <QImage>

QRect OpaqueAreaOf(const QImage& picture)
{
    if (picture.isNull())
        return {};
    if (!picture.hasAlphaChannel())
        return picture.rect();
    // Other formats with alpha are not read pixel by pixel here: nothing counts as opaque.
    if (picture.format() != QImage::Format_ARGB32_Premultiplied && picture.format() != QImage::Format_ARGB32)
        return {};
    // Reading a row as QRgb values holds only for the two 32-bit formats let through above.
    const auto line = [&](int y) { return reinterpret_cast<const QRgb*>(picture.constScanLine(y)); };
    const int middleX = picture.width() / 2;
    const int middleY = picture.height() / 2;
    const QRgb* middle = line(middleY);
    if (qAlpha(middle[middleX]) != 255)
        return {};
    int left = middleX;
    int right = middleX;
    while (left > 0 && qAlpha(middle[left - 1]) == 255)
        --left;
    while (right + 1 < picture.width() && qAlpha(middle[right + 1]) == 255)
        ++right;
    // The columns are fixed by the middle row; a single pixel of alpha 254 within them stops the
    // growth in that direction.
    const auto runOpaque = [&](int y) {
        const QRgb* row = line(y);
        for (int x = left; x <= right; ++x)
            if (qAlpha(row[x]) != 255)
                return false;
        return true;
    };
    int top = middleY;
    int bottom = middleY;
    while (top > 0 && runOpaque(top - 1))
        --top;
    while (bottom + 1 < picture.height() && runOpaque(bottom + 1))
        ++bottom;
    // Both corners belong to the rectangle: left 2 and right 7 make it 6 wide.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
