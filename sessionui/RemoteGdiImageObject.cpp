#include "sessionui/RemoteGdiImageObject.h"

#include "platform/picture/PictureLimits.h"

#include <QBuffer>
#include <QDebug>
#include <QTimer>

namespace {

// A sharper image is decoded with room to grow, so that a view enlarged bit by bit is not decoded
// again at every pause.
constexpr int SharpenRoomPercent = 125;

} // namespace

QImage DecodePicture(const TPictureRecord& picture)
{
    QString problem;
    const QImage image = picture::DecodePictureBytes(picture.Bytes, &problem);
    if (image.isNull())
        qWarning("A picture of %lld bytes cannot be decoded: %s", static_cast<long long>(picture.Bytes.size()),
                 qPrintable(problem));
    return image;
}

TRemoteGdiImageObject::TRemoteGdiImageObject(TScadaConnection* connection)
    : TExRemoteBlobObject(connection), sharpenPause(std::make_unique<QTimer>())
{
    sharpenPause->setSingleShot(true);
    sharpenPause->setInterval(SharpenPauseMs);
    QObject::connect(sharpenPause.get(), &QTimer::timeout, [this] { Sharpen(); });
}

TRemoteGdiImageObject::~TRemoteGdiImageObject() = default;

void TRemoteGdiImageObject::Changed()
{
    const QByteArray bytes = Content().data();
    sharpenPause->stop();
    sharpening.Drop();
    if (bytes.isEmpty()) {
        decoding.Drop();
        Decoded({});
        return;
    }
    // A metafile is drawn once, at the size it is shown at, into the image the views keep.
    decoding.Start(bytes, Wanted(), [this](const picture::TDecodedPicture& decoded) { Decoded(decoded); });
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

void TRemoteGdiImageObject::FreeImage()
{
    Image = QImage();
    OwnSize = QSize();
}

void TRemoteGdiImageObject::Hold(const QImage& image)
{
    sharpenPause->stop();
    sharpening.Drop();
    Image = image;
    OwnSize = image.isNull() ? QSize() : image.size();
}

void TRemoteGdiImageObject::Decoded(const picture::TDecodedPicture& decoded)
{
    Image = decoded.Image;
    OwnSize = Image.isNull() ? QSize() : decoded.OwnSize;
    Refusal = picture::RefusalOf(decoded);
    TExRemoteBlobObject::Changed();
    // The views may have asked more while it was decoded.
    if (!Image.isNull() && !SharpFor(Wanted()))
        sharpenPause->start();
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
    Hold(image);
    Refusal = picture::TRefusal::None;
    TExRemoteBlobObject::Changed();
    return stored;
}

picture::TDrawAt TRemoteGdiImageObject::Wanted() const
{
    return holdOwnSize ? picture::TDrawAt() : shownAt;
}

bool TRemoteGdiImageObject::SharpFor(const picture::TDrawAt& shown) const
{
    if (Image.isNull())
        return false;
    const QSize needed = shown.For(OwnSize);
    return Image.width() >= needed.width() && Image.height() >= needed.height();
}

void TRemoteGdiImageObject::ShowAt(const picture::TDrawAt& shown)
{
    // The pause starts again only while the size still changes: repaints at one size never put
    // the decode off.
    const bool changed = !(shown == shownAt);
    shownAt = shown;
    if (!Image.isNull() && !decoding.Busy() && !sharpening.Busy() && !SharpFor(Wanted()) &&
        (changed || !sharpenPause->isActive()))
        sharpenPause->start();
}

void TRemoteGdiImageObject::HoldOwnSize(bool on)
{
    holdOwnSize = on;
    // At once: a designer crops and renders from the image soon after.
    if (on && !Image.isNull() && !decoding.Busy() && !SharpFor(Wanted()))
        Sharpen();
}

void TRemoteGdiImageObject::Sharpen()
{
    const QByteArray bytes = Content().data();
    const picture::TDrawAt wanted = Wanted();
    if (bytes.isEmpty() || Image.isNull() || decoding.Busy() || SharpFor(wanted))
        return;
    picture::TDrawAt roomy = wanted;
    if (roomy.Scaled)
        roomy.Size = wanted.Size * (SharpenRoomPercent / 100.0);
    sharpening.Start(bytes, roomy, [this](const picture::TDecodedPicture& decoded) { Sharpened(decoded); });
}

void TRemoteGdiImageObject::Sharpened(const picture::TDecodedPicture& decoded)
{
    // The image held stays when the sharper one is refused: it still shows the same picture.
    if (decoded.Image.isNull() || decoded.OwnSize != OwnSize) {
        qWarning("Blob %u is not decoded sharper: %s", BlobID, qPrintable(decoded.Error));
        return;
    }
    Image = decoded.Image;
    if (OnSharper)
        OnSharper();
    if (!SharpFor(Wanted()))
        sharpenPause->start();
}
