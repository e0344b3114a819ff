/*
 * Lays out, measures and draws text by translating a StringFormat into Qt alignment flags.
 * Measuring and drawing share QtFlags, Oriented and Trimmed, so a change to one of these helpers
 * affects both alike. Vertical text is laid out as a horizontal line in a rectangle with its sides
 * swapped, then turned. DrawStringIfFits is a shortcut that joins the width test and the drawing,
 * and gives no answer where the caller has to measure for itself.
 */
#include "gfx/StringFormat.h"

#include "platform/ui/LaidOutTexts.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace {

int QtAlignment(StringAlignment alignment, bool vertical)
{
    switch (alignment) {
    case StringAlignment::Center:
        return vertical ? Qt::AlignVCenter : Qt::AlignHCenter;
    case StringAlignment::Far:
        return vertical ? Qt::AlignBottom : Qt::AlignRight;
    default:
        return vertical ? Qt::AlignTop : Qt::AlignLeft;
    }
}

int QtFlags(const StringFormat& format)
{
    int flags = QtAlignment(format.Alignment, false) | QtAlignment(format.LineAlignment, true);
    // Without this flag lines still break at line feeds in the text; only wrapping at the layout's
    // width is off.
    if (!(format.Flags & StringFormat::NoWrap))
        flags |= Qt::TextWordWrap;
    return flags;
}

// The layout with the reading direction turned down the page for vertical text.
QRectF Oriented(const QRectF& layout, const StringFormat& format)
{
    return (format.Flags & StringFormat::DirectionVertical) ? QRectF(0, 0, layout.height(), layout.width()) : layout;
}

QString Trimmed(const QString& text, const QFont& font, const QPaintDevice* device, const QRectF& layout,
                const StringFormat& format)
{
    // Other trimming modes, and ellipsis on wrapping text, leave the text whole; what sticks out
    // is then cut by the clip in DrawString, unless NoClip is set.
    if (format.Trimming != StringTrimming::EllipsisCharacter || !(format.Flags & StringFormat::NoWrap))
        return text;
    return ElidedText(text, font, device, layout.width());
}

} // namespace

QRectF MeasureString(const QString& text, const QFont& font, const QRectF& layout, const StringFormat* format,
                     const QPaintDevice* device)
{
    const StringFormat used = format ? *format : StringFormat{};
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    const QRectF area = Oriented(layout, used);
    // An empty layout size means no limit, as for a point.
    const QRectF bounds(area.topLeft(), QSizeF(area.width() > 0 ? area.width() : 1e6, area.height() > 0 ? area.height() : 1e6));
    QRectF box = metrics.boundingRect(bounds, QtFlags(used), Trimmed(text, font, device, area, used));
    if (used.Flags & StringFormat::DirectionVertical)
        box = QRectF(layout.x(), layout.y(), box.height(), box.width());
    return box;
}

void DrawString(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                const StringFormat* format, const QBrush& brush)
{
    const StringFormat used = format ? *format : StringFormat{};
    painter.save();
    painter.setFont(font);
    painter.setPen(QPen(brush, 1));
    // Set before the painter is turned, because the layout is in the caller's coordinates.
    // Intersecting keeps a clip the caller already has.
    if (!(used.Flags & StringFormat::NoClip))
        painter.setClipRect(layout, Qt::IntersectClip);
    QRectF area = layout;
    if (used.Flags & StringFormat::DirectionVertical) {
        // After the turn x runs down the page and y runs to the left, so the origin must be the
        // top right corner. A layout of 30 x 80 at (10, 20) becomes an area of 80 x 30 starting at
        // (40, 20).
        painter.translate(layout.right(), layout.top());
        painter.rotate(90);
        area = Oriented(layout, used);
    }
    DrawLaidOutText(painter, area, QtFlags(used), Trimmed(text, font, painter.device(), area, used));
    painter.restore();
}

namespace {

// Whether the kept layout can give the width of the text's one line in this format.
bool HasKeptLineWidth(const StringFormat& format)
{
    // Trimmed text may differ from the text passed in, so its width would not answer for the whole
    // text.
    const bool trimmed = format.Trimming == StringTrimming::EllipsisCharacter && (format.Flags & StringFormat::NoWrap);
    return !(format.Flags & StringFormat::DirectionVertical) && !trimmed;
}

// The width of the text's one line with the font set on the painter, when the painter takes the
// font as it is.
std::optional<qreal> KeptLineWidth(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                                   const StringFormat& format)
{
    painter.setFont(font);
    // The painter resolves the font against its device's font; when the outcome differs, the kept
    // width would belong to another font than the one asked for.
    if (painter.font() != font)
        return std::nullopt;
    return LaidOutLineWidth(painter, layout, QtFlags(format), text);
}

} // namespace

std::optional<bool> DrawStringIfFits(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                                     const StringFormat* format, const QBrush& brush, qreal room)
{
    const StringFormat used = format ? *format : StringFormat{};
    if (!HasKeptLineWidth(used))
        return std::nullopt;
    // Saved before the width is asked for, since KeptLineWidth sets the font; the restore below
    // runs whether or not the text was drawn.
    painter.save();
    const std::optional<qreal> width = KeptLineWidth(painter, text, font, layout, used);
    const bool fits = width && *width <= room;
    if (fits) {
        // As DrawString goes on once the font is set.
        painter.setPen(QPen(brush, 1));
        if (!(used.Flags & StringFormat::NoClip))
            painter.setClipRect(layout, Qt::IntersectClip);
        // Text goes in untrimmed and the layout unturned, as HasKeptLineWidth has ruled out both
        // cases.
        DrawLaidOutText(painter, layout, QtFlags(used), text);
    }
    painter.restore();
    // An empty result means the width is unknown, false that it is known and too large; callers
    // must not treat the two alike.
    return width ? std::optional<bool>(fits) : std::nullopt;
}
