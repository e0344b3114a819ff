#include "gfx/StringFormat.h"

#include "gfx/LaidOutTexts.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <unordered_map>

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

// The elided form of a text for one font, device resolution and width. Pictures draw the same
// few texts again on every repaint, and eliding lays the text out in full each time.
class ElidedTexts {
public:
    QString Get(const QString& text, const QFont& font, const QPaintDevice* device, qreal width)
    {
        Key key{text, font, device ? device->logicalDpiX() : -1, device ? device->logicalDpiY() : -1, width};
        if (const auto found = texts.find(key); found != texts.end())
            return found->second;
        const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
        if (texts.size() >= Capacity)
            texts.clear();
        return texts.emplace(std::move(key), metrics.elidedText(text, Qt::ElideRight, width)).first->second;
    }

private:
    static constexpr std::size_t Capacity = 4096;
    struct Key {
        QString Text;
        QFont Font;
        int DpiX;
        int DpiY;
        qreal Width;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const
        {
            return qHashMulti(0, k.Text, k.Font, k.DpiX, k.DpiY, k.Width);
        }
    };
    std::unordered_map<Key, QString, Hash> texts;
};

QString Trimmed(const QString& text, const QFont& font, const QPaintDevice* device, const QRectF& layout,
                const StringFormat& format)
{
    if (format.Trimming != StringTrimming::EllipsisCharacter || !(format.Flags & StringFormat::NoWrap))
        return text;
    // Painting may happen on more than one thread (printing): each keeps its own texts.
    thread_local ElidedTexts elided;
    return elided.Get(text, font, device, layout.width());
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
    if (!(used.Flags & StringFormat::NoClip))
        painter.setClipRect(layout, Qt::IntersectClip);
    QRectF area = layout;
    if (used.Flags & StringFormat::DirectionVertical) {
        painter.translate(layout.right(), layout.top());
        painter.rotate(90);
        area = Oriented(layout, used);
    }
    DrawLaidOutText(painter, area, QtFlags(used), Trimmed(text, font, painter.device(), area, used));
    painter.restore();
}
