/*
 * Gives nodes their grid cells relative to nodes picked by the caller: to the right of a node, in
 * a column facing a hub, between neighbours already placed, or as a subtree running down and to
 * the right. The methods share FGrid and the Column and Row kept in the nodes, and they pass over
 * placed nodes when looking for the next one, so whichever rule reaches a node first decides its
 * cell. Placing around a hub ends by filling the next column with nodes whose neighbours all lie
 * in the ring, which needs the rows of the ring to be settled.
 */
#include "devices/structure/FrameNodesEdges.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Goes into XOffset of a ring member once it has a third companion, counting its leaves and its
// ring neighbours together.
constexpr std::int32_t RingIndent = 30;

// Pairs of nodes joined by an edge, in either direction.
class TAdjacency {
public:
    // Stores both orders of each pair so that Joined needs a single lookup. It is a snapshot:
    // edges added after construction are not seen.
    explicit TAdjacency(const std::vector<TGraphEdge*>& edges)
    {
        for (const TGraphEdge* edge : edges) {
            pairs.insert({edge->From, edge->To});
            pairs.insert({edge->To, edge->From});
        }
    }
    bool Joined(const TGraphNode* a, const TGraphNode* b) const { return pairs.count({a, b}) > 0; }

private:
    struct PairHash {
        // Multiplying the first hash by 31 makes the result depend on the order, so (a, b) and (b,
        // a), which are both stored, do not collide as a matter of course.
        std::size_t operator()(const std::pair<const TGraphNode*, const TGraphNode*>& p) const
        {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    std::unordered_set<std::pair<const TGraphNode*, const TGraphNode*>, PairHash> pairs;
};

} // namespace

// Searches from the back, so the edge added last wins when several join the same two nodes; null
// means that none does.
TGraphEdge* TFrameNodesEdges::FindEdge(const std::vector<TGraphEdge*>& edges, const TGraphNode* a,
                                       const TGraphNode* b)
{
    for (auto it = edges.rbegin(); it != edges.rend(); ++it)
        if ((*it)->Joins(a, b))
            return *it;
    return nullptr;
}

// Cells left of column 0 or above row 0 do not count as free, while the right and lower sides have
// no limit. The corner cell (0, 0) can therefore reach 2 at most, an inner cell 4.
std::int32_t TFrameNodesEdges::CountFreeNeighbourCells(std::int32_t c, std::int32_t r)
{
    GridOperation operation(*this);
    std::int32_t free = 0;
    if (c > 0 && !FGrid.Used(c - 1, r))
        ++free;
    if (r > 0 && !FGrid.Used(c, r - 1))
        ++free;
    if (!FGrid.Used(c + 1, r))
        ++free;
    if (!FGrid.Used(c, r + 1))
        ++free;
    return free;
}

void TFrameNodesEdges::PlaceNeighboursRight(TGraphNode* node)
{
    if (!node || !FOptPlaceRest || node->Edges.empty())
        return;
    GridOperation operation(*this);
    // Placing a leaf may open a first row or column and move the node; its neighbours still
    // go right of it, from its row on.
    std::int32_t below = 0;
    const std::unordered_set<const TGraphNode*> neighbours(node->Children.begin(), node->Children.end());
    // The loop walks a copy, so it does not depend on node->Edges staying unchanged during the
    // placements.
    const std::vector<TGraphEdge*> edges = node->Edges;
    for (const TGraphEdge* edge : edges) {
        TGraphNode* other = edge->OtherEnd(node);
        if (other->IsPlaced())
            continue;
        if (other->HasSingleEdge()) {
            PlaceBeside(other, node->Column, node->Row);
            continue;
        }
        // Only neighbours with more than one edge advance the row: with the node at row 2 they ask
        // for rows 2, 3, 4, however many leaves come between them. Column and Row are read afresh
        // each time because the node may have moved. Afterwards one child shared with this
        // neighbour may take the cell below it.
        PlaceInColumn(other, node->Column + 1, 6, node->Row + below++);
        for (TGraphNode* m : other->Children)
            if (neighbours.count(m) && !m->IsPlaced() && TryPlace(m, other->Column, 0, other->Row + 1))
                break;
    }
}

// Returns the hub's neighbours in the order used for placing, including those that were placed
// before. Two edges to the same neighbour list it twice; the second entry is passed over once the
// first has been placed.
std::vector<TGraphNode*> TFrameNodesEdges::PlaceAroundHub(TGraphNode* hub, std::int32_t column)
{
    std::vector<TGraphNode*> ring;
    if (!hub)
        return ring;
    GridOperation operation(*this);
    for (const TGraphEdge* edge : hub->Edges)
        ring.push_back(edge->OtherEnd(hub));
    const std::unordered_set<const TGraphNode*> inRing(ring.begin(), ring.end());
    auto linksInRing = [&](const TGraphNode* x) {
        return static_cast<std::int32_t>(std::count_if(x->Edges.begin(), x->Edges.end(),
                                                       [&](const TGraphEdge* e) { return inRing.count(e->OtherEnd(x)); }));
    };
    // The ring member most linked within the ring goes first; the others keep their order.
    std::vector<std::int32_t> degree;
    degree.reserve(ring.size());
    for (const TGraphNode* x : ring)
        degree.push_back(linksInRing(x));
    // Each round brings the first member with a higher degree than the front one to the front and
    // starts again, until none is higher. Degrees 1, 2, 3 become 2, 1, 3 and then 3, 2, 1. Both
    // lists must be rotated alike, or the degrees would belong to other members.
    for (bool moved = !ring.empty(); moved;) {
        moved = false;
        for (std::size_t i = 1; i < ring.size(); ++i)
            if (degree[i] > degree[0]) {
                std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(i),
                            ring.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                std::rotate(degree.begin(), degree.begin() + static_cast<std::ptrdiff_t>(i),
                            degree.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                moved = true;
                break;
            }
    }
    const TAdjacency adjacency(LayoutEdges());
    std::int32_t row = 0;
    for (TGraphNode* member : ring) {
        if (member->IsPlaced())
            continue;
        const std::int32_t firstRow = row;
        std::int32_t taken = 0;
        // Up to two leaves frame the member: the first above it, the second below.
        for (TGraphNode* leaf : member->Children) {
            if (!leaf->HasSingleEdge())
                continue;
            PlaceInColumn(leaf, column, 11, row);
            // The first leaf advances the row by two and the second by one: starting at 0, the
            // leaves ask for rows 0 and 2 and the next free row is 3.
            row += taken == 0 ? 2 : 1;
            if (++taken == 2)
                break;
        }
        // Pulls in the hub's other neighbours that are joined to this member, so linked ring
        // members end up close together. They are then placed and get no group of their own later.
        for (const TGraphEdge* edge : hub->Edges) {
            TGraphNode* other = edge->OtherEnd(hub);
            if (other->IsPlaced() || !adjacency.Joined(member, other))
                continue;
            PlaceInColumn(other, column, 11, row);
            if (taken == 0) {
                row += 2;
            } else {
                row += 1;
                if (taken >= 2)
                    member->XOffset = RingIndent;
            }
            ++taken;
        }
        // The member asks for the row where its group began, after its companions have theirs.
        // Without companions nothing has advanced the row yet, so it moves on by one here.
        PlaceInColumn(member, column, 11, firstRow);
        if (taken == 0)
            ++row;
    }
    // The hub faces the middle of the rows used: four members without companions leave row at 4,
    // and the hub asks for row 2.
    PlaceInColumn(hub, column - 1, 10, row / 2);
    PlaceEnclosedByRing(ring, hub, column);
    return ring;
}

// Runs inside the grid operation its caller holds open, after the ring has been placed, because it
// reads the rows of the ring members.
void TFrameNodesEdges::PlaceEnclosedByRing(const std::vector<TGraphNode*>& ring, const TGraphNode* hub,
                                           std::int32_t column)
{
    const std::unordered_set<const TGraphNode*> inRing(ring.begin(), ring.end());
    auto enclosed = [&](const TGraphNode* o) {
        return std::all_of(o->Edges.begin(), o->Edges.end(),
                           [&](const TGraphEdge* e) { return inRing.count(e->OtherEnd(o)) > 0; });
    };
    std::vector<TGraphNode*> candidates;
    for (const TGraphNode* member : ring)
        for (const TGraphEdge* edge : member->Edges) {
            TGraphNode* other = edge->OtherEnd(member);
            // A node reached from several ring members is collected once for each; the placed test
            // in the next loop drops the repeats.
            if (!other->IsPlaced() && !other->HasSingleEdge() && other != hub && enclosed(other))
                candidates.push_back(other);
        }
    const std::int32_t target = column + 1;
    for (TGraphNode* other : candidates) {
        if (other->IsPlaced())
            continue;
        std::int32_t lo = 9999;
        std::int32_t hi = -1;
        for (const TGraphEdge* edge : other->Edges) {
            lo = std::min(lo, edge->OtherEnd(other)->Row);
            hi = std::max(hi, edge->OtherEnd(other)->Row);
        }
        // Searches from the middle down to the lowest neighbour, then up to the highest, then from
        // row 0 without a limit. With neighbours at rows 2 and 5 the order is 3, 4, 5, then 3, 2,
        // then 0, 1 and so on.
        const std::int32_t mid = (lo + hi) / 2;
        std::int32_t found = -1;
        for (std::int32_t r = mid; r <= hi && found < 0; ++r)
            if (!FGrid.Used(target, r))
                found = r;
        for (std::int32_t r = mid; r >= lo && found < 0; --r)
            if (!FGrid.Used(target, r))
                found = r;
        for (std::int32_t r = 0; found < 0; ++r)
            if (!FGrid.Used(target, r))
                found = r;
        PlaceInColumn(other, target, 11, found);
    }
}

// Places each node whose neighbours are all in the list, halfway between its outermost neighbours:
// rows 1 and 4 give row 2. The list members need their rows beforehand. Nodes without edges are
// skipped, so lo and hi have real values whenever they are averaged.
void TFrameNodesEdges::PlaceEnclosed(const std::vector<TGraphNode*>& list, std::int32_t column, std::int32_t mark)
{
    GridOperation operation(*this);
    const std::unordered_set<const TGraphNode*> inList(list.begin(), list.end());
    for (TGraphNode* node : LayoutNodes()) {
        if (!node || node->IsPlaced() || node->Edges.empty())
            continue;
        std::int32_t lo = 999999999;
        std::int32_t hi = -1;
        bool enclosed = true;
        for (const TGraphEdge* edge : node->Edges) {
            const TGraphNode* other = edge->OtherEnd(node);
            if (!inList.count(other)) {
                enclosed = false;
                break;
            }
            lo = std::min(lo, other->Row);
            hi = std::max(hi, other->Row);
        }
        if (enclosed)
            PlaceInColumn(node, column, mark, (lo + hi) / 2);
    }
}

// Places the node first and its children after it, so a cycle leading back finds the node placed
// and the recursion ends.
void TFrameNodesEdges::PlaceSubtree(TGraphNode* node, std::int32_t c, bool insertColumn, std::int32_t r)
{
    if (!node)
        return;
    GridOperation operation(*this);
    std::int32_t target = c;
    if (FGrid.Used(c, r)) {
        if (insertColumn) {
            InsertColumn(c);
            target = c + 1;
        } else if (c > 1 && !FGrid.Used(c - 1, r)) {
            // Stepping left requires c above 1, so this branch never moves a node into column 0.
            target = c - 1;
        } else {
            target = c + 1;
            if (FGrid.Used(c + 1, r))
                InsertColumn(c);
        }
    }
    // A target of -1 asks for a new first column: the insertion opens it and the node takes column
    // 0. A row of -1 is treated the same way below.
    if (target < 0) {
        InsertColumn(target);
        ++target;
    }
    if (r < 0) {
        InsertRow(r);
        ++r;
    }
    PlaceInColumn(node, target, 6, r);
    std::int32_t k = 0;
    const std::vector<TGraphNode*> children = node->Children;
    for (TGraphNode* child : children) {
        if (child->IsPlaced())
            continue;
        // Leaves go beside the node, other children one row down and one column further right
        // each. For a node in column 0 the child is sent to column -1 instead, which opens a first
        // column for it.
        if (child->HasSingleEdge())
            PlaceBeside(child, node->Column, node->Row);
        else if (node->Column != 0)
            PlaceSubtree(child, target + k++, false, r + 1);
        else
            PlaceSubtree(child, -1, false, node->Row + 1);
    }
}
