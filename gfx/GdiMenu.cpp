/*
 * Paints one menu item inside a one-pixel margin of its rectangle, first the gradient and then the
 * caption in the shared font. Both checks come before any painting, so an exception leaves the
 * canvas untouched.
 */
#include "gfx/GdiMenu.h"

#include "gfx/GdiUtils.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Canvas.h"

#include <QAction>
#include <QLinearGradient>
#include <QPainter>

void DrawMenuItem(const QAction* item, ui::TCanvas& canvas, const rtl::TRect& rect, bool)
{
    if (!item)
        throw rtl::Exception("MenuItem is not a TTntMenuItem");
    if (!G_Font8)
        throw rtl::Exception("G_Font8 is not created");
    QPainter& g = canvas.Painter();
    const QRectF area(rect.Left + 1, rect.Top + 1, rect.Right - rect.Left - 2, rect.Bottom - rect.Top - 2);
    QLinearGradient gradient(area.topLeft(), area.topRight());
    gradient.setColorAt(0, QColor::fromRgba(GdipColorFromTColor(0xFFFFFF, 255)));
    // Alpha 150 lets what is already on the canvas show through towards the right edge.
    gradient.setColorAt(1, QColor::fromRgba(GdipColorFromTColor(0x1FC092, 150)));
    g.fillRect(area, gradient);
    QString caption = item->text();
    // "&Open" becomes "Open", so the accelerator mark is not drawn as a character.
    if (const qsizetype amp = caption.indexOf('&'); amp >= 0)
        caption.remove(amp, 1);
    StringFormat format;
    format.Flags = StringFormat::NoWrap;
    format.LineAlignment = StringAlignment::Center;
    DrawString(g, caption, *G_Font8, area, &format, QBrush(Qt::black));
}
