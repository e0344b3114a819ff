#include "tests/fakeserver/plant/DemoImages.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace fake {

namespace {

QByteArray Rendered(const QString& resource)
{
    QSvgRenderer drawing(resource);
    if (!drawing.isValid())
        return {};
    QImage image(drawing.defaultSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawing.render(&painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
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
    // Placeable header (key, handle, bounds, units per inch, reserved, checksum), the metafile
    // header (type, header size, version, size, objects, largest record, parameters), then the
    // end-of-file record.
    static const unsigned char bytes[] = {
        0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x64, 0x00, 0xE8, 0x03,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x0C, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace fake
