/*
 * Carries one picture request to the decoder process and its answer back, each as a fixed-size
 * head followed by the variable bytes whose count the head gives. WriteRequest pairs with
 * ReadRequest and WriteAnswer with ReadAnswer, so a field added on one side must be added on the
 * other in the same order. The readers check a head before they allocate or loop by its numbers.
 * Nothing is kept between calls, and nothing marks where to resume: after a false return the
 * position in the stream is unknown and the exchange cannot go on.
 */
#include "platform/picture/DecoderExchange.h"

#include <QImage>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace picture::exchange {

namespace {

constexpr std::uint32_t RequestMark = 0x5A504431; // "ZPD1"
constexpr std::uint32_t AnswerMark = 0x5A504441; // "ZPDA"
constexpr std::uint32_t MetafileFlag = 1;
constexpr std::uint32_t SeeThroughFlag = 2;
constexpr std::uint32_t ScaledFlag = 1;

// Sent as it lies in memory, so both ends must be built with the same field order, sizes and byte
// order. The two 64-bit fields fall on multiples of eight (offsets 32 and 56), which leaves no
// padding: 64 bytes in all.
struct TRequestHead {
    std::uint32_t Mark;
    std::int32_t Width;
    std::int32_t Height;
    std::uint32_t Flags;
    std::int32_t PartLeft;
    std::int32_t PartTop;
    std::int32_t PartWidth;
    std::int32_t PartHeight;
    std::int64_t Within;
    std::int32_t WindowLeft;
    std::int32_t WindowTop;
    std::int32_t WindowWidth;
    std::int32_t WindowHeight;
    std::int64_t Bytes;
};

// Sent raw like the request's head, 32 bytes. ReasonBytes of UTF-8 text follow it, then Height
// rows of Width four-byte pixels.
struct TAnswerHead {
    std::uint32_t Mark;
    std::uint32_t Outcome;
    std::uint32_t Flags;
    std::int32_t ReasonBytes;
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t OwnWidth;
    std::int32_t OwnHeight;
};

TOutcome OutcomeOf(const TDecodedPicture& decoded)
{
    switch (RefusalOf(decoded)) {
    case TRefusal::None:
        return TOutcome::Drawn;
    case TRefusal::Costly:
        return TOutcome::Costly;
    case TRefusal::Damaged:
        return TOutcome::Damaged;
    case TRefusal::NoDrawableSize:
        return TOutcome::NoDrawableSize;
    default:
        break;
    }
    // A refusal without a case of its own goes out as this outcome, which sets none of the flags
    // in ReadAnswer: there the reason text alone tells it.
    return TOutcome::NotAPicture;
}

// The picture as the station draws it fastest: plain when no pixel lets anything through, so
// the station never looks through a picture for see-through pixels nor converts it.
QImage PixelsToSend(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // Both formats sent take four bytes a pixel, so a row is exactly width * 4 bytes with no
    // padding, which the row loops of WriteAnswer and ReadAnswer rely on.
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return pixels;
    }
    // With every alpha at 255 the premultiplied colours equal the plain ones, so only the label
    // changes and no pixel is converted.
    pixels.reinterpretAsFormat(QImage::Format_RGB32);
    return pixels;
}

} // namespace

