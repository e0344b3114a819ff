/*
 * Draws two kinds of drop shadow and turns DrawText flags into a string format. The glyph shadow
 * stretches small resource pictures, kept between calls, along the right and bottom sides. The
 * path shadow needs no pictures and is composed on a layer of its own before it reaches the
 * painter.
 */
#include "gfx/DrawingAids.h"

#include "gfx/GdiUtils.h"
#include "gfx/ResourceImages.h"
#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace BrakvelControls {

namespace {

struct ShadowGlyphs {
    const QImage* right = nullptr;
    const QImage* bottom = nullptr;
    const QImage* hori = nullptr;
    const QImage* verti = nullptr;
    QImage lowerCorner; // the right glyph flipped top to bottom
    bool Complete() const { return right && bottom && hori && verti; }
};

const ShadowGlyphs& Glyphs()
{
    static ShadowGlyphs glyphs;
    // Tried again on each call until the four pictures are there; after that the lookups are
    // skipped.
    if (!glyphs.Complete()) {
        glyphs.right = GetResourceImage("GLYPH_SHADOWRIGHT", 4, 7);
        glyphs.bottom = GetResourceImage("GLYPH_SHADOWBOTTOM", 7, 4);
        glyphs.hori = GetResourceImage("GLYPH_SHADOWHORI", 4, 1);
        glyphs.verti = GetResourceImage("GLYPH_SHADOWVERTI", 1, 4);
        if (glyphs.right)
            glyphs.lowerCorner = glyphs.right->mirrored(false, true);
    }
    return glyphs;
}

constexpr rtl::TColor ShadowColor = 0x637277;

} // namespace

void DrawGlyphShadow(QPainter& g, const QPainterPath& path, int s)
{
    if (s < 1)
        return;
    const ShadowGlyphs& glyphs = Glyphs();
    if (!glyphs.Complete())
        return;
    const QRectF bounds = path.boundingRect();
    const int w = static_cast<int>(bounds.width());
    const int h = static_cast<int>(bounds.height());
    // A corner piece is 6 pixels long, or half the side when that is below 14: a height of 8 gives
    // 4.
    const int ch = h < 14 ? h / 2 : 6;
    const int cw = w < 14 ? w / 2 : 6;
    g.save();
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(QRectF(w, s + ch, s, h - s), *glyphs.hori);
    g.drawImage(QRectF(w, s, s, ch), *glyphs.right);
    g.drawImage(QRectF(w, h, s, s), glyphs.lowerCorner);
    // Fills the bottom between the corner pieces: with w = 100 and s = 4 it runs from x = 10 to
    // 100, after the left piece at 4 to 10 and up to the lower right corner.
    g.drawImage(QRectF(s + cw, h, w - s - cw, s), *glyphs.verti);
    g.drawImage(QRectF(s, h, cw, s), *glyphs.bottom);
    g.restore();
}

void DrawPathShadow(QPainter& g, const QPainterPath& path, int s)
{
    if (s < 1)
        return;
    // The shape shifted step by step towards it, each step darker, less the shape itself.
    const QRectF area = path.boundingRect().adjusted(0, 0, s, s);
    QImage layer(area.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(-area.topLeft());
        // Source mode replaces pixels instead of blending them, so a nearer step does not add its
        // alpha to the farther one, and the transparent fill at the end cuts the shape out. Done
        // on g directly, that would erase the background, hence the layer.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setPen(Qt::NoPen);
        for (int i = s; i >= 1; --i) {
            // With s = 4 the shifts 4, 3, 2 and 1 get alpha 30, 45, 60 and 75.
            const int alpha = 30 + (90 - 30) * (s - i) / s;
            p.setBrush(QColor::fromRgba(GdipColorFromTColor(ShadowColor, static_cast<std::uint8_t>(alpha))));
            p.drawPath(path.translated(i, i));
        }
        p.setBrush(Qt::transparent);
        p.drawPath(path);
    }
    g.drawImage(area.topLeft(), layer);
}

StringFormat CreateStringFormat(unsigned flags)
{
    StringFormat format;
    format.Trimming = StringTrimming::None;
    if (flags & ui::DT_SINGLELINE) {
        format.Flags |= StringFormat::NoWrap;
        // With both flags set DT_RIGHT wins, as it is tested after DT_CENTER.
        if (flags & ui::DT_CENTER)
            format.Alignment = StringAlignment::Center;
        if (flags & ui::DT_RIGHT)
            format.Alignment = StringAlignment::Far;
        if (flags & ui::DT_END_ELLIPSIS)
            format.Trimming = StringTrimming::EllipsisCharacter;
    }
    if (flags & ui::DT_VCENTER)
        format.LineAlignment = StringAlignment::Center;
    return format;
}

} // namespace BrakvelControls
