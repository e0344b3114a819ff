// Where the drawing's lines run: straight from box to box, or bent round the boxes of other
// groups that a straight line would run through; kept until a box or a line changes.
#include "devices/structure/FrameNodesEdges.h"

#include <QLineF>
#include <algorithm>
#include <functional>
#include <span>

namespace {

// A line led round a box passes its corner this far out.
constexpr std::int32_t BendClearance = 6;
// A line through more boxes than this is drawn straight over them: a way round would be a maze.
constexpr std::size_t MostBoxesToPass = 3;

// A box as a line sees it: its own two boxes it may touch on their outline, any other not even
// that, for a line along an outline is lost in it.
struct Obstacle {
    const TGraphNode* Node;
    QRect Box;
    QRectF Outline;
    QRectF Around;
};

// The boxes by their left edges, so that a line looks only at those across its own width.
struct ObstacleSet {
    std::vector<Obstacle> Items;
    double Widest = 0;
};

ObstacleSet Obstacles(const std::vector<TGraphNode*>& nodes)
{
    ObstacleSet set;
    set.Items.reserve(nodes.size());
    for (const TGraphNode* n : nodes) {
        const QRect box = TFrameNodesEdges::NodeBox(*n);
        const QRectF outline(QPointF(box.topLeft()), QPointF(box.bottomRight()));
        set.Items.push_back({n, box, outline, outline.adjusted(-1, -1, 1, 1)});
        set.Widest = std::max(set.Widest, set.Items.back().Around.width());
    }
    std::sort(set.Items.begin(), set.Items.end(),
              [](const Obstacle& a, const Obstacle& b) { return a.Around.left() < b.Around.left(); });
    return set;
}

// The boxes that may reach into the band from x = left to x = right.
std::span<const Obstacle> InBand(const ObstacleSet& set, double left, double right)
{
    auto byLeft = [](const Obstacle& o, double x) { return o.Around.left() < x; };
    const auto first = std::lower_bound(set.Items.begin(), set.Items.end(), left - set.Widest, byLeft);
    const auto last = std::lower_bound(first, set.Items.end(), right, byLeft);
    return {first, last};
}

// Whether any part of the segment from a to b lies inside the area, its edge excluded: the
// segment clipped to the area as a range of its parameter (Liang-Barsky).
bool RunsThrough(const QPointF& a, const QPointF& b, const QRectF& area)
{
    if (std::max(a.x(), b.x()) <= area.left() || std::min(a.x(), b.x()) >= area.right() ||
        std::max(a.y(), b.y()) <= area.top() || std::min(a.y(), b.y()) >= area.bottom())
        return false;
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(), area.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t1 - t0 > 1e-9;
}

double RouteLength(const QPolygon& route)
{
    double length = 0;
    for (qsizetype i = 1; i < route.size(); ++i)
        length += QLineF(route[i - 1], route[i]).length();
    return length;
}

QPolygon RouteAmong(const TGraphEdge& e, const ObstacleSet& obstacles)
{
    const QLine line = TFrameNodesEdges::EdgeLine(e);
    const QPoint p1 = line.p1();
    const QPoint p2 = line.p2();
    const QPolygon straight({p1, p2});
    if (e.From == e.To)
        return straight;
    auto own = [&](const Obstacle& o) { return o.Node == e.From || o.Node == e.To; };
    auto clear = [&](const QPoint& a, const QPoint& b) {
        const std::span<const Obstacle> band = InBand(obstacles, std::min(a.x(), b.x()), std::max(a.x(), b.x()));
        return std::none_of(band.begin(), band.end(), [&](const Obstacle& o) {
            return RunsThrough(a, b, own(o) ? o.Outline : o.Around);
        });
    };
    std::vector<QPoint> bends;
    std::size_t inTheWay = 0;
    for (const Obstacle& o : InBand(obstacles, std::min(p1.x(), p2.x()), std::max(p1.x(), p2.x())))
        if (!own(o) && RunsThrough(p1, p2, o.Around)) {
            const QRect around = o.Box.adjusted(-BendClearance, -BendClearance, BendClearance, BendClearance);
            bends.insert(bends.end(), {around.topLeft(), around.topRight(), around.bottomLeft(), around.bottomRight()});
            ++inTheWay;
        }
    if (inTheWay == 0 || inTheWay > MostBoxesToPass)
        return straight;
    // The shortest way round with one bend, else with two, tried shortest first; a line no bend
    // clears keeps its straight course and is drawn over the boxes it crosses.
    std::vector<std::pair<double, QPolygon>> ways;
    for (const QPoint& bend : bends)
        ways.emplace_back(RouteLength(QPolygon({p1, bend, p2})), QPolygon({p1, bend, p2}));
    std::vector<QPoint> fromStart;
    std::vector<QPoint> toEnd;
    std::sort(ways.begin(), ways.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [length, route] : ways) {
        const bool first = clear(p1, route[1]);
        const bool last = clear(route[1], p2);
        if (first && last)
            return route;
        if (first)
            fromStart.push_back(route[1]);
        if (last)
            toEnd.push_back(route[1]);
    }
    ways.clear();
    for (const QPoint& a : fromStart)
        for (const QPoint& b : toEnd)
            ways.emplace_back(RouteLength(QPolygon({p1, a, b, p2})), QPolygon({p1, a, b, p2}));
    std::sort(ways.begin(), ways.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [length, route] : ways)
        if (clear(route[1], route[2]))
            return route;
    return straight;
}

} // namespace

QPolygon TFrameNodesEdges::EdgeRoute(const TGraphEdge& edge) const
{
    return RouteAmong(edge, Obstacles(LayoutNodes()));
}

const std::vector<QPolygon>& TFrameNodesEdges::EdgeRoutes() const
{
    const std::size_t key = GeometryKey();
    if (!FRoutesValid || key != FRoutesKey) {
        const ObstacleSet obstacles = Obstacles(LayoutNodes());
        FRoutes.clear();
        for (const TGraphEdge* e : LayoutEdges())
            FRoutes.push_back(RouteAmong(*e, obstacles));
        FRoutesKey = key;
        FRoutesValid = true;
    }
    return FRoutes;
}

void TFrameNodesEdges::MoveEdgeRoutes(std::int32_t dx, std::int32_t dy)
{
    if (!FRoutesValid)
        return;
    for (QPolygon& route : FRoutes)
        route.translate(dx, dy);
    FRoutesKey = GeometryKey();
}

std::size_t TFrameNodesEdges::GeometryKey() const
{
    std::size_t key = 0;
    auto mix = [&key](std::size_t value) { key ^= value + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2); };
    for (const TGraphNode* n : LayoutNodes()) {
        mix(std::hash<const void*>{}(n));
        for (std::int32_t value : {n->X, n->Y, n->Width})
            mix(static_cast<std::size_t>(static_cast<std::uint32_t>(value)));
    }
    for (const TGraphEdge* e : LayoutEdges()) {
        mix(std::hash<const void*>{}(e->From));
        mix(std::hash<const void*>{}(e->To));
        for (std::int32_t value : {e->FromSide, e->ToSide})
            mix(static_cast<std::size_t>(static_cast<std::uint32_t>(value)));
    }
    mix(LayoutNodes().size());
    mix(LayoutEdges().size());
    return key;
}