// A stream may hand over a head in pieces, say 20 bytes and then 12, so this loops until `size` is
// used up and waits anew before each piece. A size of zero succeeds without waiting or touching
// the socket, as for an empty reason.
bool ReadAll(int fd, void* into, std::size_t size, const TWaitUntil& waitUntil)
{
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        if (waitUntil && !waitUntil(fd, POLLIN))
            return false;
        const ssize_t got = ::read(fd, at, size);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the other end having closed: with bytes still due, that is a failure like an
        // error.
        if (got <= 0)
            return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* from, std::size_t size, const TWaitUntil& waitUntil)
{
    const auto* at = static_cast<const char*>(from);
    while (size > 0) {
        if (waitUntil && !waitUntil(fd, POLLOUT))
            return false;
        // A socket, so that a peer that is gone is an error here and no signal to the process.
        const ssize_t put = ::send(fd, at, size, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool WriteRequest(int fd, const QByteArray& bytes, const TDrawAt& drawAt, const TWaitUntil& waitUntil)
{
    const QRect part = drawAt.Part;
    const QRect window = drawAt.Window;
    const TRequestHead head{RequestMark,    drawAt.Size.width(), drawAt.Size.height(), drawAt.Scaled ? ScaledFlag : 0,
                            part.left(),    part.top(),          part.width(),         part.height(),
                            drawAt.Within,  window.left(),       window.top(),         window.width(),
                            window.height(), bytes.size()};
    return WriteAll(fd, &head, sizeof head, waitUntil) &&
           WriteAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), waitUntil);
}

// The head is untrusted until the whole condition has passed; `drawAt` and `bytes` are left alone
// before that. The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass,
// while 8192 x 8192 is exactly MaxPixels and is let through.
bool ReadRequest(int fd, QByteArray& bytes, TDrawAt& drawAt)
{
    TRequestHead head{};
    if (!ReadAll(fd, &head, sizeof head) || head.Mark != RequestMark || head.Bytes < 0 ||
        head.Bytes > MaxPictureBytes || head.Width < 0 || head.Height < 0 ||
        std::int64_t(head.Width) * head.Height > MaxPixels || (head.Flags & ~ScaledFlag) || head.PartLeft < 0 ||
        head.PartTop < 0 || head.PartWidth < 0 || head.PartHeight < 0 || head.PartLeft > MaxOwnSide ||
        head.PartTop > MaxOwnSide || head.PartWidth > MaxOwnSide || head.PartHeight > MaxOwnSide ||
        head.Within < 0 || head.WindowLeft < 0 || head.WindowTop < 0 || head.WindowWidth < 0 || head.WindowHeight < 0 ||
        head.WindowLeft > MaxOwnSide || head.WindowTop > MaxOwnSide || head.WindowWidth > MaxOwnSide ||
        head.WindowHeight > MaxOwnSide)
        return false;
    drawAt = TDrawAt(QSize(head.Width, head.Height));
    drawAt.Scaled = head.Flags & ScaledFlag;
    // An empty rectangle travels as a zero width or height and leaves the default in place here.
    if (head.PartWidth > 0 && head.PartHeight > 0)
        drawAt.Part = QRect(head.PartLeft, head.PartTop, head.PartWidth, head.PartHeight);
    drawAt.Within = head.Within;
    if (head.WindowWidth > 0 && head.WindowHeight > 0)
        drawAt.Window = QRect(head.WindowLeft, head.WindowTop, head.WindowWidth, head.WindowHeight);
    // Bounded by MaxPictureBytes above, so a false count cannot ask for more memory than that.
    bytes.resize(static_cast<qsizetype>(head.Bytes));
    return ReadAll(fd, bytes.data(), static_cast<std::size_t>(head.Bytes));
}

bool WriteAnswer(int fd, const TDecodedPicture& decoded)
{
    // Cut by bytes, not characters, since ReadAnswer refuses a longer reason as nonsense.
    const QByteArray reason = decoded.Error.toUtf8().left(MaxReasonBytes);
    QImage pixels;
    std::uint32_t flags = decoded.Metafile ? MetafileFlag : 0;
    if (!decoded.Image.isNull()) {
        pixels = PixelsToSend(decoded.Image);
        if (pixels.hasAlphaChannel())
            flags |= SeeThroughFlag;
    }
    // The own size goes with a picture only: a refusal has none to tell.
    const QSize own = pixels.isNull() ? QSize(0, 0) : decoded.OwnSize;
    const TAnswerHead head{AnswerMark,    static_cast<std::uint32_t>(OutcomeOf(decoded)),
                           flags,         static_cast<std::int32_t>(reason.size()),
                           pixels.width(), pixels.height(),
                           own.width(),   own.height()};
    if (!WriteAll(fd, &head, sizeof head) || !WriteAll(fd, reason.constData(), static_cast<std::size_t>(reason.size())))
        return false;
    // Without a picture the height is 0 and the answer ends with the reason.
    for (int y = 0; y < pixels.height(); ++y)
        if (!WriteAll(fd, pixels.constScanLine(y), static_cast<std::size_t>(pixels.width()) * 4))
            return false;
    return true;
}

// True means the answer was well formed, not that a picture came: a proper refusal returns true
// with a null Image and its reason in Error. `nonsense` is set only on false.
bool ReadAnswer(int fd, const TDrawAt& drawAt, TDecodedPicture& decoded, QString& nonsense,
                const TWaitUntil& waitUntil)
{
    TAnswerHead head{};
    if (!ReadAll(fd, &head, sizeof head, waitUntil)) {
        nonsense = QStringLiteral("the decoder gave no answer");
        return false;
    }
    const bool drawn = head.Outcome == static_cast<std::uint32_t>(TOutcome::Drawn);
    // The outcome is compared as a number against the last enumerator, so 5 is refused. An outcome
    // added to TOutcome must follow on without a gap, and this bound must move with it.
    if (head.Mark != AnswerMark || head.Outcome > static_cast<std::uint32_t>(TOutcome::NoDrawableSize) ||
        head.ReasonBytes < 0 || head.ReasonBytes > MaxReasonBytes || (head.Flags & ~(MetafileFlag | SeeThroughFlag))) {
        nonsense = QStringLiteral("the decoder answered what no decoder says");
        return false;
    }
    const QSize own(head.OwnWidth, head.OwnHeight);
    const bool ownKnown = own.width() > 0 && own.height() > 0 && own.width() <= MaxOwnSide && own.height() <= MaxOwnSide;
    // The order matters: Delivered is asked only once the own size is known to lie between 1 and
    // MaxOwnSide on both sides.
    const bool sized = head.Width > 0 && head.Height > 0 && std::int64_t(head.Width) * head.Height <= MaxPixels &&
                       ownKnown && QSize(head.Width, head.Height) == drawAt.Delivered(own).size();
    // A refusal must carry zero sizes throughout; otherwise the two ends would disagree on whether
    // pixels follow.
    if (drawn ? !sized : (head.Width != 0 || head.Height != 0 || !own.isNull())) {
        nonsense = QStringLiteral("the decoder answered a picture of %1 x %2 pixels, its own %3 x %4")
                       .arg(head.Width).arg(head.Height).arg(own.width()).arg(own.height());
        return false;
    }
    QByteArray reason(head.ReasonBytes, Qt::Uninitialized);
    if (!ReadAll(fd, reason.data(), static_cast<std::size_t>(reason.size()), waitUntil)) {
        nonsense = QStringLiteral("the decoder's answer ends early");
        return false;
    }
    // Whatever the caller held is dropped only now; the failures above leave it as it was.
    decoded = TDecodedPicture();
    decoded.Error = QString::fromUtf8(reason);
    decoded.Metafile = head.Flags & MetafileFlag;
    decoded.Costly = head.Outcome == static_cast<std::uint32_t>(TOutcome::Costly);
    decoded.Damaged = head.Outcome == static_cast<std::uint32_t>(TOutcome::Damaged);
    decoded.NoDrawableSize = head.Outcome == static_cast<std::uint32_t>(TOutcome::NoDrawableSize);
    if (!drawn)
        return true;
    QImage image(head.Width, head.Height,
                 (head.Flags & SeeThroughFlag) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // QImage comes out null when its memory cannot be had, and its rows must not be written to
    // then.
    if (image.isNull()) {
        nonsense = QStringLiteral("no memory for a picture of %1 x %2 pixels").arg(head.Width).arg(head.Height);
        return false;
    }
    for (int y = 0; y < image.height(); ++y)
        if (!ReadAll(fd, image.scanLine(y), static_cast<std::size_t>(image.width()) * 4, waitUntil)) {
            nonsense = QStringLiteral("the decoder's picture ends early");
            return false;
        }
    // Handed over only when the last row is in, so a picture cut short never reaches the caller as
    // an Image.
    decoded.Image = std::move(image);
    decoded.OwnSize = own;
    return true;
}

} // namespace picture::exchange
