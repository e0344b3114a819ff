/*
 * Makes Qt fonts and opaque colours from the numbers the layouts store.
 */
#include "views/synoptic/VisuFonts.h"

#include "gfx/GdiUtils.h"

#include <algorithm>

const QString& VisuFontName()
{
    static const QString name = QStringLiteral("Arial");
    return name;
}

QFont MakeVisuFont(const QString& family, std::int32_t size, std::int32_t style)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    // Qt refuses point sizes of zero or less, so those become 1.
    font.setPointSize(std::max(1, size));
    // The style bits combine: 3 gives bold italic.
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    return font;
}

QColor VisuColor(rtl::TColor color)
{
    return QColor::fromRgba(GdipColorFromTColor(color, 255));
}
