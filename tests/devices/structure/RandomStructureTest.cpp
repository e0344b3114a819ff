/*
 * Runs the grid layouts and the pixel placement on seeded random graphs and on tiny degenerate
 * ones. Structures are built by MakeRandomStructure, laid out by LayoutByCase and completed by
 * PlaceRest, in that order, because each step works on what the previous one left in the shared
 * frame. The checks are properties rather than fixed positions: nodes on the grid have cells of
 * their own, and the frame's crossing count equals one computed from scratch.
 */
#include "RandomStructure.h"
#include "StructureFixture.h"

#include "devices/structure/CrossingCounter.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using RandomStructures = StructureFixture;

// No two nodes on the grid share a cell.
void ExpectOwnCells(const TFrameNodesEdges& frame)
{
    std::set<std::pair<std::int32_t, std::int32_t>> cells;
    for (const TGraphNode* node : frame.FNodes->Items())
        if (node->Column >= 0) {
            EXPECT_TRUE(cells.insert(Cell(node)).second) << node->Column << "," << node->Row;
        }
}

TEST_F(RandomStructures, EveryCaseLayoutEndsAndKeepsCellsApart)
{
    // The hub number steers the case but does not fix it: extra random links can give further
    // nodes two parents, and a structure of 1 node has no hub, since the root is skipped.
    for (std::size_t count : {1u, 2u, 10u, 100u, 1000u})
        for (std::size_t hubs : {0u, 1u, 2u, 3u, 6u})
            for (std::uint32_t seed : {1u, 2u}) {
                SCOPED_TRACE(testing::Message() << count << " nodes, " << hubs << " hubs, seed " << seed);
                MakeRandomStructure(*frame, count, seed, hubs);
                LayoutByCase(*frame);
                PlaceRest(*frame);
                // Must come before the cell check, which passes over negative columns and would
                // not notice an unplaced node.
                for (const TGraphNode* node : frame->FNodes->Items())
                    ASSERT_GE(node->Column, 0);
                ExpectOwnCells(*frame);
            }
}

TEST_F(RandomStructures, KeptCrossingCountEqualsAFullRecount)
{
    // Each structure replaces the last one's records, which may come back at the same addresses.
    for (std::size_t count : {10u, 200u, 10u}) {
        SCOPED_TRACE(count);
        MakeRandomStructure(*frame, count, 7, 4);
        LayoutByCase(*frame);
        PlaceRest(*frame);
        // Crossings are counted on pixel positions, so cells are spread out first: column 2, row 3
        // becomes (240, 120).
        for (TGraphNode* node : frame->FNodes->Items()) {
            node->X = node->Column * 120;
            node->Y = node->Row * 40;
        }
        const std::vector<TGraphEdge*>& edges = frame->FEdges->Items();
        ASSERT_EQ(frame->CountCrossings(), TCrossingCounter::CountAll(edges));
        std::mt19937 random(3);
        const std::vector<TGraphNode*>& nodes = frame->FNodes->Items();
        for (int step = 0; step < 40; ++step) {
            // The three picks may coincide, so a node can also be placed near itself or between
            // equal ends.
            TGraphNode* node = nodes[random() % nodes.size()];
            TGraphNode* a = nodes[random() % nodes.size()];
            TGraphNode* b = nodes[random() % nodes.size()];
            switch (step % 4) {
            case 0: frame->PlaceNear(node, a); break;
            case 1: frame->PlaceBetween(node, a, 0.5, b); break;
            case 2: frame->PlaceBetween(node, a, 0.6667, b); break;
            default:
                // Several boxes moved at once, as after a bulk step, and one taken off the drawing.
                for (TGraphNode* moved : {node, a, b})
                    moved->Y += 20;
                // Toggles: a node taken off with -1 returns as -2, placed but without a grid cell,
                // when a later step picks it again.
                node->Column = node->Column == -1 ? -2 : -1;
            }
            // Comparing after each step pins a mismatch to the single change made since the last
            // count.
            ASSERT_EQ(frame->CountCrossings(), TCrossingCounter::CountAll(edges)) << "step " << step;
        }
        // A new edge is counted with the rest.
        TGraphNode* a = nodes.front();
        TGraphNode* b = nodes.back();
        TGraphEdge* edge = frame->FEdges->FindOrAdd(a, b);
        (void)edge;
        EXPECT_EQ(frame->CountCrossings(), TCrossingCounter::CountAll(frame->FEdges->Items()));
    }
}

TEST_F(RandomStructures, PrimitivesEndOnDegenerateGraphs)
{
    // No nodes at all.
    frame->LayoutCase0(List());
    frame->LayoutCase1(List());
    frame->LayoutCase2(List());
    frame->LayoutCase3(List(), 3, 2, 2);
    frame->LayoutCaseDefault(List());
    frame->RemoveEmptyRows();
    EXPECT_EQ(frame->CountCrossings(), 0);
    EXPECT_FALSE(frame->IsPointBlocked(0, 0));

    // One node linked to itself, being its own parent twice.
    TGraphNode* only = Node();
    Link(only, only);
    Link(only, only);
    only->ParentCount = 2;
    frame->LayoutCase1(List());
    EXPECT_TRUE(only->IsPlaced());
    frame->PlaceNeighboursRight(only);
    frame->PlaceSubtree(only, 0, true, 0);
    frame->PlaceParentChain(only);
    frame->PlaceAroundHub(only, 1);
    frame->PlaceNear(only, only);
    frame->PlaceBetween(only, only, 0.5, only);
    EXPECT_EQ(frame->CountCrossings(), 0);

    // Two nodes that are each other's only parent, the root unplaced.
    SetUp();
    auto n = Nodes(3);
    Links({{n[1], n[2]}, {n[2], n[1]}});
    // Two nodes with two parents are what LayoutByCase sends to LayoutCase2; n[0] stays without
    // edges.
    n[1]->ParentCount = n[2]->ParentCount = 2;
    frame->LayoutCase2(List());
    frame->LayoutCase0(List());
    ExpectOwnCells(*frame);
}

} // namespace
