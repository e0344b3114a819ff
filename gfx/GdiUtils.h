#pragma once
#include "platform/rtl/Color.h"
#include "platform/rtl/Rect.h"

#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QRgb>

// Colours, pens, rectangles and rounded paths for owner drawing. Paths follow the platform's
// clockwise angles: an arc from `start` sweeping `sweep` degrees.

// The ARGB value of a colour (system colours resolved) with the given alpha.
QRgb GdipColorFromTColor(rtl::TColor color, std::uint8_t alpha);

QPen MakeDashedPen(rtl::TColor color, int width, int dash, int gap);
// Sets the dash pattern {dash, gap} (in pen widths) when both are above 0; otherwise the pen
// keeps its pattern.
QPen& SetPenDashPattern(QPen& pen, float dash, float gap);

QRectF& TRectToRectF(const rtl::TRect& rect, QRectF& out);
// Whether the point lies in the rectangle truncated to whole pixels, right and bottom edges outside.
bool PointInRectF(const QRectF& rect, const QPoint& point);
// A box of the style's check-indicator size centred in the source.
QRectF& MenuCheckRect(const QRectF& source, QRectF& out);

void BuildRoundRectPath(QPainterPath& path, const QRectF& rect, int radius);
// A closed figure inset by one pixel with w x h elliptic corners; unchanged path when w or h is
// below 1.
void RoundRectPath(QPainterPath& path, const QRectF& rect, int w, int h);
void RoundRectPathBottom(QPainterPath& path, const QRectF& rect, int a);
void RoundRectPathRight(QPainterPath& path, const QRectF& rect, int a);
void RoundRectPathTop(QPainterPath& path, const QRectF& rect, int a);
// Rounds the corners with the radius, limited to the rectangle's sides; a radius of exactly 20
// shrinks the caller's rectangle by one pixel in width and height.
void RoundRectPathClipped(QPainterPath& path, QRect& rect, int radius);

// The platform's path figures: an arc or a line joins the figure being built.
void PathAddArc(QPainterPath& path, const QRectF& box, qreal start, qreal sweep);
void PathAddLine(QPainterPath& path, const QPointF& from, const QPointF& to);
