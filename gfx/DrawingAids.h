#pragma once
#include "gfx/StringFormat.h"

class QPainter;
class QPainterPath;

namespace BrakvelControls {

// A soft shadow `size` pixels wide right of and below the path's bounds (laid out from the
// origin), stretched from the "GLYPH_SHADOW..." glyphs; nothing below 1 or without the glyphs.
void DrawGlyphShadow(QPainter& g, const QPainterPath& path, int size);
// The shape shifted by `size`, less the shape, filled with the shadow colour rising from alpha 30
// at the outer edge to 90 across it.
void DrawPathShadow(QPainter& g, const QPainterPath& path, int size);
// A string format from the platform's DrawText flags: only a single line (DT_SINGLELINE) takes
// the horizontal alignment and the end ellipsis; DT_VCENTER always centres the lines.
StringFormat CreateStringFormat(unsigned flags);

} // namespace BrakvelControls
