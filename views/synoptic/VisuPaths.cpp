#include "views/synoptic/VisuPaths.h"

#include <array>
#include <cmath>
#include <map>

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

QPainterPath MakeRoundedPath(const TEdges& e)
{
    QPainterPath path = RoundedTop(e);
    path.lineTo(e.right, e.bottom - Corner);
    ArcTo(path, e.right - Corner, e.bottom - Corner, 0, 90);
    path.lineTo(e.x + Corner, e.bottom);
    ArcTo(path, e.x, e.bottom - Corner, 90, 90);
    path.lineTo(e.x, e.y + Corner);
    path.closeSubpath();
    return path;
}

// The outlines made before, by their edges: a picture repaints its many controls of a few sizes,
// and every arc costs its curve segments each time.
class RoundedPaths {
public:
    const QPainterPath& Get(const TEdges& e)
    {
        const std::array<double, 4> key{e.x, e.y, e.right, e.bottom};
        if (const auto found = paths.find(key); found != paths.end())
            return found->second;
        if (paths.size() >= Capacity)
            paths.clear();
        return paths.emplace(key, MakeRoundedPath(e)).first->second;
    }

private:
    static constexpr std::size_t Capacity = 1024;
    std::map<std::array<double, 4>, QPainterPath> paths;
};

} // namespace

QPainterPath CreateRoundedPath(const QRectF& r)
{
    // Printing may draw on another thread: each keeps its own outlines.
    thread_local RoundedPaths made;
    return made.Get(WholeEdges(r));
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
