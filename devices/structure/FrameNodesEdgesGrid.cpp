/*
 * Gives nodes their grid cells and keeps three things in step: Column and Row in the nodes, the
 * cell index FGrid, and the maxima FMaxColumn and FMaxRow. The outermost GridOperation brings the
 * index up to date, and nested ones rely on it. Single placements serve the searches for a free
 * cell in a box, beside a node, up a parent chain and across a chain of nodes. Inserting a column
 * or row moves nodes, so numbers held in local variables have to be corrected after it.
 */
#include "devices/structure/FrameNodesEdges.h"

#include "devices/structure/NodeHolders.h"

#include <algorithm>
#include <array>
#include <unordered_set>

// Nested operations return here, so the index is not refreshed again until the outermost one has
// ended. Code that writes Column or Row directly has to follow up with ShiftColumns, ShiftRows or
// Rebuild before it asks the index again.
TFrameNodesEdges::GridOperation::GridOperation(TFrameNodesEdges& frame) : frame(frame)
{
    if (frame.FGridDepth++ > 0)
        return;
    const std::vector<TGraphNode*>* list = &frame.LayoutNodes();
    if (list != frame.FGridList) {
        frame.FGridList = list;
        frame.FGrid.Attach(list);
    } else {
        frame.FGrid.Sync();
    }
}

TFrameNodesEdges::GridOperation::~GridOperation()
{
    --frame.FGridDepth;
}

void TFrameNodesEdges::SetCell(TGraphNode* node, std::int32_t column, std::int32_t row)
{
    node->Column = column;
    node->Row = row;
    FGrid.Moved(node);
}

void TFrameNodesEdges::RaiseMaxima(std::int32_t column, std::int32_t row)
{
    FMaxColumn = std::max(FMaxColumn, column);
    FMaxRow = std::max(FMaxRow, row);
}

std::int32_t TFrameNodesEdges::FirstFreeRow(std::int32_t column, std::int32_t row)
{
    while (FGrid.Used(column, row))
        ++row;
    return row;
}

bool TFrameNodesEdges::IsCellUsed(std::int32_t column, std::int32_t row)
{
    GridOperation operation(*this);
    return FGrid.Used(column, row);
}

// Moves down from the asked row until a cell is free, and raises the maxima by the row found, not
// the one asked for. TryPlace, in contrast, takes exactly the asked cell or changes nothing.
void TFrameNodesEdges::PlaceInColumn(TGraphNode* node, std::int32_t column, std::int32_t rule, std::int32_t row)
{
    if (!node)
        return;
    GridOperation operation(*this);
    row = FirstFreeRow(column, row);
    RaiseMaxima(column, row);
    SetCell(node, column, row);
    node->PlaceRule = rule;
}

bool TFrameNodesEdges::TryPlace(TGraphNode* node, std::int32_t column, std::int32_t rule, std::int32_t row)
{
    if (!node)
        return false;
    GridOperation operation(*this);
    if (FGrid.Used(column, row))
        return false;
    RaiseMaxima(column, row);
    SetCell(node, column, row);
    node->PlaceRule = rule;
    return true;
}

// Opens an empty column to the right of the given one, so -1 opens a new column 0. Nodes marked -1
// or -2 are not above -1 and keep their mark.
void TFrameNodesEdges::InsertColumn(std::int32_t column)
{
    GridOperation operation(*this);
    for (TGraphNode* node : LayoutNodes())
        if (node && node->Column > column)
            ++node->Column;
    ++FMaxColumn;
    FGrid.ShiftColumns(column);
}

void TFrameNodesEdges::InsertRow(std::int32_t row)
{
    GridOperation operation(*this);
    for (TGraphNode* node : LayoutNodes())
        if (node && node->Row > row)
            ++node->Row;
    ++FMaxRow;
    FGrid.ShiftRows(row);
}

