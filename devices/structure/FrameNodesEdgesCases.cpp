/*
 * Gives the nodes their first grid cells in one of five starting layouts. Without hubs each level
 * becomes a row; with one to three hubs, nodes that several others hold, the hubs take fixed
 * columns and the nodes holding them line up in a column between or beside them; the default
 * builds a ring around the node with the most edges. All of them read levels, child lists, edges
 * and parent counts, which must be filled in before. Each opens a `GridOperation` before it places
 * anything, so that the cell index matches the nodes. Nodes may stay unplaced here, for later
 * steps to seat.
 */
#include "devices/structure/FrameNodesEdges.h"

#include "client/ScadaGroupsList.h"
#include "devices/structure/NodeHolders.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

// Vertical distance in pixels between levels: level 2 starts at 2 * 80 + 3 = 163.
constexpr std::int32_t LevelPitch = 80;
constexpr std::size_t LevelBins = 10;

// The nodes per level; levels 9 and higher share the last bin.
std::array<std::int32_t, LevelBins> CountLevels(const std::vector<TGraphNode*>& list)
{
    // Nodes with a negative level are not counted. Levels 0, 1, 1 and 12 give one in bin 0, two in
    // bin 1 and one in bin 9.
    std::array<std::int32_t, LevelBins> bins{};
    for (const TGraphNode* node : list)
        if (node && node->Level >= 0)
            ++bins[std::min<std::size_t>(static_cast<std::size_t>(node->Level), LevelBins - 1)];
    return bins;
}

std::int32_t BinOf(const std::array<std::int32_t, LevelBins>& bins, std::int32_t level)
{
    return level < 0 ? 0 : bins[std::min<std::size_t>(static_cast<std::size_t>(level), LevelBins - 1)];
}

// Whether the first edge from the root to a node with children leads to a node with a child of
// the root's own group definition: the root's group then repeats further down.
TGraphNode* RepeatedGroupAbove(const TGraphNode* root)
{
    // Applies only to a root that exactly one parent holds.
    if (!root || root->ParentCount != 1)
        return nullptr;
    for (const TGraphEdge* edge : root->Edges) {
        if (edge->From != root || edge->To->Children.empty())
            continue;
        TGraphNode* to = edge->To;
        if (!root->GroupItem)
            return nullptr;
        for (const TGraphNode* child : to->Children)
            if (child->GroupItem && child->GroupItem->GroupDefID == root->GroupItem->GroupDefID)
                return to;
        // The first child that has children of its own decides; later edges are not tried, even if
        // one of them would match.
        return nullptr;
    }
    return nullptr;
}

// For quick membership tests only. The set has no useful order, so callers still walk the vector
// to keep placement repeatable.
std::unordered_set<const TGraphNode*> AsSet(const std::vector<TGraphNode*>& nodes)
{
    return {nodes.begin(), nodes.end()};
}

} // namespace

void TFrameNodesEdges::LayoutCase0(const std::vector<TGraphNode*>& list)
{
    GridOperation operation(*this);
    for (TGraphEdge* edge : LayoutEdges()) {
        edge->FromSide = 1;
        edge->ToSide = 1;
    }
    TGraphNode* root = list.empty() ? nullptr : list.front();
    bool lifted = false;
    // The two shifts move the root's side down and the repeated group's side up, each stopping at
    // the other node so that the cycle between them is not followed round.
    if (TGraphNode* to = RepeatedGroupAbove(root)) {
        ShiftLevels(+1, root, to);
        ShiftLevels(-1, to, root);
        lifted = true;
    }
    // Counted after the shifts, since the new levels decide the rows.
    const std::array<std::int32_t, LevelBins> bins = CountLevels(list);
    // The size of the fullest bin, against which the other levels are centred.
    FMaxColumn = std::max(0, *std::max_element(bins.begin(), bins.end()));
    if (lifted) {
        // Level 10 counts on its own; deeper nodes stay for the driver.
        const auto tenth = static_cast<std::int32_t>(
            std::count_if(list.begin(), list.end(), [](const TGraphNode* n) { return n && n->Level == 10; }));
        for (std::int32_t level = 0; level <= 10; ++level) {
            const std::int32_t count = level < 10 ? bins[static_cast<std::size_t>(level)] : tenth;
            // Centres the level: with 5 in the widest and 2 here, it starts at column 1. The
            // result is never negative, because nodes of level 10 are counted in the last bin as
            // well.
            std::int32_t column = (FMaxColumn - count) / 2;
            std::int32_t placed = 0;
            for (TGraphNode* node : list) {
                if (!node || node->Level != level)
                    continue;
                node->Y = LevelPitch * level + 3;
                PlaceInColumn(node, column, 1, level);
                ++column;
                if (++placed == count + 1)
                    break;
            }
        }
        return;
    }
    const TNodeHolders holders = FindNodeHolders(list);
    const TGraphNode* previous = nullptr;
    for (TGraphNode* node : list) {
        if (!node)
            continue;
        const std::int32_t level = node->Level;
        node->Y = LevelPitch * level + 3;
        std::int32_t column = 0;
        // Nodes of one level that follow each other run on to the right. The first of a run starts
        // at its holder's column, moved left if the level would not fit: holder in column 3,
        // widest level 5 and 4 nodes here give min(3, 1) = 1. Levels above 8 start at column 0, as
        // their bin may count several levels.
        if (previous && previous->Level == level)
            column = previous->Column + 1;
        else if (level > 8)
            column = 0;
        else if (const TGraphNode* parent = HolderOtherThan(holders, node))
            column = std::min(parent->Column, FMaxColumn - BinOf(bins, level));
        else if (node == list.front())
            column = (FMaxColumn - BinOf(bins, level)) / 2;
        FMaxRow = level;
        PlaceInColumn(node, column, 1, level);
        previous = node;
    }
}

