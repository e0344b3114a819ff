#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QImage>

// The image as PNG bytes, as a server, a file or the clipboard would hand them; empty when it
// cannot be written.
inline QByteArray PngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}
