/*
 * Keeps finished pictures of small control surfaces and copies them instead of drawing them again.
 * DrawStamped decides whether the painter qualifies, builds a key from the caller's tag and the
 * surface's properties, and gets the picture from the thread's TStamps, which draws it on a miss.
 * The callback runs only on a miss or when the painter does not qualify, so whatever its drawing
 * depends on must be in the key, and it must have no other effects.
 */
#include "gfx/SurfaceStamps.h"

#include "gfx/BrakvelControl.h"

#include <QImage>
#include <QPainter>

#include <unordered_map>

namespace {

// Surfaces larger than this are drawn each time: a few of them would crowd out the small ones.
constexpr qsizetype LargestStamp = 256 * 1024;
// The budget holds for each thread; it has room for 32 pictures of the largest stamped size, such
// as 256 x 256 at 4 bytes a pixel.
constexpr qsizetype KeptBytes = 8 * 1024 * 1024;

// Format and hints belong to the key because the same drawing gives other pixels with another
// depth or without antialiasing.
struct TSurfaceKey {
    TStampKey Key;
    int Width;
    int Height;
    QImage::Format Format;
    int Hints;
    bool Transparent;
    bool operator==(const TSurfaceKey&) const = default;
};

struct TSurfaceHash {
    std::size_t operator()(const TSurfaceKey& k) const
    {
        std::size_t seed = qHashMulti(0, k.Key.Drawing, k.Width, k.Height, int(k.Format), k.Hints, k.Transparent);
        for (std::int64_t value : k.Key.Values)
            seed = qHash(value, seed);
        return seed;
    }
};

class TStamps {
public:
    const QImage& Get(const TSurfaceKey& key, const std::function<void(QPainter&)>& draw)
    {
        if (const auto found = stamps.find(key); found != stamps.end())
            return found->second;
        QImage stamp(key.Width, key.Height, key.Format);
        {
            // The inner block ends the painter before the picture is moved into the map. Of the
            // caller's painter only the render hints are carried over, so the callback sets its
            // own pen, brush and font.
            QPainter p(&stamp);
            BrakvelControls::TBrakvelControl::ClearSurface(p, key.Width, key.Height, key.Transparent);
            p.setRenderHints(QPainter::RenderHints(key.Hints));
            draw(p);
        }
        // Going over the budget drops the whole set, not the oldest picture. References returned
        // earlier die with it, so a caller uses its picture before the next Get.
        if (bytes + stamp.sizeInBytes() > KeptBytes) {
            stamps.clear();
            bytes = 0;
        }
        bytes += stamp.sizeInBytes();
        return stamps.emplace(key, std::move(stamp)).first->second;
    }

private:
    std::unordered_map<TSurfaceKey, QImage, TSurfaceHash> stamps;
    qsizetype bytes = 0;
};

} // namespace

void DrawStamped(QPainter& g, QSize size, bool transparent, const TStampKey& key,
                 const std::function<void(QPainter&)>& draw)
{
    QPaintDevice* device = g.device();
    const QImage* surface = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    // A stamp is a plain copy at the origin, which equals direct drawing only under these
    // conditions. The null test comes first because the others read the surface.
    if (!surface || surface->size() != size || surface->devicePixelRatio() != 1.0 || surface->sizeInBytes() > LargestStamp ||
        !g.transform().isIdentity() || g.opacity() != 1.0 ||
        g.compositionMode() != QPainter::CompositionMode_SourceOver) {
        BrakvelControls::TBrakvelControl::ClearSurface(g, size.width(), size.height(), transparent);
        draw(g);
        return;
    }
    // Printing may draw on another thread: each keeps its own pictures.
    thread_local TStamps stamps;
    const QImage& stamp = stamps.Get(
        {key, surface->width(), surface->height(), surface->format(), int(g.renderHints()), transparent}, draw);
    g.save();
    // Source mode copies transparent pixels as they are, so nothing of the old surface shines
    // through.
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.drawImage(0, 0, stamp);
    g.restore();
}
