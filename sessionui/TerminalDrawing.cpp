/*
 * Fills a combo or list box with the allowed terminals and supplies the code that draws them.
 * FillTerminalControl installs draw handlers that fetch the entry back from the box by index and
 * hand it to DrawComboItem or DrawListItem, so the box needs no knowledge of terminals. Both share
 * one small layout, and the list box has a larger one for rows of 48 pixels and up. PaintInfo
 * stands apart: it draws a single entry as a strip for a caller that goes on drawing beside it.
 */
#include "sessionui/TerminalDrawing.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "sessionui/OwnerDrawBox.h"
#include "foundation/VersionText.h"
#include "gfx/GdiImages.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

constexpr int GlyphSource = 48;
constexpr int ComboItemHeight = 22;
const QColor SeparatorColor(0xD8, 0xD6, 0xC7); // $00C7D6D8 in the box's BGR notation

// The glyph is always requested at 48 pixels and scaled into the target. An entry without a glyph
// leaves the place empty, and its text does not move.
void DrawGlyph(QPainter& painter, const TExBaseDevice& entry, const QRect& target, const IGlyphSource& glyphs)
{
    const QImage* glyph = glyphs.Glyph(entry.Glyph, GlyphSource);
    if (!glyph)
        return;
    // The right and bottom edges are computed from the size, because QRect::right() and bottom()
    // lie one pixel further in.
    DrawImageWithAlpha(painter, glyph, rtl::TRect{target.left(), target.top(), target.left() + target.width(),
                                                  target.top() + target.height()},
                       0, 0, GlyphSource, GlyphSource, 255);
}

QString NameOf(const TExBaseDevice& entry)
{
    return entry.GetData() ? entry.GetData()->Name : QString();
}

// Picks the largest glyph size that fits the row: 48 pixels give 48, 47 give 32, 21 give 20 and 20
// give 16.
int GlyphSizeFor(int height)
{
    if (height > 47)
        return 48;
    if (height > 31)
        return 32;
    if (height > 20)
        return 20;
    return 16;
}

// The small layout of both boxes: a 20 (or 16) pixel glyph and the name beside it.
void DrawSmallItem(QPainter& painter, const QRect& rect, const TExBaseDevice& entry, const IGlyphSource& glyphs,
                   int textOffset)
{
    const int glyph = rect.height() < 21 ? 16 : 20;
    DrawGlyph(painter, entry, QRect(rect.left() + 1, rect.top() + 1, glyph, glyph), glyphs);
    const QRect text(rect.left() + textOffset, rect.top(), rect.width() - textOffset, rect.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, NameOf(entry));
}

} // namespace

void PaintInfo(QPainter& painter, QRect& rect, const TExBaseDevice& entry, bool details, const IGlyphSource& glyphs)
{
    const int size = GlyphSizeFor(rect.height());
    DrawGlyph(painter, entry, QRect(rect.left(), rect.top(), size, size + 1), glyphs);
    QRect text = rect;
    if (size >= 32)
        text.setLeft(text.left() + size + 8);
    text.setTop(rect.top() + 4);
    // The band for the name is only 13 pixels high, whatever the row height. TextDontClip lets a
    // taller font run past it.
    text.setBottom(rect.top() + 16);

    painter.save();
    QFont bold = painter.font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    painter.setFont(bold);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, NameOf(entry));
    // Measured while the bold font is at hand; the details line is moved down by this height.
    const int lineHeight = QFontMetrics(bold).height();
    painter.restore();

    // The painter has been restored by now, so this line uses the caller's own font.
    if (details) {
        const QRect second = text.translated(0, lineHeight);
        const QString line = entry.GetApplicationName() + QLatin1Char('(') + FormatVersionText(entry.AppVersionWord()) +
                             QLatin1Char(')');
        painter.drawText(second, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, line);
    }
    rect.setLeft(rect.left() + 500);
}

void DrawComboItem(QPainter& painter, const QRect& rect, const TExBaseDevice& entry, const IGlyphSource& glyphs)
{
    painter.fillRect(rect, painter.background());
    DrawSmallItem(painter, rect, entry, glyphs, 24);
}

void DrawListItem(QPainter& painter, const QRect& rect, int index, const TExBaseDevice& entry,
                  const IGlyphSource& glyphs)
{
    // The background brush belongs to the caller, who can set it to the selection colour before
    // the item is drawn.
    painter.fillRect(rect, painter.background());
    if (rect.height() < 48) {
        // Rows below 21 pixels get the 16 pixel glyph, so their text can start at 20 instead of
        // 24.
        DrawSmallItem(painter, rect, entry, glyphs, rect.height() < 21 ? 20 : 24);
        return;
    }
    // Large layout: the glyph is centred above the name. In a row 100 wide it starts at x = 34,
    // and a 48 high row leaves 16 pixels for the text.
    DrawGlyph(painter, entry, QRect(rect.left() + (rect.width() - 32) / 2, rect.top() + 1, 32, 32), glyphs);
    const QRect text(rect.left(), rect.top() + 32, rect.width(), rect.height() - 32);
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, NameOf(entry));
    // The line runs along the top of the item, so the first one goes without and lines appear only
    // between items.
    if (index > 0) {
        painter.save();
        painter.setPen(SeparatorColor);
        painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        painter.restore();
    }
}

void FillTerminalControl(const TTerminalsList& terminals, IOwnerDrawBox& box, const IGlyphSource& glyphs)
{
    const bool combo = box.IsComboBox();
    box.BeginUpdate();
    auto entryAt = [&box](int index) { return static_cast<const TExBaseDevice*>(box.Object(index)); };
    if (combo) {
        box.SetOwnerDrawVariable();
        // The handlers stay in the box after this function returns and hold `box` and `glyphs` by
        // reference, so the glyph source must live as long as the box may paint. The range check
        // covers an index with no item, such as -1.
        box.SetDrawItem([&glyphs, &box, entryAt](QPainter& painter, const QRect& rect, int index) {
            if (index >= 0 && index < box.Count())
                DrawComboItem(painter, rect, *entryAt(index), glyphs);
        });
        box.SetMeasureItem([](int index, int& height) {
            if (index >= 0) // the edit part keeps its height
                height = ComboItemHeight;
        });
    } else {
        box.SetDrawItem([&glyphs, &box, entryAt](QPainter& painter, const QRect& rect, int index) {
            if (index >= 0 && index < box.Count())
                DrawListItem(painter, rect, index, *entryAt(index), glyphs);
        });
    }
    box.Clear();
    for (int i = 0; i < terminals.Count(); ++i) {
        TExTerminalDevice* entry = terminals.EntryAt(i);
        const TBaseDeviceData* data = entry->GetData();
        if (!data || !terminals.IsTerminalAllowed(data->TerminalID))
            continue;
        // The cast to TExBaseDevice* comes before the pointer turns into void*, because entryAt
        // casts back to that type. A cast from any other base could yield a wrong address.
        box.AddItem(data->Name, static_cast<TExBaseDevice*>(entry));
        if (combo && i == 0 && box.ItemIndex() < 0)
            box.SetItemIndex(0);
    }
    box.SetDoubleBuffered(true);
    box.EndUpdate();
    // The list box gets its first selection only after the update has ended and only if nothing is
    // selected yet.
    if (!combo && box.Count() > 0 && box.ItemIndex() < 0)
        box.SetItemIndex(0);
}
