#pragma once
#include "client/RemoteGraphicObject.h"
#include "platform/picture/PictureDecoding.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

class QTimer;

// The image of a picture record (a metafile drawn at its own size); a null image for damaged bytes.
QImage DecodePicture(const TPictureRecord& picture);

// A remote blob whose content is an image drawn by the views. The content keeps the bytes; the
// image is decoded from them on a worker after every change, and the observers hear of the change
// once it is decoded (null when the bytes cannot be). Meanwhile the image decoded before stays.
// The image holds no more pixels than the views show: the whole picture at the resolution its
// shown part is drawn at, at most its own size, while layout goes by its own size.
class TRemoteGdiImageObject : public TExRemoteBlobObject {
public:
    explicit TRemoteGdiImageObject(TScadaConnection* connection);
    ~TRemoteGdiImageObject() override;

    QImage Image;
    // The picture's own size in pixels, whatever the image holds (empty without one).
    QSize OwnSize;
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

    // Where the views show the picture. Content that comes is decoded for it; an image held
    // coarser than it asks is decoded again once the shown size rests a moment, so that a drag
    // or a zoom decodes once, not at every step.
    void ShowAt(const picture::TDrawAt& shown);
    // While on, every picture is held at its own size (a designer crops and renders from it).
    void HoldOwnSize(bool on);
    // Whether the image gives what `shown` draws its full resolution.
    bool SharpFor(const picture::TDrawAt& shown) const;
    // True while an image is being decoded again, sharper.
    bool Sharpening() const { return sharpening.Busy(); }

    // How long the shown size rests before a sharper image is decoded.
    static constexpr int SharpenPauseMs = 250;

private:
    picture::TDrawAt Wanted() const;
    void Decoded(const picture::TDecodedPicture& decoded);
    void Sharpen();
    void Sharpened(const picture::TDecodedPicture& decoded);

    picture::TPictureDecoding decoding;
    picture::TPictureDecoding sharpening;
    picture::TDrawAt shownAt;
    bool holdOwnSize = false;
    std::unique_ptr<QTimer> sharpenPause;
};
