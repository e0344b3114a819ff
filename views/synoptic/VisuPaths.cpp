#include "views/synoptic/VisuPaths.h"

#include <cmath>

namespace {

constexpr double Corner = 8;

struct TEdges {
    double x, y, right, bottom;
};

TEdges WholeEdges(const QRectF& r)
{
    const double x = std::trunc(r.x());
    const double y = std::trunc(r.y());
    return {x, y, x + std::trunc(r.width()), y + std::trunc(r.height())};
}

// Clockwise arcs as the drawing library of the original measures them: start and sweep in
// degrees, clockwise from the x axis.
void ArcTo(QPainterPath& path, double x, double y, double start, double sweep)
{
    path.arcTo(QRectF(x, y, Corner, Corner), -start, -sweep);
}

// The rounded upper corners with the top edge between them, from the left side's top.
QPainterPath RoundedTop(const TEdges& e)
{
    QPainterPath path;
    path.arcMoveTo(QRectF(e.x, e.y, Corner, Corner), -180);
    ArcTo(path, e.x, e.y, 180, 90);
    path.lineTo(e.right - Corner, e.y);
    ArcTo(path, e.right - Corner, e.y, 270, 90);
    return path;
}

} // namespace

QPainterPath CreateRoundedPath(const QRectF& r)
{
    const TEdges e = WholeEdges(r);
    QPainterPath path = RoundedTop(e);
    path.lineTo(e.right, e.bottom - Corner);
    ArcTo(path, e.right - Corner, e.bottom - Corner, 0, 90);
    path.lineTo(e.x + Corner, e.bottom);
    ArcTo(path, e.x, e.bottom - Corner, 90, 90);
    path.lineTo(e.x, e.y + Corner);
    path.closeSubpath();
    return path;
}

QPainterPath CreateTopRoundedPath(const QRectF& r)
{
    const TEdges e = WholeEdges(r);
    QPainterPath path = RoundedTop(e);
    path.lineTo(e.right, e.bottom);
    path.lineTo(e.x, e.bottom);
    path.lineTo(e.x, e.y);
    path.closeSubpath();
    return path;
}
