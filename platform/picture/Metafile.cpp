#include "platform/picture/Metafile.h"

#include "platform/picture/MetafileFormats.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include <png.h>

namespace picture {

namespace {

// The size a picture claims, kept within MaxSide on its longer side with its proportions.
QSize BoundedSize(QSizeF claimed)
{
    const double longer = std::max(claimed.width(), claimed.height());
    if (longer > TMetafile::MaxSide)
        claimed *= TMetafile::MaxSide / longer;
    return QSize(std::max(1, static_cast<int>(std::lround(claimed.width()))),
                 std::max(1, static_cast<int>(std::lround(claimed.height()))));
}

// Whether the header places the picture at a size it can be drawn at: at least some of a pixel
// each way and at most MaxClaimedSide (rounded), in a frame no wider than the 32-bit coordinates
// of the records reach. A size beyond them, scaled down to MaxSide, would draw as nothing.
bool DrawableSize(const TMetafileLayout& layout)
{
    const auto within = [](double side, double most) { return std::isfinite(side) && side > 0 && side < most + 0.5; };
    constexpr double frameMost = std::numeric_limits<std::int32_t>::max();
    return within(layout.Size.width(), TMetafile::MaxClaimedSide) &&
           within(layout.Size.height(), TMetafile::MaxClaimedSide) && within(layout.Frame.width(), frameMost) &&
           within(layout.Frame.height(), frameMost);
}

bool ReadLayout(const QByteArray& bytes, TMetafileLayout& layout, QString& error)
{
    if (IsPlaceableWmf(bytes))
        return ReadWmfLayout(bytes, layout, error);
    if (IsEmf(bytes))
        return ReadEmfLayout(bytes, layout, error);
    error = QStringLiteral("no metafile");
    return false;
}

// The bytes the reader takes for a picture of `size`: at the depth it reads the picture at, and
// never less than the 32 bits a pixel the station holds it at.
double BytesToRead(const QImageReader& reader, QSize size)
{
    const int bits = std::max(32, int(QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel()));
    return double(size.width()) * size.height() * bits / 8;
}

// A PNG of 16 bits a channel at 8 bits a channel, the depth the station holds: Qt reads one at
// its own depth only, which takes twice the memory. False, with the reason in `decoded`, when it
// cannot.
bool ReadPngAtEightBits(const QByteArray& bytes, TDecodedPicture& decoded)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
        decoded.Error = QString::fromLatin1(png.message);
        decoded.Damaged = true;
        return false;
    }
    // In memory as the 32-bit words of QImage's ARGB32, or RGB32 for one without alpha, which then
    // scales without a premultiplied copy; without a gamma of its own its values are taken as they
    // are, as Qt takes them, not as linear light.
    const bool seeThrough = png.format & PNG_FORMAT_FLAG_ALPHA;
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    QImage image(static_cast<int>(std::min<png_uint_32>(png.width, INT_MAX)),
                 static_cast<int>(std::min<png_uint_32>(png.height, INT_MAX)),
                 seeThrough ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        png_image_free(&png);
        decoded.Error = QStringLiteral("no memory for a picture of %1 x %2 pixels").arg(png.width).arg(png.height);
        decoded.Costly = true;
        return false;
    }
    if (!png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
        decoded.Error = QString::fromLatin1(png.message);
        decoded.Damaged = true;
        return false;
    }
    decoded.Image = image;
    return true;
}

// Qt reads a PNG of 16 bits a sample at that depth, and scales one only through a copy at 64 bits
// a pixel: a large one then needs more memory than the decoder has.
bool SixteenBitsASample(QImage::Format format)
{
    return format == QImage::Format_Grayscale16 || format == QImage::Format_RGBX64 ||
           format == QImage::Format_RGBA64 || format == QImage::Format_RGBA64_Premultiplied;
}

// The decoded image brought to `size`, then cut to `window` when that is not all of it; refused
// with the reason when there is no memory for either.
void Resize(TDecodedPicture& decoded, QSize size, const QRect& window)
{
    if (decoded.Image.size() != size)
        decoded.Image = decoded.Image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!decoded.Image.isNull() && window.size() != size)
        decoded.Image = decoded.Image.copy(window);
    if (!decoded.Image.isNull())
        return;
    decoded.Error = QStringLiteral("no memory to draw a picture of %1 x %2 pixels at %3 x %4")
                        .arg(decoded.OwnSize.width())
                        .arg(decoded.OwnSize.height())
                        .arg(size.width())
                        .arg(size.height());
    decoded.Costly = true;
}

} // namespace

