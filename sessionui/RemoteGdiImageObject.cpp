#include "sessionui/RemoteGdiImageObject.h"

#include "platform/picture/PictureLimits.h"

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
    const QByteArray bytes = Content().data();
    if (bytes.isEmpty()) {
        decoding.Drop();
        Decoded({});
        return;
    }
    // A metafile is drawn once, at its own size, into the image the views keep.
    decoding.Start(bytes, [this](const picture::TDecodedPicture& decoded) { Decoded(decoded); });
}

void TRemoteGdiImageObject::Load()
{
    const qint64 size = Content().size();
    if (size <= picture::MaxPictureBytes) {
        TExRemoteBlobObject::Load();
        return;
    }
    Content().buffer().clear();
    Content().seek(0);
    decoding.Drop();
    picture::TDecodedPicture refused;
    refused.Costly = true;
    refused.Error = QStringLiteral("%1 bytes are more than any picture the program draws").arg(size);
    qWarning("Blob %u is not shown: %s", BlobID, qPrintable(refused.Error));
    Decoded(refused);
}

void TRemoteGdiImageObject::Decoded(const picture::TDecodedPicture& decoded)
{
    Image = decoded.Image;
    Refusal = picture::RefusalOf(decoded);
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
    decoding.Drop();
    picture::TDecodedPicture own;
    own.Image = image;
    Decoded(own);
    return stored;
}
