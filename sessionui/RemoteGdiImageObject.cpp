#include "sessionui/RemoteGdiImageObject.h"

#include "platform/picture/Metafile.h"

#include <QBuffer>
#include <QDebug>

QImage DecodePicture(const TPictureRecord& picture)
{
    QString problem;
    const QImage image = picture::DecodePictureBytes(picture.Bytes, &problem);
    if (image.isNull())
        qWarning("A picture of %lld bytes cannot be decoded: %s", static_cast<long long>(picture.Bytes.size()),
                 qPrintable(problem));
    return image;
}

void TRemoteGdiImageObject::Changed()
{
    Image = QImage();
    const QByteArray bytes = Content().data();
    // A metafile is drawn once, at its own size, into the image the views keep.
    if (!bytes.isEmpty())
        Image = picture::DecodePictureBytes(bytes);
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
