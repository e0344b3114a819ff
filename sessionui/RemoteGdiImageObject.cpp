#include "sessionui/RemoteGdiImageObject.h"

#include "platform/picture/PictureLimits.h"

#include <QBuffer>
#include <QDebug>
#include <QTimer>

namespace {

// A sharper image is decoded with room to grow, so that a view enlarged bit by bit is not decoded
// again at every pause.
constexpr int SharpenRoomPercent = 125;
// The room a detail keeps around the part seen, a part of that part's size on each side: a scroll
// within it stays sharp at once.
constexpr double DetailRoom = 0.25;

picture::TDrawAt Uncapped(picture::TDrawAt at)
{
    at.Within = 0;
    at.Window = QRect();
    return at;
}

// The pixels of an image of `drawn` (the whole picture drawn at that size) that show the part
// `seen` of the picture's own pixels (all of it when empty).
QRect SeenIn(QSize drawn, QSize own, const QRectF& seen)
{
    const QRectF whole(QPointF(0, 0), QSizeF(own));
    const QRectF part = seen.isEmpty() || (seen & whole).isEmpty() ? whole : seen & whole;
    const double sx = double(drawn.width()) / own.width();
    const double sy = double(drawn.height()) / own.height();
    return QRectF(part.x() * sx, part.y() * sy, part.width() * sx, part.height() * sy).toAlignedRect() &
           QRect(QPoint(0, 0), drawn);
}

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
    refusedSharper.reset();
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
    ClearDetail();
}

void TRemoteGdiImageObject::Hold(const QImage& image)
{
    sharpenPause->stop();
    sharpening.Drop();
    refusedSharper.reset();
    Image = image;
    OwnSize = image.isNull() ? QSize() : image.size();
    ClearDetail();
}

void TRemoteGdiImageObject::ClearDetail()
{
    Detail = QImage();
    detailDrawnAt = QSize();
    detailWindow = QRect();
}

void TRemoteGdiImageObject::Decoded(const picture::TDecodedPicture& decoded)
{
    Image = decoded.Image;
    OwnSize = Image.isNull() ? QSize() : decoded.OwnSize;
    ClearDetail();
    Refusal = picture::RefusalOf(decoded);
    if (HoldsAllTheBytesGive(decoded)) {
        Content().buffer() = QByteArray();
        Content().seek(0);
    }
    TExRemoteBlobObject::Changed();
    // The views may have asked more while it was decoded.
    if (!Image.isNull() && !SharpFor(Wanted(), seenPart))
        sharpenPause->start();
}

bool TRemoteGdiImageObject::HoldsAllTheBytesGive(const picture::TDecodedPicture& decoded) const
{
    // A picture refused is decoded again only from new bytes. A raster at its own size is never
    // decoded sharper, and one of this size never held coarser; a metafile is drawn again at
    // every size shown.
    if (Image.isNull())
        return true;
    return !decoded.Metafile && Image.size() == OwnSize && std::int64_t(Image.width()) * Image.height() <= WholePixels;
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
    if (holdOwnSize)
        return {};
    picture::TDrawAt wanted = shownAt;
    wanted.Within = WholePixels;
    return wanted;
}

bool TRemoteGdiImageObject::NeedsDetail(const picture::TDrawAt& shown) const
{
    if (holdOwnSize || OwnSize.isEmpty())
        return false;
    const QSize whole = Uncapped(shown).For(OwnSize);
    return std::int64_t(whole.width()) * whole.height() > WholePixels;
}

picture::TDrawAt TRemoteGdiImageObject::DetailFor(const QRectF& seen) const
{
    picture::TDrawAt detail = Uncapped(shownAt);
    const QSize drawn = detail.For(OwnSize);
    const QRect part = SeenIn(drawn, OwnSize, seen);
    const int roomX = static_cast<int>(part.width() * DetailRoom);
    const int roomY = static_cast<int>(part.height() * DetailRoom);
    detail.Window = part.adjusted(-roomX, -roomY, roomX, roomY) & QRect(QPoint(0, 0), drawn);
    return detail;
}

