/*
 * Turns the content of a remote blob into a picture record or a KPT tree, and sends either back
 * through the same content stream. The stream serves only as a transfer buffer: Changed takes what
 * it holds, lets the base class report the change and then empties it. Storing runs the other way,
 * filling the stream, saving it and emptying it whatever the outcome. Between transfers the
 * decoded form in the object is the one to read.
 */
#include "client/RemoteGraphicObject.h"

#include "model/KPTObject.h"
#include "platform/picture/PictureLimits.h"

#include <QBuffer>
#include <QDebug>
#include <cstring>

namespace {

// The size test comes first, so memcmp never reads past the end. Callers pass a minimum one above
// the signature's length, so a bare signature with nothing after it is no picture. The length is
// explicit because the icon signature contains zero bytes.
bool StartsWith(const QByteArray& bytes, int minimumSize, const char* signature, int length)
{
    return bytes.size() >= minimumSize && std::memcmp(bytes.constData(), signature, length) == 0;
}

void EmptyContent(TScadaStream& stream)
{
    stream.buffer().clear();
    stream.seek(0);
}

} // namespace

std::optional<TPictureKind> PictureKindOf(const QByteArray& bytes)
{
    if (StartsWith(bytes, 9, "\x89PNG\r\n\x1A\n", 8))
        return TPictureKind::Png;
    if (StartsWith(bytes, 5, "\xFF\xD8\xFF\xE1", 4) || StartsWith(bytes, 5, "\xFF\xD8\xFF\xE0", 4))
        return TPictureKind::Jpeg;
    if (StartsWith(bytes, 3, "BM", 2))
        return TPictureKind::Bitmap;
    if (StartsWith(bytes, 5, "\xD7\xCD\xC6\x9A", 4))
        return TPictureKind::Metafile;
    if (StartsWith(bytes, 5, "\x00\x00\x01\x00", 4))
        return TPictureKind::Icon;
    return std::nullopt;
}

QString PictureClassName(TPictureKind kind)
{
    switch (kind) {
    case TPictureKind::Png: return QStringLiteral("TPngImage");
    case TPictureKind::Jpeg: return QStringLiteral("TJPEGImage");
    case TPictureKind::Bitmap: return QStringLiteral("TBitmap");
    case TPictureKind::Metafile: return QStringLiteral("TMetafile");
    case TPictureKind::Icon: return QStringLiteral("TIcon");
    }
    return {};
}

void TRemoteGraphicObject::Changed()
{
    // Taken by value, so the bytes kept in Graphic outlive the emptying of the stream at the end.
    const QByteArray bytes = Content().data();
    if (!bytes.isEmpty()) {
        const std::optional<TPictureKind> kind = PictureKindOf(bytes);
        Graphic.reset();
        if (kind)
            Graphic = TPictureRecord{*kind, bytes};
    }
    TExRemoteBlobObject::Changed();
    EmptyContent(Content());
}

void TRemoteGraphicObject::Load()
{
    if (Content().size() <= picture::MaxPictureBytes) {
        TExRemoteBlobObject::Load();
        return;
    }
    qWarning("Blob %u holds %lld bytes, more than any picture the program draws: it is not shown", BlobID,
             static_cast<long long>(Content().size()));
    EmptyContent(Content());
    // Needs its own reset, because empty content alone would keep the present picture.
    Graphic.reset();
    TExRemoteBlobObject::Changed();
}

bool TRemoteGraphicObject::StoreGraphic(const TPictureRecord& picture)
{
    Content().buffer() = picture.Bytes;
    Content().seek(0);
    const bool stored = SaveToServer();
    EmptyContent(Content());
    if (!stored)
        return false;
    Graphic = picture;
    // The content is already empty here, so this call leaves Graphic alone and only reports the
    // change.
    Changed();
    return true;
}

TRemoteKPTObject::TRemoteKPTObject(TScadaConnection* connection)
    : TExRemoteBlobObject(connection), tree(std::make_unique<TKPTObject>())
{
}

// Defined here, where TKPTObject is complete; the header only declares it, and unique_ptr cannot
// delete an incomplete type.
TRemoteKPTObject::~TRemoteKPTObject() = default;

void TRemoteKPTObject::Changed()
{
    try {
        tree->LoadFromBytes(Content().data());
    } catch (const std::exception& error) {
        // A damaged tree leaves an empty one; the observers are told all the same.
        qWarning("Remote tree %u cannot be read: %s", BlobID, error.what());
        tree->Clear();
    }
    TExRemoteBlobObject::Changed();
    EmptyContent(Content());
}

// Returns what the save reports. The tree stays in the object either way, and this method itself
// tells no observer.
bool TRemoteKPTObject::Store()
{
    Content().buffer() = tree->SaveToBytes();
    Content().seek(0);
    const bool stored = SaveToServer();
    EmptyContent(Content());
    return stored;
}