void TFrameNodesEdges::LayoutCase1(const std::vector<TGraphNode*>& list)
{
    // The first node with two or more parents is the hub; without one nothing is placed.
    const auto hub = std::find_if(list.begin(), list.end(), [](const TGraphNode* n) { return n && n->ParentCount >= 2; });
    if (hub == list.end())
        return;
    GridOperation operation(*this);
    TGraphNode* h = *hub;
    PlaceInColumn(h, 1, 2, 1);
    h->IsHub = true;
    std::vector<TGraphNode*> parents;
    for (TGraphNode* node : list)
        if (node)
            for (const TGraphNode* child : node->Children)
                if (child == h)
                    parents.push_back(node);
    // Sets the hub beside the middle of its parents, which fill column 1 from row 0: four parents
    // give row 2, five give row 3.
    PlaceInColumn(h, 0, 2, (h->ParentCount + 1) / 2);
    const auto isParent = AsSet(parents);
    std::int32_t row = 0;
    for (TGraphNode* p : parents) {
        if (!p->IsPlaced())
            PlaceInColumn(p, 1, 2, row++);
        // A parent held by another parent is placed straight after it, so that the two end up near
        // each other.
        for (TGraphNode* child : p->Children)
            if (isParent.count(child) && !child->IsPlaced())
                PlaceInColumn(child, 1, 2, row++);
    }
    // Comes last, so the chain of further parents grows from a node that already has its cell.
    PlaceParentChain(parents.empty() ? h : parents.front());
}

void TFrameNodesEdges::LayoutCase2(const std::vector<TGraphNode*>& list)
{
    TGraphNode* h1 = nullptr;
    TGraphNode* h2 = nullptr;
    for (TGraphNode* node : list) {
        if (!node || node->ParentCount < 2)
            continue;
        // Marked while searching, so a lone hub keeps its mark even though the layout then returns
        // without placing it.
        node->IsHub = true;
        if (!h1) {
            h1 = node;
        } else {
            h2 = node;
            break;
        }
    }
    if (!h2)
        return;
    GridOperation operation(*this);
    // The hubs take columns 0 and 2, which leaves column 1 for the nodes that hold both.
    if (!h2->IsPlaced())
        PlaceInColumn(h2, 0, 3, 0);
    if (!h1->IsPlaced())
        PlaceInColumn(h1, 2, 3, 0);
    const std::vector<TGraphNode*> common = FindCommonParents(list, h2, h1);
    // With three or more common parents the hubs move from the top row to the middle of that
    // column: five parents give row 2.
    if (common.size() >= 3 && h2->Row == 0) {
        const auto half = static_cast<std::int32_t>(common.size() / 2);
        SetCell(h2, h2->Column, half);
        SetCell(h1, h1->Column, half);
    }
    const auto isCommon = AsSet(common);
    // Linked hubs keep row 0 of the middle column free, where the line between them would run.
    std::int32_t row = FindEdge(LayoutEdges(), h1, h2) ? 1 : 0;
    for (TGraphNode* g : common) {
        if (g->IsPlaced() || FGrid.Used(1, row))
            continue;
        PlaceInColumn(g, 1, 3, row++);
        for (TGraphNode* child : g->Children)
            if (isCommon.count(child) && !child->IsPlaced())
                PlaceInColumn(child, 1, 3, row++);
    }
    for (TGraphNode* node : list) {
        if (!node || !node->IsPlaced() || node->Children.empty())
            continue;
        const auto unplaced = static_cast<std::int32_t>(std::count_if(
            node->Children.begin(), node->Children.end(), [](const TGraphNode* c) { return !c->IsPlaced(); }));
        if (unplaced == 0)
            continue;
        // Children beyond the free cells around a node need new ones. The shortage decides how
        // many lines are opened: 8 unplaced children and 3 free cells leave 5 missing and open two
        // rows; from 7 a column is added, from 9 a second one. The node's own row and column are
        // read again for each insertion, as an earlier one may have moved it.
        const std::int32_t missing = unplaced - CountFreeNeighbourCells(node->Column, node->Row);
        if (missing > 0)
            InsertRow(node->Row);
        if (missing >= 4)
            InsertRow(node->Row - 1);
        if (missing >= 7)
            InsertColumn(node->Column);
        if (missing >= 9)
            InsertColumn(node->Column - 1);
    }
    // Has to follow the insertions above, which open the cells it fills.
    PlaceNeighboursRight(h2);
    PlaceNeighboursRight(h1);
    PlaceParentChain(common.empty() ? h2 : common.front());
}

