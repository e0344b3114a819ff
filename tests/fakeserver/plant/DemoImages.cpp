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

} // namespace fake
