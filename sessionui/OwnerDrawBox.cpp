/*
 * Supplies glyphs from the program's resources through one stateless source, built on first
 * request and shared by callers.
 */
#include "sessionui/OwnerDrawBox.h"

#include "gfx/ResourceImages.h"

namespace {

class TResourceGlyphs : public IGlyphSource {
public:
    const QImage* Glyph(const QString& name, int size) const override { return GetResourceImage(name, size, size); }
};

} // namespace

const IGlyphSource& ResourceGlyphs()
{
    static const TResourceGlyphs glyphs;
    return glyphs;
}
