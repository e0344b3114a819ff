#pragma once

#include <QtGlobal>

#include <optional>

class QFont;
class QPaintDevice;
class QPainter;
class QRectF;
class QString;

// Draws exactly as QPainter::drawText(rect, flags, text, bounds) does, bounds included, keeping
// the laid-out text between calls: a picture draws the same texts in the same boxes on every
// repaint, and laying a text out (shaping and line breaking) costs more than drawing its glyphs.
// Flags beyond alignment, word wrap and no-clip, a right-to-left painter, tabs, decorated fonts
// and other threads than the application's are drawn by QPainter as they come.
void DrawLaidOutText(QPainter& painter, const QRectF& rect, int flags, const QString& text, QRectF* bounds = nullptr);

// The width of the text as DrawLaidOutText draws it on one line with the painter's font, laid out
// now and kept for that drawing; none when the text is not kept or takes more than one line.
std::optional<qreal> LaidOutLineWidth(QPainter& painter, const QRectF& rect, int flags, const QString& text);

// The text shortened at its end with an ellipsis to fit the width, as QFontMetricsF::elidedText
// gives it for the font on the device (the screen when null), kept between calls: eliding
// measures the whole text each time, and the same texts come back on every repaint.
QString ElidedText(const QString& text, const QFont& font, const QPaintDevice* device, qreal width);
