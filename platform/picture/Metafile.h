#pragma once
#include "platform/picture/PictureLimits.h"
#include "platform/picture/VectorPicture.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace picture {

struct TMetafileLayout;

// A Windows metafile, placeable WMF or EMF, as a picture. Loading checks the header and walks
// every record once; a damaged file is refused with the reason. Drawing plays the records onto
// the painter, mapped onto the target rectangle, so the picture is sharp at any size; one drawing
// takes a bounded amount of work, and a picture that asks more is drawn only up to it.
class TMetafile : public TVectorPicture {
public:
    // The longest side of the size a metafile claims for itself: beyond it the size is scaled
    // down, whatever the header declares.
    static constexpr int MaxSide = 4096;
    // The longest side a metafile may claim, about a kilometre at 96 pixels per inch: a header
    // that claims more is gone wrong, and the picture scaled down from it would show nothing.
    static constexpr int MaxClaimedSide = 1 << 22;

    enum class TFormat { Wmf, Emf };

    // True when the bytes start as a placeable WMF or an EMF.
    static bool IsMetafile(const QByteArray& bytes);
    // The metafile in the bytes, or null with `error` (when given) saying why not;
    // `noDrawableSize` (when given) tells a header that claims no size it can be drawn at.
    static std::unique_ptr<TMetafile> Load(const QByteArray& bytes, QString* error = nullptr,
                                           bool* noDrawableSize = nullptr);

    TFormat Format() const { return format; }
    // The size the picture claims at 96 pixels per inch, at most MaxSide on either side.
    QSize DefaultSize() const override { return size; }
    void Render(QPainter& painter, const QRectF& target) const override;
    // Renders; empty when the picture was drawn whole, else why drawing stopped short.
    QString Draw(QPainter& painter, const QRectF& target) const;
    // The picture drawn at `size` (its own size when empty) on a transparent image; null with
    // `error` (when given) saying why when it asks more drawing than one picture may take.
    QImage ToImage(QSize size = {}, QString* error = nullptr) const;
    // Only the part `window` (within an image of `size`) of the same drawing, as an image of its
    // own: the pixels outside it are never held.
    QImage ToImage(QSize size, const QRect& window, QString* error) const;

    ~TMetafile() override;

private:
    TMetafile(TFormat format, QByteArray bytes, const TMetafileLayout& layout);

    TFormat format;
    QByteArray bytes;
    std::unique_ptr<TMetafileLayout> layout;
    QSize size;
    mutable std::atomic<bool> passedOverTold{false};
};

// The processor time one drawing may take on the clock of the thread that draws: past it the
// drawing stops and the picture is refused, whatever the allowance of work still holds.
constexpr std::chrono::milliseconds ProcessorTimePerDrawing{1000 * DecoderProcessorScale};
// The clock that deadline is kept on; tests set one of their own, null restores the thread's.
using TProcessorClock = std::chrono::nanoseconds (*)();
void SetProcessorClock(TProcessorClock clock);

// Why picture bytes show no picture, as a window tells it: for the picture (not a picture, damaged,
// no drawable size, too costly) or for the decoder (missing, not executable, not a decoder, not
// started, without threads, stopped, ended from outside, no answer while it hardly worked, no
// answer within the longest it is given however it worked).
enum class TRefusal {
    None,
    NotAPicture,
    Damaged,
    NoDrawableSize,
    Costly,
    DecoderMissing,
    DecoderNotExecutable,
    DecoderNotADecoder,
    DecoderNotStarted,
    DecoderNoThreads,
    DecoderStopped,
    DecoderEndedFromOutside,
    DecoderNoAnswer,
    DecoderNoAnswerAtLongest
};

// Picture bytes decoded: the image, or why there is none. A refusal is too costly (Costly), of a
// picture that cannot be read (Damaged), of one whose header claims no size it can be drawn at
// (NoDrawableSize) or, with none of them, of bytes that are no picture.
struct TDecodedPicture {
    QImage Image;
    // The picture's own size in pixels, whatever size the image was drawn at; empty without one.
    QSize OwnSize;
    QString Error;
    bool Metafile = false; // the bytes start as a metafile
    bool Costly = false; // refused for what decoding or drawing it would cost
    bool Damaged = false; // of a kind the program reads, but it cannot be read
    bool NoDrawableSize = false; // read, but of no size it can be drawn at
    // The decoder failed for a cause of its own, which says nothing of the picture: one of the
    // the decoder's refusals above, None for the rest.
    TRefusal Undecoded = TRefusal::None;
};

TRefusal RefusalOf(const TDecodedPicture& decoded);
// One of the decoder's own refusals, which say nothing of the picture.
bool IsDecoderFailure(TRefusal refusal);

// The size a picture is drawn at when decoded: its own (empty), an exact one, or the size one part
// of it is shown at on the screen. A view that shows a large picture small then holds no more
// pixels than it shows, while its layout still goes by the picture's own size.
struct TDrawAt {
    TDrawAt() = default;
    TDrawAt(QSize exact) : Size(exact) {}
    // The whole picture, scaled so that `part` (in its own pixels; the whole when empty or not
    // within it) keeps the resolution it has when drawn at `shown`, never above its own size.
    static TDrawAt Shown(QSize shown, QRect part = {});

    // The size of the image drawn for a picture of `own` pixels.
    QSize For(QSize own) const;
    // The part of that image delivered: the window within it, all of it without one (or with one
    // that lies wholly outside it).
    QRect Delivered(QSize own) const;
    bool operator==(const TDrawAt&) const = default;

    QSize Size;
    QRect Part;
    bool Scaled = false;
    // The most pixels the image drawn may have (0: any): a larger one is drawn smaller, keeping
    // its ratio, so that a view which shows a small part of a huge picture holds a coarse whole.
    std::int64_t Within = 0;
    // The part of the image drawn that is delivered, in its pixels (empty: all of it): the sharp
    // part such a view shows, without the rest of the picture at that resolution.
    QRect Window;
};

// The image of picture bytes in any format the program draws (PNG, JPEG, BMP, ICO and metafiles),
// drawn at `drawAt` (its own size when empty); a null image with the reason for anything else. It
// may take up to about a second and much memory: the views decode in a process of its own
// (PictureDecoding.h), this is what that process runs.
TDecodedPicture DecodePicture(const QByteArray& bytes, const TDrawAt& drawAt = {});
// The same, the reason in `error` (when given).
QImage DecodePictureBytes(const QByteArray& bytes, QString* error = nullptr);

} // namespace picture
