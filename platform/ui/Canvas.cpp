/*
 * Draws platform-style shapes and text through a borrowed painter. Drawing calls copy what they
 * need of the public brush, pen and font into the painter as they run, so callers set these first
 * and a change affects only later calls. `PenPos` links the calls: `LineTo` starts from it, and
 * both `LineTo` and `TextOut` move it on. `DrawText` either measures or paints, shortening the
 * text where asked, while `BrushCopy` draws from a cache of recoloured bitmap parts shared by the
 * canvases of a thread.
 */
#include "platform/ui/Canvas.h"

#include "platform/ui/LaidOutTexts.h"
#include "platform/ui/SystemColors.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <optional>
#include <unordered_map>

namespace ui {

namespace {

QRect ToQRect(const rtl::TRect& r)
{
    // QRect's corner constructor includes the bottom-right point, hence the -1: edges 0, 0, 10, 5
    // give corners (0, 0) and (9, 4), which is 10 wide and 5 high.
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

// Whether shortening the text to the area's width would leave it whole, read from its kept layout
// with the painter's font: a text ending in white space or holding format or control characters
// is measured by shortening itself, whose width counts those as the layout's line does not.
bool FitsUnshortened(QPainter& painter, const QRect& area, int qtFlags, const QString& text)
{
    if (!text.isEmpty() && text.back().isSpace())
        return false;
    for (const QChar c : text)
        if (const QChar::Category category = c.category(); category == QChar::Other_Format || category == QChar::Other_Control)
            return false;
    const std::optional<qreal> width = LaidOutLineWidth(painter, area, qtFlags, text);
    // An unknown width counts as not fitting, so the caller falls back to real shortening.
    return width && *width <= area.width();
}

// The bitmap's part with one colour replaced, kept per thread: grids copy the same few glyphs in
// the same colours into every row.
class RecolouredParts {
public:
    // The reference stays valid only until a later call, which may clear the cache; draw from it
    // at once.
    const QImage& Get(const QImage& bitmap, const QRect& source, QRgb key, QRgb replacement)
    {
        // QImage changes its cache key when its pixels are modified, so an altered bitmap does not
        // find its old parts.
        Key k{bitmap.cacheKey(), source, key, replacement};
        if (const auto found = parts.find(k); found != parts.end())
            return found->second;
        // A full cache is dropped whole before the insertion, which keeps it at 256 entries or
        // fewer without tracking their use.
        if (parts.size() >= Capacity)
            parts.clear();
        return parts.emplace(k, Recoloured(bitmap, source, key, replacement)).first->second;
    }

private:
    static QImage Recoloured(const QImage& bitmap, const QRect& source, QRgb key, QRgb replacement)
    {
        // The 32-bit format lets each pixel be read and written as one QRgb, whatever format the
        // bitmap had.
        QImage part = bitmap.copy(source).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            // Only fully opaque pixels are replaced: with key 0xFFFF00FF, the pixel 0xFFFF00FF
            // changes but the half-transparent 0x80FF00FF stays. The key itself must carry alpha
            // 255 to match at all.
            for (int x = 0; x < part.width(); ++x)
                if ((line[x] | 0xFF000000) == key && qAlpha(line[x]) == 255)
                    line[x] = replacement;
        }
        return part;
    }
    static constexpr std::size_t Capacity = 256;
    struct Key {
        qint64 Bitmap;
        QRect Source;
        QRgb Colour;
        QRgb Replacement;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const
        {
            return qHashMulti(0, k.Bitmap, k.Source.x(), k.Source.y(), k.Source.width(), k.Source.height(), k.Colour,
                k.Replacement);
        }
    };
    std::unordered_map<Key, QImage, Hash> parts;
};

} // namespace

QColor ToQColor(rtl::TColor color)
{
    // Red sits in the lowest byte, the reverse of QRgb: 0xFF8000 gives red 0, green 128, blue 255.
    const rtl::TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

rtl::TColor FromQColor(const QColor& color)
{
    return rtl::RGBColor(color.red(), color.green(), color.blue());
}

TFont TFont::FromQFont(const QFont& font)
{
    TFont result;
    result.Name = font.family();
    // A font sized in pixels is read at the 96 dots per inch of the back buffers.
    result.Size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    result.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                   (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
    return result;
}

QFont TFont::ToQFont() const
{
    QFont font(Name);
    font.setPointSizeF(Size);
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

const QFont& TCanvas::CurrentQFont() const
{
    // The built font is reused until name, size or style changes. The colour is left out because a
    // QFont has none; it goes to the painter's pen instead.
    if (!madeValid || madeFrom.Name != Font.Name || madeFrom.Size != Font.Size || madeFrom.Style != Font.Style) {
        made = Font.ToQFont();
        madeFrom = Font;
        madeValid = true;
    }
    return made;
}

TCanvas::TCanvas(QPainter& p) : painter(p), hadAntialiasing(p.testRenderHint(QPainter::Antialiasing))
{
    painter.setRenderHint(QPainter::Antialiasing, false);
}

TCanvas::~TCanvas()
{
    // The painter may have been ended before the canvas goes, and an inactive painter takes no
    // hints.
    if (painter.isActive())
        painter.setRenderHint(QPainter::Antialiasing, hadAntialiasing);
}

void TCanvas::ApplyPen() const
{
    if (Pen.Style == psClear) {
        painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(Pen.Color));
    pen.setWidth(Pen.Width);
    pen.setCapStyle(Qt::FlatCap);
    switch (Pen.Style) {
    case psDot:
        // Qt counts dash lengths in pen widths, so {6, 2} at width 2 paints 12 pixels and skips 4.
        pen.setDashPattern({1, 1});
        break;
    case psDash:
        pen.setDashPattern({6, 2});
        break;
    case psDashDot:
        pen.setDashPattern({6, 2, 1, 2});
        break;
    case psDashDotDot:
        pen.setDashPattern({6, 2, 1, 2, 1, 2});
        break;
    default:
        break;
    }
    painter.setPen(pen);
}

void TCanvas::ApplyBrush() const
{
    painter.setBrush(Brush.Style == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(Brush.Color)));
}

void TCanvas::FillRect(const rtl::TRect& rect)
{
    if (Brush.Style == bsClear)
        return;
    painter.fillRect(ToQRect(rect), ToQColor(Brush.Color));
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    FillRect({left, top, right, bottom});
    if (Pen.Style == psClear || right - left < 1 || bottom - top < 1)
        return;
    ApplyPen();
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's size, so edges 0 to 10 need
    // width 9 to paint pixels 0 to 9.
    painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    ApplyPen();
    ApplyBrush();
    // The corner sizes are full ellipse diameters while Qt takes radii: 10 becomes 5.
    painter.drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), cornerWidth / 2.0,
                            cornerHeight / 2.0);
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint from = PenPos;
    // The position moves even when nothing is painted, so a chain of lines continues correctly
    // under a clear pen.
    PenPos = QPoint(x, y);
    if (from == PenPos || Pen.Style == psClear)
        return;
    // A flat-capped thin line leaves its end point unpainted, as the platform's lines do.
    ApplyPen();
    painter.drawLine(from, PenPos);
}

void TCanvas::Polygon(const std::vector<QPoint>& points)
{
    if (points.empty())
        return;
    ApplyPen();
    ApplyBrush();
    painter.drawPolygon(points.data(), static_cast<int>(points.size()));
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    const QFont& font = CurrentQFont();
    const QFontMetrics metrics(font, painter.device());
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    if (Brush.Style != bsClear)
        painter.fillRect(cell, ToQColor(Brush.Color));
    painter.setFont(font);
    painter.setPen(ToQColor(Font.Color));
    // Qt places text by its baseline, while `y` is the top of the cell; the ascent bridges the
    // two.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    PenPos = QPoint(x + cell.width(), y);
}

int TCanvas::TextWidth(const QString& text) const
{
    return QFontMetrics(CurrentQFont(), painter.device()).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) const
{
    // The platform gives the line height whatever the text.
    return QFontMetrics(CurrentQFont(), painter.device()).height();
}

int TCanvas::DrawText(const QString& text, rtl::TRect& rect, unsigned flags)
{
    const QFont& font = CurrentQFont();
    int qtFlags = 0;
    // Right wins over centre when both flags are set, as bottom does over vertical centre below.
    // Vertical alignment counts only for a single line; other text starts at the top.
    qtFlags |= (flags & DT_RIGHT) ? Qt::AlignRight : (flags & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    if (flags & DT_SINGLELINE)
        qtFlags |= (flags & DT_BOTTOM) ? Qt::AlignBottom : (flags & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    else
        qtFlags |= Qt::AlignTop;
    if ((flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE))
        qtFlags |= Qt::TextWordWrap;
    qtFlags |= (flags & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    // Qt clips a text to its rectangle unless told not to.
    qtFlags |= (flags & DT_NOCLIP) ? Qt::TextDontClip : 0;
    // Line breaks become spaces on a single line: "a\r\nb" is shown as "a b".
    QString shown = (flags & DT_SINGLELINE) ? QString(text).replace('\n', ' ').remove('\r') : text;
    const QRect area = ToQRect(rect);
    const bool shorten = flags & DT_END_ELLIPSIS;
    const bool mnemonic = qtFlags & Qt::TextShowMnemonic;
    // Text with mnemonics is shortened here for measuring and painting alike, so that its "&"
    // markers are treated as prefixes. Other text is shortened here only for measuring, since
    // painting first tries the cheaper fit test below.
    if (shorten && mnemonic)
        shown = QFontMetrics(font, painter.device()).elidedText(shown, Qt::ElideRight, area.width(), Qt::TextShowMnemonic);
    else if (shorten && (flags & DT_CALCRECT))
        shown = ElidedText(shown, font, painter.device(), area.width());
    if (flags & DT_CALCRECT) {
        // The oversized box keeps the measurement from being limited; only wrapped text keeps the
        // real width, which decides its line breaks. Just the size is used, so `Left` and `Top`
        // stay where they are.
        const QRect needed = QFontMetrics(font, painter.device())
                                 .boundingRect(QRect(area.left(), area.top(), (qtFlags & Qt::TextWordWrap) ? area.width() : 100000, 100000),
                                               qtFlags & ~(Qt::AlignVertical_Mask | Qt::AlignHorizontal_Mask), shown);
        rect.Right = rect.Left + needed.width();
        rect.Bottom = rect.Top + needed.height();
        return needed.height();
    }
    painter.save();
    // Intersecting keeps any clip the caller has set; the restore below brings it back along with
    // the caller's font and pen.
    if (!(flags & DT_NOCLIP))
        painter.setClipRect(area, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(ToQColor(Font.Color));
    // Most cell texts fit: the layout kept for drawing tells so without shaping the text again.
    if (shorten && !mnemonic && !FitsUnshortened(painter, area, qtFlags, shown))
        shown = ElidedText(shown, font, painter.device(), area.width());
    // Grids draw the same texts in the same cells on every repaint: their layout is kept.
    QRectF drawn;
    DrawLaidOutText(painter, area, qtFlags, shown, &drawn);
    painter.restore();
    // The bounds are rounded outward to whole pixels: a top of 0 and a bottom of 12.3 give 13.
    return drawn.toAlignedRect().height();
}

void TCanvas::Draw(int x, int y, const QImage& image)
{
    painter.drawImage(QPoint(x, y), image);
}

void TCanvas::BrushCopy(const rtl::TRect& dest, const QImage& bitmap, const rtl::TRect& source, rtl::TColor color)
{
    thread_local RecolouredParts parts;
    // The painter scales the part when the destination differs in size from the source.
    painter.drawImage(ToQRect(dest), parts.Get(bitmap, ToQRect(source), ToQColor(color).rgb(), ToQColor(Brush.Color).rgb()));
}

} // namespace ui