QRectF TRemoteGdiImageObject::DetailArea() const
{
    if (Detail.isNull() || detailDrawnAt.isEmpty())
        return {};
    const double sx = double(OwnSize.width()) / detailDrawnAt.width();
    const double sy = double(OwnSize.height()) / detailDrawnAt.height();
    return QRectF(detailWindow.x() * sx, detailWindow.y() * sy, detailWindow.width() * sx, detailWindow.height() * sy);
}

bool TRemoteGdiImageObject::SharpFor(const picture::TDrawAt& shown, const QRectF& seen) const
{
    if (Image.isNull())
        return false;
    const QSize needed = Uncapped(shown).For(OwnSize);
    // A whole that now suffices beside a detail kept from before would show two resolutions side
    // by side, each scaled down its own way: the seam between them shows.
    if (Image.width() >= needed.width() && Image.height() >= needed.height())
        return Detail.isNull();
    if (!NeedsDetail(shown) || Detail.isNull() || detailDrawnAt.width() < needed.width() ||
        detailDrawnAt.height() < needed.height())
        return false;
    return detailWindow.contains(SeenIn(detailDrawnAt, OwnSize, seen));
}

void TRemoteGdiImageObject::ShowAt(const picture::TDrawAt& shown, const QRectF& seen)
{
    // The pause starts again only while the size or the part seen still changes: repaints of one
    // view never put the decode off.
    const bool changed = !(shown == shownAt) || seen != seenPart;
    shownAt = shown;
    seenPart = seen;
    if (!Image.isNull() && !decoding.Busy() && !sharpening.Busy() && !SharpFor(Wanted(), seenPart) &&
        (changed || !sharpenPause->isActive()))
        sharpenPause->start();
}

void TRemoteGdiImageObject::HoldOwnSize(bool on)
{
    holdOwnSize = on;
    if (Image.isNull() || decoding.Busy())
        return;
    // At once: a designer crops and renders from the image soon after.
    if (on && !SharpFor(Wanted(), seenPart))
        Sharpen();
    // The designer done, a huge picture held whole goes back to a coarse whole and its detail.
    if (!on && NeedsDetail(Wanted()) && std::int64_t(Image.width()) * Image.height() > WholePixels) {
        const picture::TDrawAt coarse = Wanted();
        sharpening.Start(Content().data(), coarse,
                         [this, coarse](const picture::TDecodedPicture& decoded) { Sharpened(coarse, decoded); });
    }
}

void TRemoteGdiImageObject::Sharpen()
{
    const QByteArray bytes = Content().data();
    const picture::TDrawAt wanted = Wanted();
    if (bytes.isEmpty() || Image.isNull() || decoding.Busy() || SharpFor(wanted, seenPart))
        return;
    picture::TDrawAt asked = wanted;
    if (NeedsDetail(wanted)) {
        // Until a view says what of it is on the screen, a detail would be the whole picture at
        // full resolution: the very memory the coarse whole saves.
        if (seenPart.isEmpty())
            return;
        asked = DetailFor(seenPart);
    } else if (asked.Scaled && Detail.isNull()) {
        // With room to grow. A whole in place of a detail comes at the size it is shown at
        // instead: scaled down once more, fine lines in a coarse whole beat against the screen.
        asked.Size = wanted.Size * (SharpenRoomPercent / 100.0);
    }
    // What was refused once is refused again: a repaint never asks it anew.
    if (refusedSharper && *refusedSharper == asked)
        return;
    sharpening.Start(bytes, asked, [this, asked](const picture::TDecodedPicture& decoded) { Sharpened(asked, decoded); });
}

void TRemoteGdiImageObject::Sharpened(const picture::TDrawAt& asked, const picture::TDecodedPicture& decoded)
{
    // The image held stays when the sharper one is refused: it still shows the same picture.
    if (decoded.Image.isNull() || decoded.OwnSize != OwnSize) {
        qWarning("Blob %u is not decoded sharper: %s", BlobID, qPrintable(decoded.Error));
        refusedSharper = asked;
        return;
    }
    if (asked.Window.isEmpty()) {
        Image = decoded.Image;
        ClearDetail();
    } else {
        Detail = decoded.Image;
        detailDrawnAt = asked.For(OwnSize);
        detailWindow = asked.Delivered(OwnSize);
    }
    if (OnSharper)
        OnSharper();
    if (!SharpFor(Wanted(), seenPart))
        sharpenPause->start();
}
