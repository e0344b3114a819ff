#include "gfx/StringFormat.h"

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
    if (!(format.Flags & StringFormat::NoWrap))
        flags |= Qt::TextWordWrap;
    return flags;
}

// The layout with the reading direction turned down the page for vertical text.
QRectF Oriented(const QRectF& layout, const StringFormat& format)
{
    return (format.Flags & StringFormat::DirectionVertical) ? QRectF(0, 0, layout.height(), layout.width()) : layout;
}

QString Trimmed(const QString& text, const QFontMetricsF& metrics, const QRectF& layout, const StringFormat& format)
{
    if (format.Trimming == StringTrimming::EllipsisCharacter && (format.Flags & StringFormat::NoWrap))
        return metrics.elidedText(text, Qt::ElideRight, layout.width());
    return text;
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
    QRectF box = metrics.boundingRect(bounds, QtFlags(used), Trimmed(text, metrics, area, used));
    if (used.Flags & StringFormat::DirectionVertical)
        box = QRectF(layout.x(), layout.y(), box.height(), box.width());
    return box;
}

void DrawString(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                const StringFormat* format, const QBrush& brush)
{
    const StringFormat used = format ? *format : StringFormat{};
    const QFontMetricsF metrics(font, painter.device());
    painter.save();
    painter.setFont(font);
    painter.setPen(QPen(brush, 1));
    if (!(used.Flags & StringFormat::NoClip))
        painter.setClipRect(layout, Qt::IntersectClip);
    QRectF area = layout;
    if (used.Flags & StringFormat::DirectionVertical) {
        painter.translate(layout.right(), layout.top());
        painter.rotate(90);
        area = Oriented(layout, used);
    }
    painter.drawText(area, QtFlags(used), Trimmed(text, metrics, area, used));
    painter.restore();
}
