/*
 * Keeps the core's pictures in one list of names, dresses menu items with glyphs from it and
 * copies rendered widgets to the clipboard. Both getters go through the same lookup, which loads a
 * picture on the first request, and AddPngImage writes into that list too. SetMenuOwnerDraw hooks
 * a menu tree to MenuDrawItem, which asks the cache for its glyph at each paint.
 */
#include "app/core/VuskCore.h"

#include "app/core/CoreGlobals.h"
#include "app/core/MenuOwnerDraw.h"
#include "gfx/DrawFunctions.h"
#include "gfx/GdiImages.h"
#include "gfx/PngImages.h"
#include "gfx/SharedFonts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Canvas.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QWidget>

namespace {

rtl::TRect ToTRect(const QRect& rect)
{
    // QRect's right() and bottom() name the last pixel inside, the result's edges lie one past it:
    // left 0 with width 10 has right() 9 and gives 10.
    return {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

QImage GrabControl(QWidget* control, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the render below leaves out the control's own
    // window background, so this white is what shows behind it.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    control->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    return picture;
}

} // namespace

QImage* TVuskCore::CachedImage(const QString& name)
{
    for (const ImageCacheEntry& entry : ImageCache)
        if (entry.Name == name)
            return entry.Picture.get();
    auto picture = std::make_unique<QImage>();
    try {
        LoadGraphicFromResource(*picture, name);
    } catch (const rtl::Exception&) {
        // Nothing has been stored yet, so a failed load leaves no entry behind. Exceptions of
        // other types pass through to the caller.
        return nullptr;
    }
    ImageCache.push_back({name, std::move(picture)});
    // The entry owns the image on the heap, so this pointer stays valid when the vector grows and
    // moves its entries.
    return ImageCache.back().Picture.get();
}

QImage* TVuskCore::GetPngImage(const QString& name)
{
    return CachedImage(name);
}

QImage* TVuskCore::GetBitmap(const QString& name)
{
    return CachedImage(name);
}

// For a known name the passed object is destroyed on return, so callers must go on with the
// returned pointer.
QImage* TVuskCore::AddPngImage(const QString& name, std::unique_ptr<QImage> picture)
{
    for (const ImageCacheEntry& entry : ImageCache)
        if (entry.Name == name) {
            *entry.Picture = *picture;
            return entry.Picture.get();
        }
    ImageCache.push_back({name, std::move(picture)});
    return ImageCache.back().Picture.get();
}

void TVuskCore::MenuDrawItem(QAction* item, QPainter& canvas, const QRect& rect, bool selected)
{
    ui::TCanvas plain(canvas);
    DrawMenuItemPlain(item, plain, ToTRect(rect), selected);
    // An item without the property yields 0 and, like index 0, gets no glyph.
    const int imageIndex = item ? item->property("ImageIndex").toInt() : 0;
    if (imageIndex < 1)
        return;
    // Index 7 gives "MENUGLYPH_7", or "MENUGLYPH_HOT_7" when selected. A missing hot glyph does
    // not fall back to the plain one.
    const QString name = QStringLiteral("MENUGLYPH_") + (selected ? QStringLiteral("HOT_") : QString()) +
                         QString::number(imageIndex);
    if (const QImage* glyph = GetPngImage(name))
        canvas.drawImage(rect.left() + 2, rect.top() + 2, *glyph);
}

void TVuskCore::MenuMeasureItem(QAction* item, int& width, int& height)
{
    MeasureMenuItem(item, nullptr, width, height);
}

void TVuskCore::SetMenuOwnerDraw(QAction* item)
{
    QMenu* menu = item ? item->menu() : nullptr;
    if (!menu)
        return;
    for (QAction* sub : menu->actions()) {
        if (sub->isSeparator() || sub->text() == QLatin1String("-"))
            continue;
        // Draw and measure handlers are tested separately, so an item with one of its own still
        // gets the other. The lambda holds this core, which must outlive the item's painting.
        if (!MenuItemDrawHandler(sub))
            SetMenuItemDrawHandler(sub, [this](QAction* a, QPainter& canvas, const QRect& rect, bool selected) {
                MenuDrawItem(a, canvas, rect, selected);
            });
        if (!MenuItemMeasureHandler(sub))
            SetMenuItemMeasureHandler(sub, &TVuskCore::MenuMeasureItem);
        SetMenuOwnerDraw(sub);
    }
}

void TVuskCore::CopyControlToClipboard(QWidget* control, int width, int height)
{
    CopyImageToClipboard(GrabControl(control, width, height), control);
}

void TVuskCore::CopyFormImageToClipboard(QWidget* window, QWidget* inner, int width, int height)
{
    QImage picture = GrabControl(window, width, height);
    {
        // The block ends the painter before the picture is handed to the clipboard.
        QPainter painter(&picture);
        if (!VersionText.isEmpty() && G_Font12) {
            painter.setFont(*G_Font12);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(width / 2, 4, 100, 20), Qt::AlignLeft | Qt::AlignTop, VersionText);
        }
        if (inner)
            inner->render(&painter, QPoint(2, 28), QRegion(), QWidget::DrawChildren);
    }
    CopyImageToClipboard(picture, window);
}
