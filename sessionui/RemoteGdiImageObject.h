#pragma once
#include "client/RemoteGraphicObject.h"
#include "platform/picture/PictureDecoding.h"

#include <QImage>

// The image of a picture record (a metafile drawn at its own size); a null image for damaged bytes.
QImage DecodePicture(const TPictureRecord& picture);

// A remote blob whose content is an image drawn by the views. The content keeps the bytes; the
// image is decoded from them on a worker after every change, and the observers hear of the change
// once it is decoded (null when the bytes cannot be). Meanwhile the image decoded before stays.
class TRemoteGdiImageObject : public TExRemoteBlobObject {
public:
    using TExRemoteBlobObject::TExRemoteBlobObject;

    QImage Image;
    // Why the content shows no image (None while it does).
    picture::TRefusal Refusal = picture::TRefusal::None;

    void Changed() override;
    // Content far larger than any picture is refused as it comes, neither cached nor kept.
    void Load() override;
    void FreeImage() { Image = QImage(); }
    // Stores the image as PNG on the server; it becomes the image at once.
    bool StoreImage(const QImage& image);
    // True while the content that came last is being decoded.
    bool Decoding() const { return decoding.Busy(); }

private:
    void Decoded(const picture::TDecodedPicture& decoded);

    picture::TPictureDecoding decoding;
};
