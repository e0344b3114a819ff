#include "StructureFixture.h"

#include <gtest/gtest.h>

namespace {

using GridPlacement = StructureFixture;

TEST_F(GridPlacement, PlaceInColumnTakesTheFirstFreeRowDownwards)
{
    auto n = Nodes(5);
    for (int row = 0; row < 3; ++row)
        frame->PlaceInColumn(n[row], 1, 9, row);
    frame->PlaceInColumn(n[3], 1, 4, 0);
    frame->PlaceInColumn(n[4], 1, 4, 5);
    EXPECT_EQ(Cells({n[3], n[4]}), (CellList{{1, 3}, {1, 5}}));
    EXPECT_EQ(n[3]->PlaceRule, 4);
    EXPECT_EQ(frame->FMaxColumn, 1);
    EXPECT_EQ(frame->FMaxRow, 5);
    EXPECT_TRUE(frame->IsCellUsed(1, 3));
    EXPECT_FALSE(frame->IsCellUsed(1, 4));
}

TEST_F(GridPlacement, TryPlaceAndInsertions)
{
    auto n = Nodes(3);
    EXPECT_TRUE(frame->TryPlace(n[0], 0, 3, 0));
    EXPECT_FALSE(frame->TryPlace(n[1], 0, 3, 0));
    EXPECT_EQ(Cell(n[1]), std::make_pair(-1, -1));
    EXPECT_TRUE(frame->TryPlace(n[1], 2, 3, 1));
    frame->InsertColumn(-1);
    frame->InsertRow(-1);
    // Placed nodes move; the unplaced one stays where it is.
    EXPECT_EQ(Cells({n[0], n[1], n[2]}), (CellList{{1, 1}, {3, 2}, {-1, -1}}));
    EXPECT_EQ(frame->FMaxColumn, 3);
    EXPECT_EQ(frame->FMaxRow, 2);
    frame->InsertColumn(1);
    EXPECT_EQ(Cells({n[0], n[1]}), (CellList{{1, 1}, {4, 2}}));
    EXPECT_FALSE(frame->IsCellUsed(3, 2));
    EXPECT_TRUE(frame->IsCellUsed(4, 2));
}

TEST_F(GridPlacement, CellIndexFollowsCellsWrittenFromOutside)
{
    auto n = Nodes(2);
    frame->PlaceInColumn(n[0], 0, 0, 0);
    n[0]->Column = 5;
    EXPECT_FALSE(frame->IsCellUsed(0, 0));
    EXPECT_TRUE(frame->IsCellUsed(5, 0));
    TGraphNode* added = Node();
    Put(added, 0, 0);
    EXPECT_TRUE(frame->IsCellUsed(0, 0));
    // Another list of nodes to lay out is indexed anew.
    TGraphNodes other;
    Put(other.Add(std::make_unique<TGraphNode>(nullptr, false)), 7, 7);
    frame->FLayoutNodes = &other;
    EXPECT_TRUE(frame->IsCellUsed(7, 7));
    EXPECT_FALSE(frame->IsCellUsed(0, 0));
    frame->FLayoutNodes = nullptr;
    EXPECT_FALSE(frame->IsCellUsed(7, 7));
}

TEST_F(GridPlacement, PlaceInBox)
{
    struct Case {
        const char* name;
        std::int32_t c1, r2, c2, r1;
        std::vector<std::pair<std::int32_t, std::int32_t>> taken;
        bool placed;
        std::pair<std::int32_t, std::int32_t> cell;
    };
    const Case cases[] = {
        {"a single free cell", 2, 3, 2, 3, {}, true, {2, 3}},
        {"a single taken cell", 2, 3, 2, 3, {{2, 3}}, false, {-1, -1}},
        {"the centre of a narrowed box", 0, 6, 4, 0, {}, true, {2, 3}},
        {"right of a taken centre in the first ring", 0, 6, 4, 0, {{2, 3}}, true, {3, 3}},
        {"the second ring from its left column", 0, 6, 4, 0, {{2, 3}, {3, 3}}, true, {1, 2}},
        {"the second ring's top row", 0, 6, 4, 0, {{2, 3}, {3, 3}, {1, 2}, {1, 3}, {1, 4}}, true, {2, 2}},
        {"an upside-down box", 2, 0, 2, 3, {}, false, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& [column, row] : c.taken)
            Put(Node(), column, row);
        TGraphNode* node = Node();
        EXPECT_EQ(frame->PlaceInBox(node, c.c1, c.r2, c.c2, c.r1), c.placed);
        EXPECT_EQ(Cell(node), c.cell);
        if (c.placed) {
            EXPECT_EQ(node->PlaceRule, 7);
        }
    }
}

TEST_F(GridPlacement, PlaceInBoxAtColumnMinusOneOpensAFirstColumn)
{
    auto n = Nodes(2);
    Put(n[0], 0, 2);
    EXPECT_TRUE(frame->PlaceInBox(n[1], -1, 2, -1, 2));
    EXPECT_EQ(Cells({n[0], n[1]}), (CellList{{1, 2}, {0, 2}}));
}

TEST_F(GridPlacement, PlaceBesideInTheFirstColumnTriesBelowAboveLeftRight)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int32_t>> taken;
        std::pair<std::int32_t, std::int32_t> node, reference;
    };
    const Case cases[] = {
        {"below", {}, {0, 2}, {0, 1}},
        {"above", {{0, 2}}, {0, 0}, {0, 1}},
        {"left in a new first column", {{0, 2}, {0, 0}}, {0, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TGraphNode* reference = Node();
        Put(reference, 0, 1);
        for (const auto& [column, row] : c.taken)
            Put(Node(), column, row);
        TGraphNode* node = Node();
        frame->PlaceBeside(node, 0, 1);
        EXPECT_EQ(Cell(node), c.node);
        EXPECT_EQ(Cell(reference), c.reference);
        EXPECT_EQ(node->PlaceRule, 8);
    }
}

TEST_F(GridPlacement, PlaceBesideAvoidsCrossingDrawnEdges)
{
    // The reference stands inside the grid; an edge runs right to left below it.
    auto n = Nodes(4);
    Put(n[0], 1, 1);
    Put(n[1], 2, 2);
    Put(n[2], 0, 2);
    Put(n[3], 3, 3);
    frame->FMaxColumn = 3;
    Link(n[1], n[2]);
    TGraphNode* node = Node();
    frame->PlaceBeside(node, 1, 1);
    EXPECT_EQ(Cell(node), std::make_pair(2, 1));

    // Switched off, nothing is placed.
    TGraphNode* other = Node();
    frame->FOptAvoidOverlap = false;
    frame->PlaceBeside(other, 1, 1);
    EXPECT_FALSE(other->IsPlaced());
}

TEST_F(GridPlacement, PlaceBesideFallsBackOnTheFirstFreeCellThenOnTheSubtree)
{
    // Inside the grid; of the eight cells around (1,1) only below and right are free, and lines
    // cross both connections: the first free one is taken all the same.
    auto n = Nodes(8);
    Put(n[0], 1, 1);
    const std::pair<std::int32_t, std::int32_t> taken[] = {{2, 2}, {1, 0}, {0, 1}, {0, 2}, {0, 0}, {2, 0}, {3, 1}};
    for (int i = 0; i < 7; ++i)
        Put(n[i + 1], taken[i].first, taken[i].second);
    frame->FMaxColumn = 2;
    Link(n[1], n[4]); // (2,2) to (0,2), across the way down
    Link(n[3], n[7]); // (0,1) to (3,1), along the row
    TGraphNode* node = Node();
    frame->PlaceBeside(node, 1, 1);
    EXPECT_EQ(Cell(node), std::make_pair(1, 2));
    EXPECT_EQ(node->PlaceRule, 8);

    // With every cell around taken it goes to the subtree placement, right and below.
    TGraphNode* last = Node();
    Put(Node(), 2, 1);
    frame->PlaceBeside(last, 1, 1);
    EXPECT_EQ(Cell(last), std::make_pair(3, 2));
    EXPECT_EQ(last->PlaceRule, 6);
}

TEST_F(GridPlacement, PlaceParentChainWalksUpToTheRoot)
{
    auto n = Nodes(4);
    Links({{n[0], n[1]}, {n[1], n[2]}, {n[2], n[3]}});
    Put(n[3], 3, 3);
    frame->PlaceParentChain(n[3]);
    EXPECT_EQ(Cells({n[0], n[1], n[2]}), (CellList{{2, 0}, {2, 1}, {2, 2}}));
    EXPECT_EQ(n[1]->PlaceRule, 5);

    // Once the root is placed nothing more happens.
    TGraphNode* late = Node();
    Link(late, n[3]);
    frame->PlaceParentChain(n[3]);
    EXPECT_FALSE(late->IsPlaced());
}

TEST_F(GridPlacement, PlaceParentChainOpensRowsAndColumnsAtTheEdge)
{
    // Rule 2 walks to the right; from the top row each parent opens a row above.
    auto n = Nodes(3);
    Links({{n[0], n[1]}, {n[1], n[2]}});
    Put(n[2], 0, 0);
    n[2]->PlaceRule = 2;
    frame->PlaceParentChain(n[2]);
    EXPECT_EQ(Cells({n[0], n[1], n[2]}), (CellList{{1, 0}, {1, 1}, {0, 2}}));
}

TEST_F(GridPlacement, PlaceParentChainEndsOnACycleWithoutTheRoot)
{
    auto n = Nodes(4);
    Links({{n[1], n[2]}, {n[2], n[1]}, {n[2], n[3]}});
    Put(n[3], 4, 4);
    frame->PlaceParentChain(n[3]);
    EXPECT_EQ(Cells({n[0], n[1], n[2]}), (CellList{{-1, -1}, {3, 2}, {3, 3}}));
}

TEST_F(GridPlacement, PlaceAcrossPlacesBothEndsOfTheLongestChain)
{
    // p and q are placed; s - x - t is a chain of unplaced nodes from p to q.
    auto n = Nodes(7);
    TGraphNode *p = n[0], *q = n[1], *s = n[2], *x = n[3], *t = n[4];
    Put(p, 2, 0);
    Put(q, 4, 3);
    Link(s, x);
    Link(s, p);
    Link(x, t);
    Link(t, q);
    Link(p, n[5]);
    Link(q, n[6]);
    std::vector<TGraphNode*> work{s, x, t};
    EXPECT_TRUE(frame->PlaceAcross(work, s));
    EXPECT_EQ(Cells({s, x, t}), (CellList{{1, 3}, {-1, -1}, {1, 4}}));
    EXPECT_EQ(work, (std::vector<TGraphNode*>{nullptr, x, nullptr}));

    // Nothing left to chain: false.
    std::vector<TGraphNode*> rest{x};
    EXPECT_FALSE(frame->PlaceAcross(rest, x));
}

TEST_F(GridPlacement, PlaceAcrossEndsOnAChainThatComesBackOnItself)
{
    // a - b - c - a, all unplaced, a also linked to a placed node.
    auto n = Nodes(5);
    Put(n[0], 1, 1);
    Links({{n[1], n[2]}, {n[2], n[3]}, {n[3], n[1]}, {n[1], n[0]}, {n[0], n[4]}});
    std::vector<TGraphNode*> work{n[1], n[2], n[3]};
    EXPECT_TRUE(frame->PlaceAcross(work, n[1]));
    // The tail is its own anchor: both ends go off the grid.
    EXPECT_EQ(n[1]->Column, -2);
    EXPECT_EQ(n[3]->Column, -2);
}

TEST_F(GridPlacement, RemoveEmptyColumnsAndRows)
{
    auto n = Nodes(4);
    Put(n[0], 0, 0);
    Put(n[1], 3, 2);
    Put(n[2], 3, 5);
    Put(n[3], 0, 2);
    frame->FMaxColumn = 3;
    frame->FMaxRow = 5;
    std::vector<std::uint16_t> widths{10, 0, 0, 10};
    frame->RemoveEmptyColumns(widths);
    // Of two empty neighbours only the right one goes in one call.
    EXPECT_EQ(frame->FMaxColumn, 2);
    EXPECT_EQ(widths[0], 10);
    EXPECT_EQ(widths[1], 0);
    EXPECT_EQ(widths[2], 10);
    frame->RemoveEmptyRows();
    EXPECT_EQ(Cells({n[0], n[1], n[2], n[3]}), (CellList{{0, 0}, {2, 1}, {2, 2}, {0, 1}}));
    EXPECT_EQ(frame->FMaxRow, 2);
    EXPECT_FALSE(frame->IsCellUsed(2, 5));
    EXPECT_TRUE(frame->IsCellUsed(2, 2));

    // Too few widths for the columns: nothing moves.
    std::vector<std::uint16_t> few{0};
    frame->RemoveEmptyColumns(few);
    EXPECT_EQ(frame->FMaxColumn, 2);
}

} // namespace
