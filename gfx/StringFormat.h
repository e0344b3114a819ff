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
// The width of the text's one line as DrawString draws it with the font on the painter, as
// MeasureString measures it on the painter's device, found from the layout the drawing keeps;
// none when that layout does not give it (vertical or trimmed text, more than one line, a text
// that is drawn without a kept layout, a font the painter resolves otherwise).
std::optional<qreal> DrawnLineWidth(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                                    const StringFormat* format);
