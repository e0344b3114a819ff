#include "devices/structure/CrossingCounter.h"

#include "devices/structure/GraphEdge.h"
#include "devices/structure/GraphNode.h"

#include <algorithm>

namespace {

// Beyond this many moved ends a full count is cheaper than correcting for each.
constexpr std::size_t MaxMovedEnds = 16;

bool InOpenUnit(__int128 numerator, __int128 denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return numerator > 0 && numerator < denominator;
}

} // namespace

bool SegmentsCross(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t cx,
                   std::int32_t cy, std::int32_t dx, std::int32_t dy)
{
    const __int128 abx = std::int64_t{bx} - ax, aby = std::int64_t{by} - ay;
    const __int128 cdx = std::int64_t{dx} - cx, cdy = std::int64_t{dy} - cy;
    const __int128 acx = std::int64_t{cx} - ax, acy = std::int64_t{cy} - ay;
    const __int128 d = abx * cdy - aby * cdx;
    if (d == 0)
        return false;
    return InOpenUnit(acx * cdy - acy * cdx, d) && InOpenUnit(acx * aby - acy * abx, d);
}

std::int32_t TCrossingCounter::CountAll(const std::vector<TGraphEdge*>& edges)
{
    // Only segments whose extents overlap can cross: sweep them from left to right.
    struct Segment {
        std::int32_t ax, ay, bx, by;
        std::int32_t left, right, top, bottom;
    };
    std::vector<Segment> segments;
    segments.reserve(edges.size());
    for (const TGraphEdge* e : edges)
        if (e->From->IsPlaced() && e->To->IsPlaced()) {
            const TGraphNode& a = *e->From;
            const TGraphNode& b = *e->To;
            segments.push_back({a.X, a.Y, b.X, b.Y, std::min(a.X, b.X), std::max(a.X, b.X), std::min(a.Y, b.Y),
                                std::max(a.Y, b.Y)});
        }
    std::sort(segments.begin(), segments.end(), [](const Segment& p, const Segment& q) { return p.left < q.left; });
    std::int32_t count = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& e = segments[i];
        for (std::size_t j = i + 1; j < segments.size() && segments[j].left <= e.right; ++j) {
            const Segment& f = segments[j];
            if (f.top <= e.bottom && e.top <= f.bottom && SegmentsCross(e.ax, e.ay, e.bx, e.by, f.ax, f.ay, f.bx, f.by))
                ++count;
        }
    }
    return count;
}

std::int32_t TCrossingCounter::Count(const std::vector<TGraphEdge*>& edges)
{
    if (!valid || !SameEdges(edges)) {
        Reset(edges);
        return total;
    }
    std::vector<std::int32_t> moved;
    for (std::size_t e = 0; e < nodes.size(); ++e) {
        const TGraphNode* node = nodes[e];
        if (node->X != ends[e].x || node->Y != ends[e].y || node->IsPlaced() != ends[e].placed) {
            moved.push_back(static_cast<std::int32_t>(e));
            if (moved.size() > MaxMovedEnds) {
                Reset(edges);
                return total;
            }
        }
    }
    for (std::int32_t e : moved) {
        total -= Share(e);
        const TGraphNode* node = nodes[static_cast<std::size_t>(e)];
        ends[static_cast<std::size_t>(e)] = {node->X, node->Y, node->IsPlaced()};
        total += Share(e);
    }
    return total;
}

bool TCrossingCounter::SameEdges(const std::vector<TGraphEdge*>& edges) const
{
    // Ends compared too: a new structure may reuse the memory of the last one's records.
    if (edges.size() != edgeEnds.size())
        return false;
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (edges[i] != edgeList[i] || edges[i]->From != nodes[static_cast<std::size_t>(edgeEnds[i].from)] ||
            edges[i]->To != nodes[static_cast<std::size_t>(edgeEnds[i].to)])
            return false;
    return true;
}

void TCrossingCounter::Reset(const std::vector<TGraphEdge*>& edges)
{
    edgeList = edges;
    edgeEnds.clear();
    nodes.clear();
    ends.clear();
    edgesOfEnd.clear();
    endIndex.clear();
    auto indexOf = [this](const TGraphNode* node) {
        auto [it, added] = endIndex.emplace(node, static_cast<std::int32_t>(nodes.size()));
        if (added) {
            nodes.push_back(node);
            ends.push_back({node->X, node->Y, node->IsPlaced()});
            edgesOfEnd.emplace_back();
        }
        return it->second;
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Ends pair{indexOf(edges[i]->From), indexOf(edges[i]->To)};
        edgeEnds.push_back(pair);
        const auto edge = static_cast<std::int32_t>(i);
        edgesOfEnd[static_cast<std::size_t>(pair.from)].push_back(edge);
        if (pair.to != pair.from)
            edgesOfEnd[static_cast<std::size_t>(pair.to)].push_back(edge);
    }
    total = CountAll(edges);
    valid = true;
}

bool TCrossingCounter::Pair(std::size_t a, std::size_t b) const
{
    const End& pa = ends[static_cast<std::size_t>(edgeEnds[a].from)];
    const End& pb = ends[static_cast<std::size_t>(edgeEnds[a].to)];
    const End& pc = ends[static_cast<std::size_t>(edgeEnds[b].from)];
    const End& pd = ends[static_cast<std::size_t>(edgeEnds[b].to)];
    return pa.placed && pb.placed && pc.placed && pd.placed &&
           SegmentsCross(pa.x, pa.y, pb.x, pb.y, pc.x, pc.y, pd.x, pd.y);
}

std::int32_t TCrossingCounter::Share(std::int32_t e) const
{
    const std::vector<std::int32_t>& own = edgesOfEnd[static_cast<std::size_t>(e)];
    ownEdge.assign(edgeEnds.size(), false);
    for (std::int32_t a : own)
        ownEdge[static_cast<std::size_t>(a)] = true;
    std::int32_t count = 0;
    for (std::int32_t a : own)
        for (std::size_t b = 0; b < edgeEnds.size(); ++b)
            // A pair of two own edges is met from both sides; count it from the lower one only.
            if (b != static_cast<std::size_t>(a) && (!ownEdge[b] || b > static_cast<std::size_t>(a)) &&
                Pair(static_cast<std::size_t>(a), b))
                ++count;
    return count;
}