void TFrameNodesEdges::LayoutCase3(const std::vector<TGraphNode*>& list, std::int32_t t1, std::int32_t t2,
                                   std::int32_t t3)
{
    // Finds the first node in list order with at least that many parents, passing over hubs
    // already chosen, so the three differ even with equal thresholds.
    auto firstWith = [&](std::int32_t threshold, const TGraphNode* not1, const TGraphNode* not2) -> TGraphNode* {
        for (TGraphNode* node : list)
            if (node && node != not1 && node != not2 && node->ParentCount >= threshold)
                return node;
        return nullptr;
    };
    TGraphNode* a = firstWith(t1, nullptr, nullptr);
    TGraphNode* b = a ? firstWith(t2, a, nullptr) : nullptr;
    TGraphNode* c = b ? firstWith(t3, a, b) : nullptr;
    for (TGraphNode* hub : {a, b, c})
        if (hub)
            hub->IsHub = true;
    // Fewer than three hubs leave the grid untouched, though those found keep their mark.
    if (!a || !b || !c)
        return;
    GridOperation operation(*this);
    const std::size_t ab = FindCommonParents(list, a, b).size();
    const std::size_t ac = FindCommonParents(list, a, c).size();
    const std::size_t bc = FindCommonParents(list, b, c).size();
    // The two hubs that share the most parents go to columns 0 and 3, with the shared parents in
    // column 1 and the third hub in column 2. On a tie a and b win, then a and c: shared counts ab
    // 2, ac 3 and bc 3 choose a and c.
    TGraphNode* column0 = b;
    TGraphNode* column2 = c;
    TGraphNode* column3 = a;
    if (ac > ab && ac >= bc) {
        column0 = a;
        column2 = b;
        column3 = c;
    } else if (bc > ab && bc > ac) {
        column0 = b;
        column2 = a;
        column3 = c;
    }
    // Three different rows, so that a line between two hubs does not run level through the third.
    PlaceInColumn(column2, 2, 4, 0);
    PlaceInColumn(column0, 0, 4, 1);
    PlaceInColumn(column3, 3, 4, 3);
    const std::vector<TGraphNode*> common = FindCommonParents(list, column0, column3);
    const auto isCommon = AsSet(common);
    // A single shared parent is put level with the hub in column 3; several start one row higher.
    std::int32_t row = common.size() == 1 ? 3 : 2;
    for (TGraphNode* g : common) {
        if (g->IsPlaced())
            continue;
        PlaceInColumn(g, 1, 4, row++);
        for (TGraphNode* child : g->Children)
            if (isCommon.count(child) && !child->IsPlaced())
                PlaceInColumn(child, 1, 4, row++);
    }
    PlaceParentChain(common.empty() ? column2 : common.front());
}

void TFrameNodesEdges::LayoutCaseDefault(const std::vector<TGraphNode*>& list)
{
    TGraphNode* hub = nullptr;
    // The comparison is strict, so the first of several nodes with equally many edges becomes the
    // hub.
    for (TGraphNode* node : list)
        if (node && (!hub || node->Edges.size() > hub->Edges.size()))
            hub = node;
    if (!hub)
        return;
    GridOperation operation(*this);
    // The hub and its ring come first, because the enclosed nodes are placed from the ring that
    // this call returns.
    const std::vector<TGraphNode*> ring = PlaceAroundHub(hub, 1);
    PlaceEnclosed(ring, 2, 14);
}
