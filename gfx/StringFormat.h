#pragma once
#include <QRectF>
#include <QString>

#include <optional>

class QBrush;
class QFont;
class QPaintDevice;
class QPainter;

enum class StringAlignment { Near, Center, Far };
enum class StringTrimming { None, Character, EllipsisCharacter };

// How a text is laid out in a rectangle. The default wraps at word boundaries, aligns top-left,
// clips to the rectangle and trims at the last character that fits.
struct StringFormat {
    static constexpr unsigned DirectionVertical = 0x0002;
    static constexpr unsigned NoWrap = 0x1000;
    static constexpr unsigned NoClip = 0x4000;

    unsigned Flags = 0;
    StringAlignment Alignment = StringAlignment::Near;
    StringAlignment LineAlignment = StringAlignment::Near;
    StringTrimming Trimming = StringTrimming::Character;
};

// The bounding box of the text laid out in `layout` (a null format is the default one), measured
// with the font's own metrics on `device` (the screen when null). A line wider than the layout
// is reported at its full width.
QRectF MeasureString(const QString& text, const QFont& font, const QRectF& layout, const StringFormat* format,
                     const QPaintDevice* device);
// Draws the text laid out as `MeasureString` measures it, in the colour of the brush.
void DrawString(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                const StringFormat* format, const QBrush& brush);
// Draws the text as DrawString does when the width of its one line fits in `room`, and tells
// whether it fitted (drawn) or not (nothing drawn). That width, as MeasureString measures it on
// the painter's device, comes from the layout the drawing keeps; none, and nothing drawn, when
// that layout does not give it (vertical or trimmed text, more than one line, a text drawn
// without a kept layout, a font the painter resolves otherwise). A grid cell asks this first and
// shortens the text only when it does not fit.
std::optional<bool> DrawStringIfFits(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                                     const StringFormat* format, const QBrush& brush, qreal room);

