#pragma once
#include <QString>

class QBrush;
class QFont;
class QPainter;
class QRectF;
struct StringFormat;

// Text measuring and fitting with the shared fonts and the platform's layout.

// Width of the text in G_Font8Bold (bold) or G_Font8, truncated; 0 before the shared fonts exist.
int MeasureTextWidth(const QString& text, bool bold);
int MeasureStringWidth(QPainter& g, const QString& text, bool bold);
// Width of the text on one line without clipping, rounded up.
int MeasureTextWidthCeil(QPainter& g, const QFont& font, const QString& text);
// The width of the text's bounding box on one line, unclipped, rounded up: the platform's name
// for what callers sizing a column by its caption ask.
int MeasureTextHeight(QPainter& g, const QFont& font, const QString& text);

// Draws the text vertically centred in the rectangle, shortened to its width with "..."; sets
// the painter's rendering for crisp text and leaves it so, and sets the format's line alignment
// to centre and its trimming to none.
void DrawStringEllipsis(QPainter& g, const QBrush& brush, const QFont& font, const QRectF& rect, const QString& text,
                        StringFormat& format);
void DrawStringEllipsis(QPainter& g, const QBrush& brush, const QFont& font, const QRectF& rect, const QString& text);
