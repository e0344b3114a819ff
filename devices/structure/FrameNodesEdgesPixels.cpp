/*
 * Finds pixel positions off the grid for one node: near an anchor, on the line between two nodes,
 * or beside a hub. The placers write each trial position into the node itself and then call
 * `CountCrossings()`, so the last write has to be the chosen position. `IsPointBlockedFor` rules
 * out spots taken by boxes or straight lines, and crossings decide between those left.
 * `PlaceBetween` hands over to `PlaceBesideHub` when one end is a hub, and goes on by itself if
 * that returns false.
 */
#include "devices/structure/FrameNodesEdges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::int32_t NearStepX = 50;
constexpr std::int32_t NearStepY = 20;
constexpr std::int32_t BelowAnchor = 15;
constexpr std::int32_t BoxReach = 15;
constexpr std::int32_t BetweenStep = 20;
constexpr std::int32_t BelowLastNeighbour = 25;
constexpr std::int32_t LinedUpBesideHub = 12;
constexpr std::int32_t LinedUpNode = 13;

// `PlaceNear` keeps the first of equally cheap directions, so this order settles ties: straight
// along y comes before sideways and diagonal.
constexpr std::array<std::array<std::int32_t, 2>, 8> NearDirections{
    {{0, 1}, {0, -1}, {1, 0}, {1, 1}, {1, -1}, {-1, 0}, {-1, -1}, {-1, 1}}};

bool Within(std::int32_t value, std::int32_t a, std::int32_t b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

} // namespace

bool TFrameNodesEdges::IsPointBlocked(std::int32_t x, std::int32_t y) const
{
    return IsPointBlockedFor(nullptr, x, y);
}

// Leaves `moving` out of the box test, as its own box would otherwise block spots close to where
// it stands. Both limits are exclusive: with a Width of 40, a point 39 to the side is blocked and
// one 40 to the side is not.
bool TFrameNodesEdges::IsPointBlockedFor(const TGraphNode* moving, std::int32_t x, std::int32_t y) const
{
    for (const TGraphNode* node : LayoutNodes())
        if (node && node != moving && std::abs(std::int64_t{node->X} - x) < node->Width &&
            std::abs(std::int64_t{node->Y} - y) < BoxReach)
            return true;
    for (const TGraphEdge* edge : LayoutEdges()) {
        const TGraphNode* a = edge->From;
        const TGraphNode* b = edge->To;
        if (!edge->Visible || !a->IsPlaced() || !b->IsPlaced())
            continue;
        // Only exactly vertical or horizontal lines block a point; a slanted line never does, even
        // if it runs through it.
        if (a->X == x && b->X == x && Within(y, a->Y, b->Y))
            return true;
        if (a->Y == y && b->Y == y && Within(x, a->X, b->X))
            return true;
    }
    return false;
}

void TFrameNodesEdges::PutAt(TGraphNode* node, std::int32_t x, std::int32_t y)
{
    node->X = x;
    node->Y = y;
}

void TFrameNodesEdges::PlaceNear(TGraphNode* node, TGraphNode* anchor)
{
    if (!FOptAvoidOverlap || !node || !anchor)
        return;
    // -2 makes `IsPlaced()` true, so edges at this node take part in the blocking test from here
    // on.
    node->Column = -2;
    const std::int32_t x0 = anchor->X;
    const std::int32_t y0 = anchor->Y;
    const std::int32_t hostHeight = FHost ? FHost->height() : 0;
    // The first direction points away from the middle of the host. With a height of 600 and an
    // anchor at y 100, 200 is less than 600, the step is -20 and the first try is y 80.
    const std::int32_t step = 2 * std::int64_t{y0} >= hostHeight ? NearStepY : -NearStepY;
    std::array<std::int32_t, 8> cost{};
    std::array<bool, 8> free{};
    bool anyFree = false;
    for (std::size_t i = 0; i < NearDirections.size(); ++i) {
        const std::int32_t x = x0 + NearDirections[i][0] * NearStepX;
        const std::int32_t y = y0 + NearDirections[i][1] * step;
        if (IsPointBlockedFor(node, x, y))
            continue;
        PutAt(node, x, y);
        cost[i] = static_cast<std::uint16_t>(CountCrossings());
        free[i] = anyFree = true;
        for (TGraphNode* other : LayoutNodes())
            if (other && other->IsPlaced() && other->X == x) {
                other->Width = node->Width;
                break;
            }
    }
    if (!anyFree) {
        // With all eight spots blocked, the node goes just below the anchor without a further
        // test.
        PutAt(node, x0, y0 + BelowAnchor);
        return;
    }
    std::size_t best = NearDirections.size();
    for (std::size_t i = 0; i < NearDirections.size(); ++i)
        if (free[i] && (best == NearDirections.size() || cost[i] < cost[best]))
            best = i;
    PutAt(node, x0 + NearDirections[best][0] * NearStepX, y0 + NearDirections[best][1] * step);
}

