#pragma once
#include "client/ExRemoteBlobObject.h"

#include <optional>

// The kinds of picture a blob can hold, told by its first bytes.
enum class TPictureKind { Png, Jpeg, Bitmap, Metafile, Icon };

// A picture as the session keeps it: its kind and its encoded bytes. The drawing layer decodes
// it, a metafile among them.
struct TPictureRecord {
    TPictureKind Kind = TPictureKind::Png;
    QByteArray Bytes;
};

// The kind of picture `bytes` start with, or none for an unknown signature.
std::optional<TPictureKind> PictureKindOf(const QByteArray& bytes);
// The class name a picture kind goes by in the server-wide settings ("LogoClassType").
QString PictureClassName(TPictureKind kind);

// A remote blob whose content is a picture. New content with a known signature replaces the
// picture, one with an unknown signature leaves none, and empty content keeps the present one.
class TRemoteGraphicObject : public TExRemoteBlobObject {
public:
    using TExRemoteBlobObject::TExRemoteBlobObject;

    std::optional<TPictureRecord> Graphic;

    void Changed() override;
    // Content far larger than any picture leaves no picture, and is neither cached nor kept.
    void Load() override;
    // Stores the picture on the server and keeps it; false (picture unchanged) on a refusal.
    bool StoreGraphic(const TPictureRecord& picture);
};

class TKPTObject;

// A remote blob whose content is a KPT tree, read from the content on every change.
class TRemoteKPTObject : public TExRemoteBlobObject {
public:
    explicit TRemoteKPTObject(TScadaConnection* connection);
    ~TRemoteKPTObject() override;

    TKPTObject& Tree() { return *tree; }

    void Changed() override;
    // Writes the tree as the content and stores it on the server.
    bool Store();

private:
    std::unique_ptr<TKPTObject> tree;
};
