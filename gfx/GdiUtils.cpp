/*
 * Turns the program's colours and rectangles into Qt's and builds the rounded outlines for owner
 * drawing. The outline builders start from an empty path and add corner arcs and edges through
 * PathAddArc and PathAddLine, which connect every new piece to the end of the one before, so the
 * pieces must come in clockwise order. Results go into an object that the caller passes in, and
 * the functions that return a reference return that same object.
 */
#include "gfx/GdiUtils.h"

#include "platform/ui/SystemColors.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

QRgb GdipColorFromTColor(rtl::TColor color, std::uint8_t alpha)
{
    const rtl::TColor rgb = ui::ColorToRGB(color);
    // A TColor keeps red in its lowest byte and blue in its third, the reverse of QRgb: 0x0000FF
    // with alpha 255 becomes 0xFFFF0000, opaque red.
    return qRgba(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                 static_cast<int>((rgb >> 16) & 0xFF), alpha);
}

QPen MakeDashedPen(rtl::TColor color, int width, int dash, int gap)
{
    QPen pen(QColor::fromRgba(GdipColorFromTColor(color, 255)), static_cast<qreal>(width));
    // With a dash or gap of 0 the pen stays the solid line it was constructed as.
    SetPenDashPattern(pen, static_cast<float>(dash), static_cast<float>(gap));
    return pen;
}

QPen& SetPenDashPattern(QPen& pen, float dash, float gap)
{
    if (dash > 0 && gap > 0)
        pen.setDashPattern({dash, gap});
    return pen;
}

