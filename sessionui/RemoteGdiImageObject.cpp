#include "sessionui/RemoteGdiImageObject.h"

#include <QBuffer>
#include <QDebug>

QImage DecodePicture(const TPictureRecord& picture)
{
    if (picture.Kind == TPictureKind::Metafile) {
        qWarning("A metafile picture cannot be shown");
        return {};
    }
    QImage image;
    if (!image.loadFromData(picture.Bytes))
        qWarning("A picture of %lld bytes cannot be decoded", static_cast<long long>(picture.Bytes.size()));
    return image;
}

void TRemoteGdiImageObject::Changed()
{
    Image = QImage();
    const QByteArray bytes = Content().data();
    if (!bytes.isEmpty())
        Image.loadFromData(bytes);
    TExRemoteBlobObject::Changed();
}

bool TRemoteGdiImageObject::StoreImage(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return false;
    Content().buffer() = png;
    Content().seek(0);
    const bool stored = SaveToServer();
    Changed();
    return stored;
}
