/*
 * Measures text and draws it shortened to fit a rectangle. Functions with a bold flag use the
 * shared fonts, the others the font they are given. Each measurement goes through MeasureString
 * with a paint device, the painter's own where there is one.
 */
#include "gfx/GdiText.h"

#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

const QFont* SharedFont(bool bold)
{
    return bold ? G_Font8Bold : G_Font8;
}

int WidthOn(const QPaintDevice* device, const QString& text, bool bold)
{
    const QFont* font = SharedFont(bold);
    // Until the shared fonts exist the width is 0.
    if (!font)
        return 0;
    return static_cast<int>(MeasureString(text, *font, QRectF(), nullptr, device).width());
}

} // namespace

int MeasureTextWidth(const QString& text, bool bold)
{
    // Serves only as the device to measure for when the caller has no painter; its pixels are
    // neither set nor read.
    const QImage surface(500, 20, QImage::Format_ARGB32);
    return WidthOn(&surface, text, bold);
}

int MeasureStringWidth(QPainter& g, const QString& text, bool bold)
{
    return WidthOn(g.device(), text, bold);
}

int MeasureTextWidthCeil(QPainter& g, const QFont& font, const QString& text)
{
    StringFormat format;
    format.Flags = StringFormat::NoWrap | StringFormat::NoClip;
    // Rounded up, so 41.2 gives 42, where WidthOn cuts it to 41.
    return static_cast<int>(std::ceil(MeasureString(text, font, QRectF(0, 0, 1000, 1000), &format, g.device()).width()));
}

void DrawStringEllipsis(QPainter& g, const QBrush& brush, const QFont& font, const QRectF& rect, const QString& text,
                        StringFormat& format)
{
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Both settings are written into the caller's format and remain there afterwards.
    format.LineAlignment = StringAlignment::Center;
    format.Trimming = StringTrimming::None;
    qsizetype n = text.size();
    QString current = text;
    // Takes one more character off the end each time and adds the dots afresh: "Hello" becomes
    // "Hell...", then "Hel...". When n reaches 0 the dots alone are drawn without being measured;
    // an empty text skips the loop.
    while (n > 0) {
        if (MeasureString(current, font, rect, &format, g.device()).width() <= rect.width())
            break;
        --n;
        current = text.left(n) + QStringLiteral("...");
    }
    DrawString(g, current, font, rect, &format, brush);
}

void DrawStringEllipsis(QPainter& g, const QBrush& brush, const QFont& font, const QRectF& rect, const QString& text)
{
    StringFormat format;
    DrawStringEllipsis(g, brush, font, rect, text, format);
}

int MeasureTextHeight(QPainter& g, const QFont& font, const QString& text)
{
    return MeasureTextWidthCeil(g, font, text);
}
