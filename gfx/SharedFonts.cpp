/*
 * Creates and frees the fonts, the text format and the line height that drawing code shares
 * through globals. CreateSharedFonts has to run before anything dereferences the pointers.
 */
#include "gfx/SharedFonts.h"

#include "gfx/StringFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

QFont* G_Font8 = nullptr;
QFont* G_Font8Bold = nullptr;
QFont* G_Font12 = nullptr;
QFont* G_Font12Bold = nullptr;
StringFormat* G_StringFormat = nullptr;
int G_TextHeight8 = 0;

namespace {

const QString FamilyName = QStringLiteral("Arial");

QFont* NewFont(double points, bool bold)
{
    auto* font = new QFont(FamilyName);
    font->setPointSizeF(points);
    font->setBold(bold);
    return font;
}

} // namespace

void CreateSharedFonts()
{
    // Lets a repeated call replace the set without leaking it; pointers copied from the old set
    // dangle.
    FreeSharedFonts();
    G_Font8 = NewFont(8.2, false);
    G_Font8Bold = NewFont(8, true);
    G_Font12 = NewFont(12, false);
    G_Font12Bold = NewFont(12, true);
    G_StringFormat = new StringFormat;
    G_StringFormat->Flags = StringFormat::NoWrap;
    // DrawString and MeasureString apply ellipsis trimming only together with NoWrap.
    G_StringFormat->Trimming = StringTrimming::EllipsisCharacter;
    const QImage surface(1, 1, QImage::Format_RGB32);
    // The platform's text height is the font's line height, whatever the text.
    G_TextHeight8 = QFontMetrics(*G_Font8, &surface).height();
}

void FreeSharedFonts()
{
    for (QFont** font : {&G_Font8, &G_Font8Bold, &G_Font12, &G_Font12Bold}) {
        // Deleting null does nothing, so this may run before creation or twice.
        delete *font;
        *font = nullptr;
    }
    delete G_StringFormat;
    G_StringFormat = nullptr;
}