TMetafile::TMetafile(TFormat format, QByteArray bytes, const TMetafileLayout& layout)
    : format(format), bytes(std::move(bytes)), layout(std::make_unique<TMetafileLayout>(layout)),
      size(BoundedSize(layout.Size))
{
}

TMetafile::~TMetafile() = default;

bool TMetafile::IsMetafile(const QByteArray& bytes)
{
    return IsPlaceableWmf(bytes) || IsEmf(bytes);
}

std::unique_ptr<TMetafile> TMetafile::Load(const QByteArray& bytes, QString* error, bool* noDrawableSize)
{
    TMetafileLayout layout;
    QString reason;
    const bool read = ReadLayout(bytes, layout, reason);
    const bool sized = read && DrawableSize(layout);
    if (noDrawableSize)
        *noDrawableSize = read && !sized;
    if (!sized) {
        if (error)
            *error = read ? QStringLiteral("no drawable size: the header claims %1 x %2 pixels")
                                .arg(layout.Size.width(), 0, 'g', 10)
                                .arg(layout.Size.height(), 0, 'g', 10)
                          : reason;
        return nullptr;
    }
    const TFormat format = IsEmf(bytes) ? TFormat::Emf : TFormat::Wmf;
    return std::unique_ptr<TMetafile>(new TMetafile(format, bytes, layout));
}

void TMetafile::Render(QPainter& painter, const QRectF& target) const
{
    Draw(painter, target);
}

QString TMetafile::Draw(QPainter& painter, const QRectF& target) const
{
    if (target.isEmpty())
        return {};
    TPassedOver passedOver;
    const QString overspent = format == TFormat::Wmf ? PlayWmf(bytes, *layout, painter, target, passedOver)
                                                     : PlayEmf(bytes, *layout, painter, target, passedOver);
    // Said once a picture: what it asks that is not drawn shows wrong, and the log tells why.
    if (!passedOver.empty() && !passedOverTold.exchange(true)) {
        QStringList kinds;
        for (const auto& [what, count] : passedOver)
            kinds.append(QStringLiteral("%1 (%2)").arg(what).arg(count));
        qInfo("A metafile of %lld bytes has records that are not drawn: %s", static_cast<long long>(bytes.size()),
              qPrintable(kinds.join(QStringLiteral(", "))));
    }
    return overspent;
}

QImage TMetafile::ToImage(QSize imageSize, QString* error) const
{
    if (imageSize.isEmpty())
        imageSize = size;
    return ToImage(imageSize, QRect(QPoint(0, 0), imageSize), error);
}

QImage TMetafile::ToImage(QSize imageSize, const QRect& window, QString* error) const
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("no memory for a picture of %1 x %2 pixels").arg(window.width()).arg(window.height());
        return image;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-window.topLeft());
    const QString overspent = Draw(painter, QRectF(QPointF(0, 0), imageSize));
    if (overspent.isEmpty())
        return image;
    if (error)
        *error = QStringLiteral("the picture asks more drawing than one picture may take (%1)").arg(overspent);
    return {};
}

TDrawAt TDrawAt::Shown(QSize shown, QRect part)
{
    TDrawAt at(shown);
    at.Part = part;
    at.Scaled = true;
    return at;
}

