#include "platform/ui/LaidOutTexts.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

constexpr int HorizontalFlags = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter;
// Not Qt::AlignVertical_Mask: its baseline bit is the single-line flag of drawText.
constexpr int LaidOutFlags =
    HorizontalFlags | Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextDontClip;

// A text laid out for a box of one size, with where QPainter would put it in that box.
struct LaidOutText {
    QTextLayout Layout;
    qreal Width = 0;
    qreal Height = 0;
    qreal XOffset = 0;
    qreal YOffset = 0;
    std::vector<qreal> LineOffsets;
};

// QPainter's own placement of a text in a box: lines on whole pixels below one another, laid out
// until one reaches the box's bottom unless nothing is clipped, then the block aligned in the box
// and each line aligned on its own.
std::unique_ptr<LaidOutText> LayOut(const QString& text, const QFont& font, qreal leading, Qt::LayoutDirection direction,
    int flags, qreal width, qreal height)
{
    const bool wordWrap = flags & Qt::TextWordWrap;
    const bool dontClip = flags & Qt::TextDontClip;
    QString shown = text;
    for (QChar& c : shown)
        if (c == u'\r')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    auto laid = std::make_unique<LaidOutText>();
    QTextLayout& layout = laid->Layout;
    layout.setText(shown);
    layout.setFont(font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const qreal lineWidth = wordWrap ? std::max<qreal>(0, width) : 0x01000000;
    qreal total = -leading;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        total += leading;
        total = std::ceil(total);
        line.setPosition(QPointF(0., total));
        total += line.ascent() + line.descent();
        laid->Width = std::max(laid->Width, line.naturalTextWidth());
        if (!dontClip && total >= height)
            break;
    }
    layout.endLayout();
    laid->Height = total;
    if (flags & Qt::AlignBottom)
        laid->YOffset = height - total;
    else if (flags & Qt::AlignVCenter)
        laid->YOffset = (height - total) / 2;
    if (flags & Qt::AlignRight)
        laid->XOffset = width - laid->Width;
    else if (flags & Qt::AlignHCenter)
        laid->XOffset = (width - laid->Width) / 2;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const qreal advance = layout.lineAt(i).horizontalAdvance();
        qreal offset = 0;
        if (flags & Qt::AlignRight)
            offset = width - advance;
        else if (flags & Qt::AlignHCenter)
            offset = (width - advance) / 2;
        laid->LineOffsets.push_back(offset);
    }
    return laid;
}

// The laid-out texts of the application's thread. Two generations: a text not drawn since the older
// one was dropped is laid out again, while the texts of a picture in view stay.
class LaidOutTexts {
public:
    const LaidOutText& Get(const QString& text, const QFont& font, Qt::LayoutDirection direction, int flags,
        const QRectF& rect)
    {
        // A painter's font carries the resolution of its device, which it is laid out at; asking a
        // widget for its resolution costs a search for its screen.
        Key key{text, FontNumber(font), direction, flags, rect.width(), rect.height(),
            static_cast<int>(QFontMetricsF(font).fontDpi())};
        if (const auto found = current.find(key); found != current.end())
            return *found->second;
        std::unique_ptr<LaidOutText> laid;
        if (const auto found = older.find(key); found != older.end()) {
            laid = std::move(found->second);
            older.erase(found);
        } else {
            laid = LayOut(text, font, Leading(key.Font, font, key.Dpi), direction, flags, rect.width(), rect.height());
        }
        if (current.size() >= GenerationSize) {
            older = std::move(current);
            current.clear();
        }
        return *current.emplace(std::move(key), std::move(laid)).first->second;
    }

private:
    // Fonts go by their number in the keys: a painter's font is a new copy after every setFont, and
    // hashing one costs more than comparing it with the few a program draws with.
    std::size_t FontNumber(const QFont& font)
    {
        if (const auto found = std::find(fonts.begin(), fonts.end(), font); found != fonts.end())
            return static_cast<std::size_t>(found - fonts.begin());
        if (fonts.size() >= FontCapacity) {
            current.clear();
            older.clear();
            fonts.clear();
            leadings.clear();
        }
        fonts.push_back(font);
        return fonts.size() - 1;
    }