// Searches from the middle of the box outward. A span above 1 first loses its border: columns 0 to
// 6 and rows 0 to 4 become 1 to 5 and 1 to 3, which puts the middle at column 3, row 2 and makes
// the radius 2.
bool TFrameNodesEdges::PlaceInBox(TGraphNode* node, std::int32_t c1, std::int32_t r2, std::int32_t c2,
                                  std::int32_t r1)
{
    GridOperation operation(*this);
    if (c2 - c1 > 1) {
        ++c1;
        --c2;
    }
    if (r2 - r1 > 1) {
        ++r1;
        --r2;
    }
    if (c1 == -1 && c2 == -1) {
        InsertColumn(-1);
        c1 = c2 = 0;
    }
    const std::int32_t mc = (c1 + c2) / 2;
    const std::int32_t mr = (r1 + r2) / 2;
    const std::int32_t radius = std::max((c2 - c1) / 2, (r2 - r1) / 2);
    if (radius < 0)
        return false;
    auto inBox = [&](std::int32_t j, std::int32_t k) { return j >= c1 && j <= c2 && k >= r1 && k <= r2; };
    for (std::int32_t i = 0; i <= radius; ++i)
        for (std::int32_t j = mc - i; j <= mc + 1; ++j) {
            if (j < c1 || j > c2)
                continue;
            // Cells of the smaller rings were tried and found taken already; nothing freed them.
            const bool wholeColumn = i == 0 || j == mc - i;
            // Columns inside the ring need only its top and bottom row: with mr 4 and i 2, k jumps
            // from 2 straight to 6.
            for (std::int32_t k = std::max(mr - i, r1); k <= std::min(mr + i, r2);
                 k = wholeColumn || k == mr + i ? k + 1 : mr + i)
                if (inBox(j, k) && TryPlace(node, j, 7, k))
                    return true;
        }
    return false;
}