QSize TDrawAt::For(QSize own) const
{
    if (own.isEmpty())
        return own;
    QSize drawn = own;
    if (!Size.isEmpty() && !Scaled) {
        drawn = Size;
    } else if (!Size.isEmpty()) {
        const QRect whole(QPoint(0, 0), own);
        const QRect shown = !Part.isEmpty() && whole.contains(Part) ? Part : whole;
        // Rounded up, so the shown part never has fewer pixels than the screen gives it.
        const auto side = [](std::int64_t own, std::int64_t shownAt, std::int64_t part) {
            return static_cast<int>(std::clamp<std::int64_t>((own * shownAt + part - 1) / part, 1, own));
        };
        drawn = QSize(side(own.width(), Size.width(), shown.width()), side(own.height(), Size.height(), shown.height()));
    }
    const double pixels = double(drawn.width()) * drawn.height();
    if (Within <= 0 || pixels <= double(Within))
        return drawn;
    // Rounded down, so the image never has more pixels than allowed; a side cut to its last pixel
    // leaves the rest to the other.
    const double factor = std::sqrt(double(Within) / pixels);
    std::int64_t w = std::max(1, static_cast<int>(drawn.width() * factor));
    std::int64_t h = std::max(1, static_cast<int>(drawn.height() * factor));
    w = std::max<std::int64_t>(1, std::min(w, Within / h));
    h = std::max<std::int64_t>(1, std::min(h, Within / w));
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

QRect TDrawAt::Delivered(QSize own) const
{
    const QRect drawn(QPoint(0, 0), For(own));
    const QRect part = Window & drawn;
    return part.isEmpty() ? drawn : part;
}

TDecodedPicture DecodePicture(const QByteArray& bytes, const TDrawAt& drawAt)
{
    TDecodedPicture decoded;
    if (TMetafile::IsMetafile(bytes)) {
        decoded.Metafile = true;
        bool noDrawableSize = false;
        const std::unique_ptr<TMetafile> metafile = TMetafile::Load(bytes, &decoded.Error, &noDrawableSize);
        if (metafile) {
            decoded.OwnSize = metafile->DefaultSize();
            decoded.Image = metafile->ToImage(drawAt.For(decoded.OwnSize), drawAt.Delivered(decoded.OwnSize), &decoded.Error);
            decoded.Costly = decoded.Image.isNull();
        } else {
            decoded.NoDrawableSize = noDrawableSize;
            decoded.Damaged = !noDrawableSize;
        }
        return decoded;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader refuses a picture beyond Qt's allocation limit before it takes the memory.
    QImageReader reader(&buffer);
    const bool known = reader.canRead();
    const QSize claimed = reader.size();
    const double limit = double(QImageReader::allocationLimit()) * 1024 * 1024;
    const bool overLimit = known && limit > 0 && claimed.isValid() && BytesToRead(reader, claimed) > limit;
    QSize size = claimed.isValid() ? drawAt.For(claimed) : QSize();
    // Read at the station's depth instead where that fits the limit.
    const bool atEightBits = (overLimit || (size != claimed && SixteenBitsASample(reader.imageFormat()))) &&
                             reader.format() == "png" && double(claimed.width()) * claimed.height() * 4 <= limit;
    // Read at its size straight away where the reader can: a picture shown small then never takes
    // its full size here.
    const bool readScaled = !atEightBits && size.isValid() && size != claimed && reader.supportsOption(QImageIOHandler::ScaledSize);
    if (readScaled)
        reader.setScaledSize(size);
    if (atEightBits) {
        if (!ReadPngAtEightBits(bytes, decoded))
            return decoded;
    } else if (!reader.read(&decoded.Image)) {
        // A picture cut short may have left part of itself.
        decoded.Image = QImage();
        // A picture that claims more pixels than the reader may allocate is refused for its cost.
        decoded.Error = overLimit ? QStringLiteral("a picture of %1 x %2 pixels needs more than the %3 MB a picture may take to read")
                                        .arg(claimed.width())
                                        .arg(claimed.height())
                                        .arg(QImageReader::allocationLimit())
                                  : reader.errorString();
        decoded.Costly = overLimit;
        decoded.Damaged = known && !decoded.Costly;
        return decoded;
    }
    decoded.OwnSize = readScaled ? claimed : decoded.Image.size();
    Resize(decoded, drawAt.For(decoded.OwnSize), drawAt.Delivered(decoded.OwnSize));
    return decoded;
}

TRefusal RefusalOf(const TDecodedPicture& decoded)
{
    if (!decoded.Image.isNull())
        return TRefusal::None;
    if (IsDecoderFailure(decoded.Undecoded))
        return decoded.Undecoded;
    if (decoded.Costly)
        return TRefusal::Costly;
    if (decoded.NoDrawableSize)
        return TRefusal::NoDrawableSize;
    return decoded.Damaged ? TRefusal::Damaged : TRefusal::NotAPicture;
}

bool IsDecoderFailure(TRefusal refusal)
{
    switch (refusal) {
    case TRefusal::None:
    case TRefusal::NotAPicture:
    case TRefusal::Damaged:
    case TRefusal::NoDrawableSize:
    case TRefusal::Costly:
        return false;
    case TRefusal::DecoderMissing:
    case TRefusal::DecoderNotExecutable:
    case TRefusal::DecoderNotADecoder:
    case TRefusal::DecoderNotStarted:
    case TRefusal::DecoderNoThreads:
    case TRefusal::DecoderStopped:
    case TRefusal::DecoderEndedFromOutside:
    case TRefusal::DecoderNoAnswer:
    case TRefusal::DecoderNoAnswerAtLongest:
        return true;
    }
    return false;
}

QImage DecodePictureBytes(const QByteArray& bytes, QString* error)
{
    TDecodedPicture decoded = DecodePicture(bytes);
    if (error && decoded.Image.isNull())
        *error = decoded.Error;
    return decoded.Image;
}

} // namespace picture