    // A font's leading at a resolution: finding the font's engine for it costs about as much as
    // laying out a short text.
    qreal Leading(std::size_t number, const QFont& font, int dpi)
    {
        const auto [found, added] = leadings.try_emplace({number, dpi}, 0);
        if (added)
            found->second = QFontMetricsF(font).leading();
        return found->second;
    }

    static constexpr std::size_t GenerationSize = 2048;
    static constexpr std::size_t FontCapacity = 64;
    struct Key {
        QString Text;
        std::size_t Font;
        Qt::LayoutDirection Direction;
        int Flags;
        qreal Width;
        qreal Height;
        int Dpi;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const
        {
            return qHashMulti(0, k.Text, k.Font, k.Direction, k.Flags, k.Width, k.Height, k.Dpi);
        }
    };
    using Map = std::unordered_map<Key, std::unique_ptr<LaidOutText>, Hash>;
    Map current;
    Map older;
    std::vector<QFont> fonts;
    std::map<std::pair<std::size_t, int>, qreal> leadings;
};

// The layouts hold font engines, which must go before the application's fonts do.
LaidOutTexts* ApplicationTexts()
{
    static LaidOutTexts* texts = nullptr;
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    if (!texts) {
        texts = new LaidOutTexts;
        qAddPostRoutine([] {
            delete texts;
            texts = nullptr;
        });
    }
    return texts;
}

bool KeepsLayout(const QPainter& painter, int flags, const QString& text)
{
    const QFont& font = painter.font();
    // Left to right as the painter's direction or, left to it, as the text reads: a right-to-left
    // line places its trailing spaces otherwise.
    const Qt::LayoutDirection direction = painter.layoutDirection();
    const bool leftToRight =
        direction == Qt::LeftToRight || (direction == Qt::LayoutDirectionAuto && !text.isRightToLeft());
    return (flags & ~LaidOutFlags) == 0 && leftToRight && !font.underline() && !font.overline() && !font.strikeOut() &&
        !text.contains(u'\t') && !text.contains(QChar(0x9c));
}

// The elided form of a text for one font, device resolution and width.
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

} // namespace

void DrawLaidOutText(QPainter& painter, const QRectF& rect, int flags, const QString& text, QRectF* bounds)
{
    if (!painter.isActive())
        return;
    LaidOutTexts* texts = KeepsLayout(painter, flags, text) ? ApplicationTexts() : nullptr;
    if (!texts) {
        painter.drawText(rect, flags, text, bounds);
        return;
    }
    if (text.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    const LaidOutText& laid =
        texts->Get(text, painter.font(), painter.layoutDirection(), flags, rect);
    const QRectF box(rect.x() + laid.XOffset, rect.y() + laid.YOffset, laid.Width, laid.Height);
    if (bounds)
        *bounds = box;
    const bool clip = !(flags & Qt::TextDontClip) && !rect.contains(box);
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    for (int i = 0; i < laid.Layout.lineCount(); ++i)
        laid.Layout.lineAt(i).draw(
            &painter, QPointF(rect.x() + laid.LineOffsets[static_cast<std::size_t>(i)], rect.y() + laid.YOffset));
    if (clip)
        painter.restore();
}

std::optional<qreal> LaidOutLineWidth(QPainter& painter, const QRectF& rect, int flags, const QString& text)
{
    LaidOutTexts* texts = painter.isActive() && KeepsLayout(painter, flags, text) ? ApplicationTexts() : nullptr;
    if (!texts)
        return std::nullopt;
    const LaidOutText& laid =
        texts->Get(text, painter.font(), painter.layoutDirection(), flags, rect);
    if (laid.Layout.lineCount() != 1 || laid.Layout.lineAt(0).textLength() != text.size())
        return std::nullopt;
    return laid.Width;
}

QString ElidedText(const QString& text, const QFont& font, const QPaintDevice* device, qreal width)
{
    // Painting may happen on more than one thread (printing): each keeps its own texts.
    thread_local ElidedTexts elided;
    return elided.Get(text, font, device, width);
}