namespace {

using Offsets = std::array<std::array<std::int32_t, 2>, 8>;

// Each entry is a step in columns and rows, in order of preference; row + 1 is the row below.
// Column 0 is tested before row 0, so the corner cell uses firstColumn.
const Offsets& BesideOffsets(std::int32_t column, std::int32_t row, std::int32_t maxColumn)
{
    static const Offsets firstColumn{{{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
    static const Offsets topRightmost{{{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
    static const Offsets top{{{-1, 0}, {1, 0}, {0, -1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
    static const Offsets rightmost{{{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
    static const Offsets inner{{{0, 1}, {1, 0}, {1, 1}, {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}, {1, -1}}};
    if (column == 0)
        return firstColumn;
    if (row == 0)
        return column == maxColumn ? topRightmost : top;
    return column == maxColumn ? rightmost : inner;
}

} // namespace

bool TFrameNodesEdges::ConnectionCrossesEdge(std::int32_t c, std::int32_t r, std::int32_t dc, std::int32_t dr) const
{
    const std::int32_t target = c + dc;
    for (const TGraphEdge* edge : LayoutEdges()) {
        const TGraphNode* f = edge->From;
        const TGraphNode* t = edge->To;
        if (!f->IsPlaced() || !t->IsPlaced())
            continue;
        // On a shared row the spans must overlap by more than a common end: a step from 2 to 3
        // does not meet an edge from 3 to 5 here.
        if (dr == 0 && f->Row == r && t->Row == r && std::min(c, target) < std::max(f->Column, t->Column) &&
            std::max(c, target) > std::min(f->Column, t->Column))
            return true;
        // n / d is the share of the edge, counted from its From end, at which the line through c,
        // r along dc, dr meets it; d is 0 when the two are parallel. For cell 2, 2 with step 1, 0
        // and an edge in column 3 from row 1 to row 3, d is 2 and n is 1: met halfway, so the
        // answer is true.
        const std::int64_t d = std::int64_t{t->Row - f->Row} * dc - std::int64_t{t->Column - f->Column} * dr;
        if (d == 0)
            continue;
        const std::int64_t n = std::int64_t{r - f->Row} * dc + std::int64_t{f->Column - c} * dr;
        if (n > 0 && n < d)
            return true;
    }
    return false;
}

void TFrameNodesEdges::PlaceBeside(TGraphNode* node, std::int32_t c, std::int32_t r)
{
    if (!FOptAvoidOverlap || !node)
        return;
    GridOperation operation(*this);
    const Offsets& offsets = BesideOffsets(c, r, FMaxColumn);
    // Remembers the first free step as a fallback for the case that each free one crosses an edge.
    std::int32_t firstFree = -1;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        std::int32_t dc = offsets[i][0];
        std::int32_t dr = offsets[i][1];
        if (c + dc == -1) {
            InsertColumn(-1);
            ++dc;
        }
        if (r + dr == -1) {
            InsertRow(-1);
            ++dr;
        }
        if (FGrid.Used(c + dc, r + dr))
            continue;
        if (firstFree < 0)
            firstFree = static_cast<std::int32_t>(i);
        if (!ConnectionCrossesEdge(c, r, dc, dr)) {
            PlaceInColumn(node, c + dc, 8, r + dr);
            return;
        }
    }
    if (firstFree >= 0) {
        const auto& offset = offsets[static_cast<std::size_t>(firstFree)];
        if (TryPlace(node, c + offset[0], 8, r + offset[1]))
            return;
    }
    PlaceSubtree(node, c + 1, false, r + 1);
}

// Follows the holders from node up to the root and places the unplaced ones, the root last. It
// does nothing once the root has a place. The walk starts left of and above node; PlaceRule 2
// starts it to the right, PlaceRule 4 below.
void TFrameNodesEdges::PlaceParentChain(TGraphNode* node)
{
    const std::vector<TGraphNode*>& list = LayoutNodes();
    if (!FOptParentChain || !node || list.empty() || !list.front() || list.front()->IsPlaced())
        return;
    GridOperation operation(*this);
    TGraphNode* root = list.front();
    std::int32_t dc = -1;
    std::int32_t dr = -1;
    if (node->PlaceRule == 2)
        dc = 1;
    else if (node->PlaceRule == 4)
        dr = 1;
    std::int32_t col = node->Column + dc;
    std::int32_t row = node->Row + dr;
    const TNodeHolders holders = FindNodeHolders(list);
    TGraphNode* cur = HolderOtherThan(holders, node, 0);
    if (cur && cur->IsPlaced())
        cur = HolderOtherThan(holders, node, 1);
    // After a placement in row 0 the next row is -1. A new row 0 is opened then, and what was
    // placed before moves down by one; a column of -1 is treated the same way.
    auto openFirstCells = [&] {
        if (row == -1) {
            InsertRow(-1);
            row = 0;
        }
        if (col == -1) {
            InsertColumn(-1);
            col = 0;
        }
    };
    // The step limit ends the walk when holders form a ring. A holder that has a place already
    // only hands on its column.
    for (std::size_t steps = 0; steps < list.size() && cur && cur != root; ++steps) {
        if (cur->IsPlaced()) {
            col = cur->Column;
        } else {
            openFirstCells();
            PlaceInColumn(cur, col, 5, row);
            --row;
        }
        cur = HolderOtherThan(holders, cur, 0);
    }
    if (cur == root) {
        openFirstCells();
        PlaceInColumn(root, col, 5, row);
    }
}

// Looks for the longest chain that begins at start or a later entry, and places its first and last
// node only; those between stay in the list. Without a placed neighbour of the chain's first node
// it returns false and changes nothing. On true the two entries are null, so the other entries
// keep their indexes.
bool TFrameNodesEdges::PlaceAcross(std::vector<TGraphNode*>& list, TGraphNode* start)
{
    const auto startAt = std::find(list.begin(), list.end(), start);
    if (!start || startAt == list.end())
        return false;
    GridOperation operation(*this);
    struct Chain {
        TGraphNode* start = nullptr;
        TGraphNode* tail = nullptr;
        TGraphNode* anchor = nullptr;
        std::int32_t count = 0;
    } best;
    for (auto it = startAt; it != list.end(); ++it) {
        TGraphNode* n = *it;
        if (!n)
            continue;
        Chain chain{n, n, nullptr, 0};
        std::unordered_set<const TGraphNode*> visited{n};
        const TGraphNode* from = nullptr;
        TGraphNode* p = n;
        while (!chain.anchor) {
            TGraphNode* next = nullptr;
            for (const TGraphEdge* edge : p->Edges) {
                TGraphNode* o = edge->OtherEnd(p);
                if (!o->HasSingleEdge() && o != from) {
                    next = o;
                    break;
                }
            }
            // A chain that comes back on itself ends there, as one without a further edge.
            if (!next || (!next->IsPlaced() && visited.count(next))) {
                chain.anchor = chain.tail;
                break;
            }
            if (next->IsPlaced()) {
                chain.anchor = next;
                break;
            }
            ++chain.count;
            chain.tail = next;
            visited.insert(next);
            from = p;
            p = next;
        }
        // Strictly greater, so the earlier entry wins a tie, and a chain without a further
        // unplaced node never gets in.
        if (chain.count > best.count)
            best = chain;
    }
    if (best.count < 1)
        return false;
    TGraphNode* r = nullptr;
    for (const TGraphEdge* edge : best.start->Edges)
        if (TGraphNode* o = edge->OtherEnd(best.start); o->IsPlaced()) {
            r = o;
            break;
        }
    if (!r)
        return false;
    std::int32_t firstColumn = std::min(best.anchor->Column, r->Column);
    std::int32_t lastColumn = std::max(best.anchor->Column, r->Column);
    const std::int32_t r1 = std::min(best.anchor->Row, r->Row);
    const std::int32_t r2 = std::max(best.anchor->Row, r->Row);
    // Makes room so that lo is not -1. With the anchor in column 0 and r in column 2, the insert
    // moves them to 1 and 3, the two variables follow, and lo is 0. Rows are not touched, so r1
    // and r2 stay valid.
    if (firstColumn == 0) {
        InsertColumn(-1);
        ++firstColumn;
        ++lastColumn;
    }
    const std::int32_t lo = firstColumn - 1;
    if (TryPlace(best.start, lo, 0, r2)) {
        bool placed = false;
        for (std::int32_t k = 1; k <= 5 && !placed; ++k)
            placed = TryPlace(best.tail, lo, 0, r2 + k);
        if (!placed)
            PlaceInBox(best.tail, lo, r2, lastColumn, r1);
    } else {
        PlaceInBox(best.start, lo, r2, lastColumn, r1);
        PlaceInBox(best.tail, lo, r2, lastColumn, r1);
    }
    for (TGraphNode* taken : {best.start, best.tail})
        if (auto at = std::find(list.begin(), list.end(), taken); at != list.end())
            TGraphNodes::Put(list, static_cast<std::int32_t>(at - list.begin()), nullptr);
    return true;
}

// Widths 60, 0, 80 become 60, 80, 80 with FMaxColumn down from 2 to 1. The list keeps its length;
// the resize calls in InsertGapColumns and ComputePixelPositions cut off the leftover entry. The
// nodes' columns are written directly, which is why the index is rebuilt at the end.
void TFrameNodesEdges::RemoveEmptyColumns(std::vector<std::uint16_t>& widths)
{
    if (FMaxColumn < 0 || widths.size() < static_cast<std::size_t>(FMaxColumn) + 1)
        return;
    GridOperation operation(*this);
    std::int32_t j = FMaxColumn;
    while (j > 0) {
        if (widths[static_cast<std::size_t>(j - 1)] != 0) {
            --j;
            continue;
        }
        for (TGraphNode* node : LayoutNodes())
            if (node && node->Column >= j)
                --node->Column;
        for (std::int32_t k = j - 1; k < FMaxColumn; ++k)
            widths[static_cast<std::size_t>(k)] = widths[static_cast<std::size_t>(k) + 1];
        --FMaxColumn;
        j -= 2;
    }
    FGrid.Rebuild();
}

void TFrameNodesEdges::RemoveEmptyRows()
{
    GridOperation operation(*this);
    std::vector<std::int32_t> perRow(static_cast<std::size_t>(std::max(FMaxRow + 1, 0)), 0);
    for (const TGraphNode* node : LayoutNodes())
        if (node && node->Row >= 0 && node->Row <= FMaxRow)
            ++perRow[static_cast<std::size_t>(node->Row)];
    // Goes from the bottom up, so the counts taken above stay right for the rows still to be
    // tested. Counts 1, 0, 0, 2 move the nodes of row 3 to row 2 and then to row 1, and FMaxRow
    // ends at 1.
    for (std::int32_t i = FMaxRow; i >= 1; --i) {
        if (perRow[static_cast<std::size_t>(i - 1)] != 0)
            continue;
        for (TGraphNode* node : LayoutNodes())
            if (node && node->Row >= i)
                --node->Row;
        --FMaxRow;
    }
    FGrid.Rebuild();
}
