/*
 * Draws images dimmed or with one colour left out, and passes pictures on to the clipboard. Both
 * ways of drawing need a changed copy of the source, which is made pixel by pixel on first use and
 * then kept in a cache, so repainting the same image costs only the drawing. The rest hands its
 * work to Qt's style, clipboard and image writers.
 */
#include "gfx/GdiImages.h"

#include "gfx/GdiUtils.h"
#include "platform/sys/Clipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QCache>
#include <QClipboard>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Derived copies of images, dropped oldest first beyond the budget (in pixels). One copy per
// image and variant: an image changed in place (an animation drawing its next frame into it) keeps
// its serial number but not its cache key, and its new copy takes the place of the old one.
class DerivedImages {
public:
    // The returned reference points into the cache and lasts only until a later call drops or
    // replaces the copy, so it has to be used at once.
    template <typename Make>
    const QImage& Get(const QImage& source, quint32 variant, Make make)
    {
        // The upper 32 bits of a cache key are the image's serial number; the lower ones change
        // when its pixels do, which the comparison with SourceKey catches.
        const Key key{source.cacheKey() >> 32, variant};
        if (const Derived* found = cache.object(key); found && found->SourceKey == source.cacheKey())
            return found->Image;
        auto* derived = new Derived{source.cacheKey(), make(source)};
        // The cost is the pixel count, at least 1: a 256 x 256 copy costs 65536, and 256 of them
        // fill the budget.
        const auto cost =
            static_cast<qsizetype>(std::max<qint64>(1, qint64(derived->Image.width()) * derived->Image.height()));
        cache.insert(key, derived, cost);
        return cache.object(key)->Image;
    }

private:
    struct Derived {
        qint64 SourceKey;
        QImage Image;
    };
    using Key = std::pair<qint64, quint32>;
    QCache<Key, Derived> cache{16 * 1024 * 1024};
};

DerivedImages dimmed;
DerivedImages keyed;

template <typename Map>
QImage MapPixels(const QImage& source, Map map)
{
    // ARGB32 holds colours not multiplied by their alpha, as the maps expect. Writing through
    // scanLine detaches the copy, so the source keeps its pixels.
    QImage copy = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < copy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            line[x] = map(line[x]);
    }
    return copy;
}

QImage Dimmed(const QImage& source, int alpha)
{
    return MapPixels(source, [alpha](QRgb c) {
        // With alpha 128 a channel of 200 becomes 100. The pixel's own alpha stays, since the
        // opacity is applied while drawing.
        return qRgba(qRed(c) * alpha / 255, qGreen(c) * alpha / 255, qBlue(c) * alpha / 255, qAlpha(c));
    });
}

QImage Keyed(const QImage& source, QRgb key)
{
    return MapPixels(source, [key](QRgb c) { return c == key ? 0 : c; });
}

} // namespace

void DrawImageWithAlpha(QPainter& g, const QImage* image, const rtl::TRect& dst, int srcX, int srcY, int srcWidth,
                        int srcHeight, int alpha)
{
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!image || image->isNull())
        return;
    // Clamped before it becomes the cache variant, so values out of range share the copies for 0
    // and 255.
    alpha = std::clamp(alpha, 0, 255);
    const QImage& copy = dimmed.Get(*image, static_cast<quint32>(alpha), [alpha](const QImage& s) { return Dimmed(s, alpha); });
    QRectF target;
    TRectToRectF(dst, target);
    const qreal opacity = g.opacity();
    // Multiplied into the opacity the painter already has, which is put back after drawing.
    g.setOpacity(opacity * alpha / 255.0);
    g.drawImage(target, copy, QRectF(srcX, srcY, srcWidth, srcHeight));
    g.setOpacity(opacity);
}

void DrawImageTransparent(QPainter& g, const QImage* image, const QRectF& dst, int srcX, int srcY, int srcWidth,
                          int srcHeight, rtl::TColor transparentColor)
{
    if (!image || image->isNull())
        return;
    // The key is opaque and compared together with its alpha, so a translucent pixel of the same
    // colour stays visible.
    const QRgb key = GdipColorFromTColor(transparentColor, 255);
    const QImage& copy = keyed.Get(*image, key, [key](const QImage& s) { return Keyed(s, key); });
    g.drawImage(dst, copy, QRectF(srcX, srcY, srcWidth, srcHeight));
}

void DrawGdipCheckBox(QPainter& g, const rtl::TRect& rect, bool checked, bool hot)
{
    QStyleOptionButton option;
    option.rect = QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    if (hot)
        option.state |= QStyle::State_MouseOver;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &g);
}

void CopyImageToClipboard(const QImage& bitmap, QWidget*)
{
    try {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setImage(bitmap);
    } catch (...) {
        // The platform's clipboard work never reports; a failed copy leaves the clipboard as it was.
    }
}

void CopyImageToClipboard(const QImage& bitmap, sys::Clipboard& clipboard)
{
    QByteArray png;
    QBuffer buffer(&png);
    // Encoding comes first, so a picture that cannot be written as PNG does not touch the
    // clipboard.
    if (buffer.open(QIODevice::WriteOnly) && bitmap.save(&buffer, "PNG"))
        clipboard.SetData(QStringLiteral("image/png"), png);
}

int GetEncoderClsid(const QString& mimeType, QByteArray& format)
{
    const QList<QByteArray> types = QImageWriter::supportedMimeTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (QString::fromLatin1(types[i]) != mimeType)
            continue;
        // A matching type without a format name still returns its index, with `format` empty;
        // without a match `format` is left as it was.
        const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(types[i]);
        format = formats.isEmpty() ? QByteArray() : formats.first();
        return static_cast<int>(i);
    }
    return -1;
}
