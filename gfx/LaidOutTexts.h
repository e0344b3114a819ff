#pragma once

class QPainter;
class QRectF;
class QString;

// Draws exactly as QPainter::drawText(rect, flags, text) does, keeping the laid-out text between
// calls: a picture draws the same texts in the same boxes on every repaint, and laying a text out
// (shaping and line breaking) costs more than drawing its glyphs. Flags beyond alignment, word wrap
// and no-clip, a right-to-left painter, tabs, decorated fonts and other threads than the
// application's are drawn by QPainter as they come.
void DrawLaidOutText(QPainter& painter, const QRectF& rect, int flags, const QString& text);
