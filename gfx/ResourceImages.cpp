/*
 * Decodes named pictures on first request and hands out pointers into two maps that own them, one
 * for bitmaps by name and size, one for SVG drawings by name. A failed lookup is stored as a null
 * entry, so the resource search runs once per key. The maps are created on first use, and the
 * pointers stay good until ReleaseResourceCaches drops them.
 */
#include "gfx/ResourceImages.h"

#include "gfx/ResourceIndex.h"
#include "platform/picture/SvgPicture.h"

#include <QImage>

#include <map>
#include <memory>
#include <tuple>

namespace {

// Holds the height as requested, so (16, 0) and (16, 16) are two entries although both ask for a
// 16 x 16 picture.
struct ImageKey {
    QString name;
    int width;
    int height;
    bool operator<(const ImageKey& other) const
    {
        const int byName = QString::compare(name, other.name, Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        return std::tie(width, height) < std::tie(other.width, other.height);
    }
};

struct NameLess {
    bool operator()(const QString& a, const QString& b) const { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }
};

std::unique_ptr<std::map<ImageKey, std::unique_ptr<QImage>>> images;
std::unique_ptr<std::map<QString, std::unique_ptr<picture::TSvgPicture>, NameLess>> metafiles;

std::unique_ptr<QImage> LoadImage(const QString& name, int width, int height)
{
    const int w = width;
    const int h = height == 0 ? width : height;
    QString path;
    // A request for "Key" at 16 x 0 tries "Key_16x16" first, then "Key"; either one is still
    // scaled to 16 x 16 when its own size differs.
    if (w != 0)
        path = FindResourcePath(QStringLiteral("%1_%2x%3").arg(name).arg(w).arg(h));
    if (path.isEmpty())
        path = FindResourcePath(name);
    QImage image = DecodeResourceImage(path, w != 0 ? QSize(w, h) : QSize());
    if (image.isNull())
        return nullptr;
    return std::make_unique<QImage>(std::move(image));
}

std::unique_ptr<picture::TSvgPicture> LoadMetafile(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    const QString path = FindResourcePath(name);
    // An unknown name gives an empty path, which fails this test too, so bitmaps and missing names
    // both end as null.
    if (!path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return nullptr;
    auto drawing = std::make_unique<picture::TSvgPicture>(path);
    return drawing->IsValid() ? std::move(drawing) : nullptr;
}

} // namespace

const QImage* GetResourceImage(const QString& name, int width, int height)
{
    if (!images)
        images = std::make_unique<std::map<ImageKey, std::unique_ptr<QImage>>>();
    const ImageKey key{name, width, height};
    auto found = images->find(key);
    if (found == images->end())
        found = images->emplace(key, LoadImage(name, width, height)).first;
    return found->second.get();
}

picture::TVectorPicture* GetResourceMetafile(const QString& name)
{
    if (!metafiles)
        metafiles = std::make_unique<std::map<QString, std::unique_ptr<picture::TSvgPicture>, NameLess>>();
    auto found = metafiles->find(name);
    if (found == metafiles->end())
        found = metafiles->emplace(name, LoadMetafile(name)).first;
    return found->second.get();
}

void ReleaseResourceCaches()
{
    // Pointers handed out earlier dangle from here on; a later request builds its map afresh.
    images.reset();
    metafiles.reset();
}

int ResourceImageCacheCount()
{
    return images ? static_cast<int>(images->size()) : 0;
}
