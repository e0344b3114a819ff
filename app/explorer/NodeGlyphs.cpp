/*
 * Paints the state pictures of explorer nodes and measures the space a caption takes. The alarm
 * picture is shared: PrepareAlarmAnimBitmap wipes it and marks it modified, the next
 * DrawAlarmAnimFrame renders it, and later calls just copy it until the next wipe. Alarm and flame
 * pictures follow the tree's item size, 16 pixels for size 0 and 20 otherwise, while the badge
 * gets its size from the caller.
 */
#include "app/explorer/NodeGlyphs.h"

#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerNode.h"
#include "app/explorer/VuskTreeView.h"
#include "gfx/GdiImages.h"
#include "gfx/GdiText.h"
#include "gfx/PngImages.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "platform/rtl/QtRect.h"

#include <QFontMetrics>
#include <QImage>
#include <QTreeWidgetItem>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

// One picture per tick: cleared and marked by the tick, rendered by its first user.
struct TAlarmBitmap {
    QImage image{20, 20, QImage::Format_ARGB32_Premultiplied};
    bool modified = true;
};
std::unique_ptr<TAlarmBitmap> alarmBitmap;

QImage* CoreImage(const char* name)
{
    // Null while there is no VuskCore, so callers test the result before drawing.
    return VuskCore ? VuskCore->GetPngImage(QString::fromLatin1(name)) : nullptr;
}

bool ShowsLargeGlyphs(const TBaseNode* node)
{
    // A node that is in no tree counts as large.
    return !node->Tree || node->Tree->ItemSize() != 0;
}

} // namespace

void PrepareAlarmAnimBitmap()
{
    if (!alarmBitmap) {
        alarmBitmap = std::make_unique<TAlarmBitmap>();
        // QImage leaves new pixels uninitialised, hence the fill. The modified flag already starts
        // as true.
        alarmBitmap->image.fill(Qt::white);
        return;
    }
    alarmBitmap->image.fill(Qt::white);
    alarmBitmap->modified = true;
}

const QImage* AlarmAnimBitmap()
{
    return alarmBitmap ? &alarmBitmap->image : nullptr;
}

void FreeAlarmAnimBitmap()
{
    alarmBitmap.reset();
}

void DrawAlarmAnimFrame(QPainter& canvas, TBaseNode* node, const rtl::TRect& rect)
{
    if (!alarmBitmap)
        PrepareAlarmAnimBitmap();
    const bool large = ShowsLargeGlyphs(node);
    const int size = large ? 20 : 16;
    // The offset is the picture's size plus a gap of 2 pixels: with Right at 100, the large
    // picture starts at x 78 and the small one at 82.
    const int offset = large ? -22 : -18;
    if (alarmBitmap->modified) {
        if (const QImage* frame = CoreImage(large ? "AlarmAnimBig" : "AlarmAnimSmall")) {
            QPainter onBitmap(&alarmBitmap->image);
            onBitmap.drawImage(0, 0, *frame);
        }
        alarmBitmap->modified = false;
    }
    canvas.drawImage(QPoint(rect.Right + offset, rect.Top + 1), alarmBitmap->image, QRect(0, 0, size, size));
}

void DrawFlameAnimFrame(QPainter& canvas, TBaseNode* node, std::int32_t frame)
{
    if (!node->Item || !node->Tree)
        return;
    const QRect text = node->Tree->TextRect(node->Item);
    const bool large = ShowsLargeGlyphs(node);
    const int size = large ? 20 : 16;
    const QRect glyph(text.left() + (large ? -22 : -18), text.top(), size, size);
    // The frame is painted over what is already there, so a white fill and the node's own glyph
    // first wipe out the previous frame. Without an image, with state -1 or with text no wider
    // than 20 pixels, the flame is drawn alone.
    if (node->Image && node->StateNumber != -1 && text.width() > 20) {
        canvas.fillRect(glyph, Qt::white);
        DrawImageWithAlpha(canvas, node->Image, rtl::ToTRect(glyph), 0, 0, 20, 20, 255);
    }
    // Frames lie side by side in the strip: frame 3 of the large one starts at x 60.
    if (const QImage* strip = CoreImage(large ? "FLAME_ANIMATION_20" : "FLAME_ANIMATION_16"))
        DrawPngImage(strip, frame * size, 0, canvas, rtl::ToTRect(glyph), 255);
}

void DrawCountBadge(QPainter& canvas, std::int32_t rightLimit, std::int32_t count, std::int32_t size,
                    rtl::TColor colour, const rtl::TRect& rect)
{
    if (count == 0)
        return;
    const bool red = colour == rtl::clRed;
    // The comparison is strict: with Right at 100 and size 16, a limit of 118 draws nothing and
    // 119 draws the badge.
    if (!(rect.Right + size + 2 < rightLimit))
        return;
    const QImage* circle = GetResourceImage(red ? QStringLiteral("GENERAL_CIRCLE_RED") : QStringLiteral("GENERAL_CIRCLE_YELLOW"),
                                            size, size);
    const QString text = QString::number(count);
    const QFont font = G_Font8 ? *G_Font8 : QFont(QStringLiteral("Arial"), 8);
    const int width = MeasureTextWidthCeil(canvas, font, text);
    // Long numbers widen the badge: at size 16, text 10 pixels wide keeps 16, and text 18 pixels
    // wide gives 21.
    const int badge = std::max(width + 3, static_cast<int>(size));
    // Centred on the text rectangle, which lies where the row is painted.
    const int top = rect.Top + (rect.Bottom - rect.Top - size) / 2;
    const rtl::TRect area{rect.Right + 2, top, rect.Right + 2 + badge, top + size};
    if (circle)
        DrawImageWithAlpha(canvas, circle, area, 0, 0, size, size, 255);
    canvas.save();
    canvas.setFont(font);
    canvas.setPen(red ? Qt::white : Qt::black);
    canvas.drawText(QRectF(area.Left, area.Top, badge, size), Qt::AlignCenter, text);
    canvas.restore();
}

QRect CaptionTextRect(TBaseNode* node)
{
    if (!node->Item || !node->Tree)
        return {};
    const QRect row = node->Tree->TextRect(node->Item);
    QString caption = node->Item->text(0);
    if (node->Tree->ShowAclId())
        if (const std::int32_t acl = node->ShowAclId(); acl > 0)
            caption += QStringLiteral(" (%1)").arg(acl);
    // The painter draws the caption 2 pixels in.
    const int width = QFontMetrics(node->Tree->font()).horizontalAdvance(caption) + 4;
    // A caption measured at 50 pixels gives a width of 54, cut to the row's width if that is
    // smaller.
    return {row.left(), row.top(), std::min(width, row.width()), row.height()};
}
