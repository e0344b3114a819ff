#pragma once
#include <QRect>

class IGlyphSource;
class IOwnerDrawBox;
class QPainter;
class TExBaseDevice;
class TTerminalsList;

// The info strip of a device entry: its glyph sized by the row, its name in bold and, with
// `details`, its application and version below. Moves `rect`'s left edge 500 pixels right so the
// caller can draw on after it.
void PaintInfo(QPainter& painter, QRect& rect, const TExBaseDevice& entry, bool details,
               const IGlyphSource& glyphs);

// Fills a combo or list box with the terminals the session's user may see (the entry as each
// item's object) and makes it draw them with their glyphs.
void FillTerminalControl(const TTerminalsList& terminals, IOwnerDrawBox& box, const IGlyphSource& glyphs);

// The draw steps the filler installs.
void DrawComboItem(QPainter& painter, const QRect& rect, const TExBaseDevice& entry, const IGlyphSource& glyphs);
void DrawListItem(QPainter& painter, const QRect& rect, int index, const TExBaseDevice& entry,
                  const IGlyphSource& glyphs);