QRectF& TRectToRectF(const rtl::TRect& rect, QRectF& out)
{
    out = QRectF(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    return out;
}

bool PointInRectF(const QRectF& rect, const QPoint& point)
{
    // Each edge is truncated by itself, so the pixel width follows the position: x 1.6 with width
    // 2.6 gives left 1 and right 4 (from 4.2), and the columns 1 to 3 are inside.
    const int left = static_cast<int>(rect.x());
    const int top = static_cast<int>(rect.y());
    const int right = static_cast<int>(rect.x() + rect.width());
    const int bottom = static_cast<int>(rect.y() + rect.height());
    return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
}

QRectF& MenuCheckRect(const QRectF& source, QRectF& out)
{
    const QStyle* style = QApplication::style();
    const int cx = style->pixelMetric(QStyle::PM_IndicatorWidth);
    const int cy = style->pixelMetric(QStyle::PM_IndicatorHeight);
    // A source smaller than the indicator gives a negative offset and the box hangs over evenly:
    // width 10 with an indicator of 16 starts 3 to the left.
    out = QRectF(source.x() + (source.width() - cx) / 2, source.y() + (source.height() - cy) / 2, cx, cy);
    return out;
}

void PathAddArc(QPainterPath& path, const QRectF& box, qreal start, qreal sweep)
{
    // On an empty path arcTo would first draw a line from the origin, so the path moves to the
    // arc's start. Otherwise arcTo itself draws the line from the current end to that start.
    if (path.isEmpty())
        path.arcMoveTo(box, -start);
    // Qt counts angles counter-clockwise and callers clockwise, hence both signs flip: start 180
    // with sweep 90 runs from the middle of the box's left side to the middle of its top.
    path.arcTo(box, -start, -sweep);
}

void PathAddLine(QPainterPath& path, const QPointF& from, const QPointF& to)
{
    if (path.isEmpty())
        path.moveTo(from);
    else
        path.lineTo(from);
    path.lineTo(to);
}

void BuildRoundRectPath(QPainterPath& path, const QRectF& rect, int radius)
{
    // The value becomes the full width and height of each corner's ellipse: 8 gives corners that
    // curve over 4 pixels.
    RoundRectPath(path, rect, radius, radius);
}

void RoundRectPath(QPainterPath& path, const QRectF& rect, int w, int h)
{
    if (w < 1 || h < 1)
        return;
    // A rectangle 100 x 50 at the origin gives edges 1, 1, 99 and 49. With w and h of 10 the first
    // arc then runs from (1, 6) to (6, 1), and the second has its box at x 89.
    const int left = static_cast<int>(rect.x() + 1);
    const int top = static_cast<int>(rect.y() + 1);
    const int right = static_cast<int>(rect.x() + rect.width() - 1);
    const int bottom = static_cast<int>(rect.y() + rect.height() - 1);
    // Starting afresh drops what the caller's path held; the first arc would otherwise be joined
    // to it by a line.
    path = QPainterPath();
    PathAddArc(path, QRectF(left, top, w, h), 180, 90);
    PathAddArc(path, QRectF(right - w, top, w, h), 270, 90);
    PathAddArc(path, QRectF(right - w, bottom - h, w, h), 0, 90);
    PathAddArc(path, QRectF(left, bottom - h, w, h), 90, 90);
    path.closeSubpath();
}

namespace {

struct Edges {
    int left, top, right, bottom;
};

// Whole-pixel edges for the outlines with two rounded corners, without the inset of one pixel that
// RoundRectPath makes.
Edges TruncatedEdges(const QRectF& rect)
{
    return {static_cast<int>(rect.x()), static_cast<int>(rect.y()), static_cast<int>(rect.x() + rect.width()),
            static_cast<int>(rect.y() + rect.height())};
}

} // namespace

void RoundRectPathBottom(QPainterPath& path, const QRectF& rect, int a)
{
    if (a <= 0)
        return;
    const auto [left, top, right, bottom] = TruncatedEdges(rect);
    path = QPainterPath();
    PathAddLine(path, QPointF(left, top), QPointF(right, top));
    PathAddLine(path, QPointF(right, top), QPointF(right, bottom - a));
    PathAddArc(path, QRectF(right - a, bottom - a, a, a), 0, 90);
    PathAddLine(path, QPointF(right - a, bottom), QPointF(left + a, bottom));
    PathAddArc(path, QRectF(left, bottom - a, a, a), 90, 90);
    PathAddLine(path, QPointF(left, bottom), QPointF(left, top));
    path.closeSubpath();
}

void RoundRectPathRight(QPainterPath& path, const QRectF& rect, int a)
{
    if (a <= 0)
        return;
    const auto [left, top, right, bottom] = TruncatedEdges(rect);
    path = QPainterPath();
    PathAddLine(path, QPointF(left, top), QPointF(right - a, top));
    // The box is `a` wide, so the arc begins at right - a / 2; the stretch from right - a, where
    // the top edge ended, is filled by the arc's joining line.
    PathAddArc(path, QRectF(right - a, top, a, a), 270, 90);
    PathAddLine(path, QPointF(right, top + a), QPointF(right, bottom - a));
    PathAddArc(path, QRectF(right - a, bottom - a, a, a), 0, 90);
    PathAddLine(path, QPointF(right - a, bottom), QPointF(left, bottom));
    PathAddLine(path, QPointF(left, bottom), QPointF(left, top));
    path.closeSubpath();
}

void RoundRectPathTop(QPainterPath& path, const QRectF& rect, int a)
{
    if (a <= 0)
        return;
    const auto [left, top, right, bottom] = TruncatedEdges(rect);
    path = QPainterPath();
    PathAddArc(path, QRectF(left, top, a, a), 180, 90);
    PathAddLine(path, QPointF(left + a, top), QPointF(right - a, top));
    PathAddArc(path, QRectF(right - a, top, a, a), 270, 90);
    PathAddLine(path, QPointF(right, top + a), QPointF(right, bottom));
    PathAddLine(path, QPointF(right, bottom), QPointF(left, bottom));
    PathAddLine(path, QPointF(left, bottom - a), QPointF(left, top + a));
    // Joins the left edge, which ended at top + a, to the start of the first arc at top + a / 2.
    path.closeSubpath();
}

void RoundRectPathClipped(QPainterPath& path, QRect& rect, int radius)
{
    const int r = std::min({radius, rect.width(), rect.height()});
    QRectF box(rect.x(), rect.y(), r, r);
    path = QPainterPath();
    PathAddArc(path, box, 180, 90);
    // Only the first corner is drawn with the 20 box; the other three use 21.
    if (r == 20) {
        box.setSize(box.size() + QSizeF(1, 1));
        rect.setSize(rect.size() - QSize(1, 1));
    }
    // The box ends on the last pixel column either way: width 100 gives 89 + 10 = 99 for r 10, and
    // 78 + 21 = 99 for r 20, where the width is already down to 99.
    const int across = rect.width() - r - 1;
    box.translate(across, 0);
    PathAddArc(path, box, 270, 90);
    box.translate(0, rect.height() - r - 1);
    PathAddArc(path, box, 0, 90);
    box.translate(-across, 0);
    PathAddArc(path, box, 90, 90);
    path.closeSubpath();
}
