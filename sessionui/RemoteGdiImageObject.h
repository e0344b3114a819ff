#pragma once
#include "client/RemoteGraphicObject.h"
#include "platform/picture/PictureDecoding.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

// The image of a picture record (a metafile drawn at its own size); a null image for damaged bytes.
QImage DecodePicture(const TPictureRecord& picture);

// A remote blob whose content is an image drawn by the views. The content keeps the bytes while
// the image may be decoded from them again (a picture refused, and a raster held whole at its own
// size, drop them); the image is decoded from them on a worker after every change, and the
// observers hear of the change once it is decoded (null when the bytes cannot be). Meanwhile the image decoded before stays.
// The image holds no more pixels than the views show: the whole picture at the resolution its
// shown part is drawn at, at most its own size, while layout goes by its own size. A picture that
// would take more than WholePixels so is held coarser whole, and sharp only around the part of it
// on the screen (its detail), decoded again when the view moves past it.
class TRemoteGdiImageObject : public TExRemoteBlobObject {
public:
    explicit TRemoteGdiImageObject(TScadaConnection* connection);
    ~TRemoteGdiImageObject() override;

    QImage Image;
    // The picture's own size in pixels, whatever the image holds (empty without one).
    QSize OwnSize;
    // The sharp part of a picture held coarse (null while the image is sharp enough).
    QImage Detail;
    // The area the detail covers in the picture's own pixels (empty without one).
    QRectF DetailArea() const;
    // Why the content shows no image (None while it does).
    picture::TRefusal Refusal = picture::TRefusal::None;
    // Told when the image of the same content was decoded again at a higher resolution.
    std::function<void()> OnSharper;

    void Changed() override;
    // Content far larger than any picture is refused as it comes, neither cached nor kept.
    void Load() override;
    void FreeImage();
    // Holds an image at its own size: a picture decoded whole, or one made here.
    void Hold(const QImage& image);
    // Stores the image as PNG on the server; it becomes the image at once.
    bool StoreImage(const QImage& image);
    // True while the content that came last is being decoded.
    bool Decoding() const { return decoding.Busy(); }

    // Where the views show the picture, and the part of it on the screen (in its own pixels;
    // empty: all of it). Content that comes is decoded for it; an image held coarser than it asks
    // is decoded again once the shown size and part rest a moment, so that a drag, a scroll or a
    // zoom decodes once, not at every step.
    void ShowAt(const picture::TDrawAt& shown, const QRectF& seen = {});
    // While on, every picture is held at its own size (a designer crops and renders from it).
    void HoldOwnSize(bool on);
    // Whether the image, or its detail for the part `seen`, gives what `shown` draws its full
    // resolution.
    bool SharpFor(const picture::TDrawAt& shown, const QRectF& seen = {}) const;
    // True while an image is being decoded again, sharper.
    bool Sharpening() const { return sharpening.Busy(); }

    // How long the shown size rests before a sharper image is decoded.
    static constexpr int SharpenPauseMs = 250;
    // The most pixels the whole picture is held with (16 MB), beyond which it has a detail.
    static constexpr std::int64_t WholePixels = 4 * 1024 * 1024;

private:
    picture::TDrawAt Wanted() const;
    // Whether what the views show of the picture takes more than WholePixels held whole.
    bool NeedsDetail(const picture::TDrawAt& shown) const;
    // The detail to decode for what is seen: the part seen with room around it, at the
    // resolution it is shown at.
    picture::TDrawAt DetailFor(const QRectF& seen) const;
    void ClearDetail();
    void Decoded(const picture::TDecodedPicture& decoded);
    // Whether the image just decoded is all its content can give (nothing, for a picture
    // refused), so that the bytes need not be kept beside it.
    bool HoldsAllTheBytesGive(const picture::TDecodedPicture& decoded) const;
    void Sharpen();
    void Sharpened(const picture::TDrawAt& asked, const picture::TDecodedPicture& decoded);

    picture::TPictureDecoding decoding;
    picture::TPictureDecoding sharpening;
    picture::TDrawAt shownAt;
    QRectF seenPart;
    // The size the whole picture was drawn at for the detail (its resolution), and the detail's
    // pixels within it.
    QSize detailDrawnAt;
    QRect detailWindow;
    // The sharper decode last refused for the content held.
    std::optional<picture::TDrawAt> refusedSharper;
    bool holdOwnSize = false;
    std::unique_ptr<QTimer> sharpenPause;
};
