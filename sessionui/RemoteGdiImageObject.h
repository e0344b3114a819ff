#pragma once
#include "client/RemoteGraphicObject.h"

#include <QImage>

// The image of a picture record (a metafile drawn at its own size); a null image for damaged bytes.
QImage DecodePicture(const TPictureRecord& picture);

// A remote blob whose content is an image drawn by the views. The content keeps the bytes; the
// image is made again on every change and is null when they cannot be decoded.
class TRemoteGdiImageObject : public TExRemoteBlobObject {
public:
    using TExRemoteBlobObject::TExRemoteBlobObject;

    QImage Image;

    void Changed() override;
    void FreeImage() { Image = QImage(); }
    // Stores the image as PNG on the server; the image is made again from those bytes.
    bool StoreImage(const QImage& image);
};