// `fraction` is the weight of `a`: 1 gives the position of `a`, 0 that of `b`. With 0.25 and X
// values of 100 and 200, x is 25 + 150 = 175.
void TFrameNodesEdges::PlaceBetween(TGraphNode* node, TGraphNode* a, double fraction, TGraphNode* b)
{
    if (!node || !a || !b)
        return;
    node->Column = -2;
    if (a->PlaceRule == LinedUpBesideHub || b->PlaceRule == LinedUpBesideHub) {
        TGraphNode* hub = a->PlaceRule == LinedUpBesideHub ? a : b;
        TGraphNode* other = hub == a ? b : a;
        if (other->PlaceRule != LinedUpNode && PlaceBesideHub(node, hub, other))
            return;
    }
    const auto x = static_cast<std::int32_t>(std::trunc(fraction * a->X + (1 - fraction) * b->X));
    const auto y = static_cast<std::int32_t>(std::trunc(fraction * a->Y + (1 - fraction) * b->Y));
    std::int32_t chosen = y;
    if (IsPointBlockedFor(node, x, y)) {
        // Every obstacle ends somewhere, so a free row above or below is always found.
        for (std::int64_t k = 1;; ++k) {
            const auto up = static_cast<std::int32_t>(y - BetweenStep * k);
            const auto down = static_cast<std::int32_t>(y + BetweenStep * k);
            const bool upFree = !IsPointBlockedFor(node, x, up);
            const bool downFree = !IsPointBlockedFor(node, x, down);
            if (upFree && downFree) {
                PutAt(node, x, up);
                const std::int32_t upCount = CountCrossings();
                PutAt(node, x, down);
                chosen = CountCrossings() < upCount ? down : up;
                break;
            }
            if (upFree || downFree) {
                chosen = upFree ? up : down;
                break;
            }
        }
    }
    PutAt(node, x, chosen);
}

// On false the node has not been moved. On true its X is that of the rightmost neighbour placed by
// rule `LinedUpNode`, and its Y is a gap between the hub's neighbours or a spot above or below
// them all.
bool TFrameNodesEdges::PlaceBesideHub(TGraphNode* node, TGraphNode* hub, TGraphNode* other)
{
    if (!node || !hub || !other || hub->Edges.size() < 2)
        return false;
    std::vector<TGraphNode*> ends;
    std::int32_t m = -1;
    for (const TGraphEdge* edge : hub->Edges) {
        TGraphNode* end = edge->OtherEnd(hub);
        ends.push_back(end);
        if (end->PlaceRule == LinedUpNode)
            m = std::max(m, end->X);
    }
    // Without such a neighbour `m` is still -1, which turns down any `other` at X 0 or more.
    if (m < other->X)
        return false;
    // Sorting by height makes adjacent entries border one gap; neighbours at 40 and 100 give a try
    // at 70.
    std::stable_sort(ends.begin(), ends.end(), [](const TGraphNode* p, const TGraphNode* q) { return p->Y < q->Y; });
    node->X = m;
    std::int32_t bestCount = std::numeric_limits<std::int32_t>::max();
    std::int32_t bestY = 0;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        if (ends[i]->Y == ends[i + 1]->Y)
            continue;
        node->Y = (ends[i]->Y + ends[i + 1]->Y) / 2;
        if (const std::int32_t count = CountCrossings(); count < bestCount) {
            bestCount = count;
            bestY = node->Y;
        }
    }
    node->Y = ends.front()->Y / 2;
    if (!IsPointBlockedFor(node, node->X, node->Y))
        if (const std::int32_t count = CountCrossings(); count < bestCount) {
            bestCount = count;
            bestY = node->Y;
        }
    node->Y = ends.back()->Y + BelowLastNeighbour;
    // The spot below the last neighbour wins ties. If nothing was tried before, `bestCount` is
    // still the maximum, so the initial `bestY` of 0 is never used.
    if (CountCrossings() > bestCount)
        node->Y = bestY;
    return true;
}
