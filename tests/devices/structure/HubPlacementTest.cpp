#include "StructureFixture.h"

#include <gtest/gtest.h>

namespace {

using HubPlacement = StructureFixture;

TEST_F(HubPlacement, CountFreeNeighbourCells)
{
    EXPECT_EQ(frame->CountFreeNeighbourCells(0, 0), 2);
    EXPECT_EQ(frame->CountFreeNeighbourCells(3, 3), 4);
    Put(Node(), 2, 3);
    Put(Node(), 3, 4);
    EXPECT_EQ(frame->CountFreeNeighbourCells(3, 3), 2);
    EXPECT_EQ(frame->CountFreeNeighbourCells(3, 0), 3);
}

TEST_F(HubPlacement, RingMembersSitBetweenTheirFirstTwoLeaves)
{
    // hub -> c1 (leaves l1, l2, l3), c2.
    auto n = Nodes(7);
    TGraphNode *hub = n[0], *c1 = n[1], *c2 = n[2], *l1 = n[3], *l2 = n[4], *l3 = n[5];
    Links({{hub, c1}, {hub, c2}, {c1, l1}, {c1, l2}, {c1, l3}});
    Link(n[6], hub, false);
    const std::vector<TGraphNode*> ring = frame->PlaceAroundHub(hub, 1);
    EXPECT_EQ(ring, (std::vector<TGraphNode*>{c1, c2, n[6]}));
    // l3 is beyond the first two leaves and stays for the driver.
    EXPECT_EQ(Cells({l1, c1, l2, c2, n[6], hub, l3}),
              (CellList{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 2}, {-1, -1}}));
    EXPECT_EQ(hub->PlaceRule, 10);
    EXPECT_EQ(c2->PlaceRule, 11);
}

TEST_F(HubPlacement, RingMembersLinkedToEachOtherGoFirstAndIndent)
{
    // c2 has two links within the ring and comes first; after its two leaves the third ring
    // member it links to indents it.
    auto n = Nodes(7);
    TGraphNode *hub = n[0], *c1 = n[1], *c2 = n[2], *c3 = n[3];
    Links({{hub, c1}, {hub, c2}, {hub, c3}, {c2, c1}, {c2, c3}, {c2, n[4]}, {c2, n[5]}});
    const std::vector<TGraphNode*> ring = frame->PlaceAroundHub(hub, 1);
    EXPECT_EQ(ring.front(), c2);
    // n4 row 0, n5 row 2 (c2 row 1 between them), then c1 row 3 and c3 row 4.
    EXPECT_EQ(Cells({n[4], c2, n[5], c1, c3, hub}), (CellList{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 2}}));
    EXPECT_EQ(c2->XOffset, 30);
    EXPECT_EQ(c1->XOffset, 0);
}

TEST_F(HubPlacement, EnclosedNodeSearchOrder)
{
    struct Case {
        std::vector<std::int32_t> taken;
        std::int32_t row;
    };
    // Neighbours in rows 2 and 6: from the middle down to 6, then up to 2, then from the top.
    const Case cases[] = {{{}, 4},        {{4}, 5},          {{4, 5}, 6},          {{4, 5, 6}, 3},
                          {{3, 4, 5, 6}, 2}, {{2, 3, 4, 5, 6}, 0}, {{0, 2, 3, 4, 5, 6}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SetUp();
        TGraphNode* hub = Node();
        std::vector<TGraphNode*> ring;
        for (int i = 0; i < 7; ++i) {
            ring.push_back(Node());
            Link(hub, ring.back());
        }
        TGraphNode* enclosed = Node();
        Link(ring[2], enclosed);
        Link(ring[6], enclosed);
        for (std::int32_t row : c.taken)
            Put(Node(), 2, row);
        frame->PlaceAroundHub(hub, 1);
        EXPECT_EQ(Cell(enclosed), std::make_pair(2, c.row));
        EXPECT_EQ(enclosed->PlaceRule, 11);
    }
}

TEST_F(HubPlacement, AnEmptyRingPlacesOnlyTheHub)
{
    TGraphNode* hub = Node();
    EXPECT_TRUE(frame->PlaceAroundHub(hub, 1).empty());
    EXPECT_EQ(Cell(hub), std::make_pair(0, 0));
    // A self-link puts the hub in its own ring; it still ends left of it.
    SetUp();
    TGraphNode* looped = Node();
    Link(looped, looped);
    frame->PlaceAroundHub(looped, 1);
    EXPECT_EQ(looped->Column, 0);
}

TEST_F(HubPlacement, PlaceEnclosedTakesOnlyNodesWhollyLinkedToTheList)
{
    auto n = Nodes(6);
    Put(n[0], 1, 1);
    Put(n[1], 1, 5);
    Put(n[2], 1, 7);
    Links({{n[3], n[0]}, {n[3], n[1]}, {n[4], n[0]}, {n[4], n[2]}});
    // n4 also links outside the list; n5 has no edges.
    frame->PlaceEnclosed({n[0], n[1]}, 2, 14);
    EXPECT_EQ(Cell(n[3]), std::make_pair(2, 3));
    EXPECT_EQ(n[3]->PlaceRule, 14);
    EXPECT_FALSE(n[4]->IsPlaced());
    EXPECT_FALSE(n[5]->IsPlaced());
}

TEST_F(HubPlacement, PlaceSubtreeAtATakenCell)
{
    struct Case {
        const char* name;
        CellList taken;
        bool insertColumn;
        std::int32_t column;
        std::pair<std::int32_t, std::int32_t> cell;
        std::int32_t shiftedColumn; // where the node that stood at (2, 0) is afterwards
    };
    const Case cases[] = {
        {"free", {{1, 0}, {2, 0}}, false, 1, {1, 1}, 2},
        {"column 1 goes right", {{1, 1}, {2, 0}}, false, 1, {2, 1}, 2},
        {"and shifts the columns right of 1", {{1, 1}, {2, 1}, {2, 0}}, false, 1, {2, 1}, 3},
        {"left of column 3 when free", {{3, 1}, {2, 0}}, false, 3, {2, 1}, 2},
        {"inserting a column", {{1, 1}, {2, 0}}, true, 1, {2, 1}, 3},
        {"column -1 opens a first column", {{2, 0}}, false, -1, {0, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<TGraphNode*> blockers;
        for (const auto& [column, row] : c.taken) {
            blockers.push_back(Node());
            Put(blockers.back(), column, row);
        }
        TGraphNode* node = Node();
        frame->PlaceSubtree(node, c.column, c.insertColumn, 1);
        EXPECT_EQ(Cell(node), c.cell);
        EXPECT_EQ(node->PlaceRule, 6);
        EXPECT_EQ(blockers.back()->Column, c.shiftedColumn);
    }
}

TEST_F(HubPlacement, PlaceSubtreePlacesChildrenBelowAndLeavesBeside)
{
    // a -> b, c (not leaves: each has a child), d (a leaf).
    auto n = Nodes(7);
    TGraphNode *a = n[0], *b = n[1], *c = n[2], *d = n[3];
    Links({{a, b}, {a, c}, {a, d}, {b, n[4]}, {c, n[5]}});
    frame->PlaceSubtree(a, 1, false, 0);
    EXPECT_EQ(Cells({a, b, n[4], c, n[5]}), (CellList{{1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    EXPECT_TRUE(d->IsPlaced());
    EXPECT_EQ(d->PlaceRule, 8);
    EXPECT_FALSE(n[6]->IsPlaced());
}

TEST_F(HubPlacement, PlaceSubtreeEndsOnCycles)
{
    // A cycle of children and a self-link: every node is placed once.
    auto n = Nodes(4);
    Links({{n[0], n[1]}, {n[1], n[2]}, {n[2], n[0]}, {n[2], n[2]}, {n[2], n[3]}, {n[3], n[1]}});
    frame->PlaceSubtree(n[0], 0, false, 0);
    for (const TGraphNode* node : n)
        EXPECT_TRUE(node->IsPlaced());
}

TEST_F(HubPlacement, PlaceNeighboursRight)
{
    // hub -> leaf, n1 (with child m, also the hub's), n2; m is linked to both.
    auto n = Nodes(6);
    TGraphNode *hub = n[0], *leaf = n[1], *n1 = n[2], *m = n[3], *n2 = n[4];
    Put(hub, 1, 1);
    Links({{hub, leaf}, {hub, n1}, {hub, n2}, {hub, m}, {n1, m}, {n2, n[5]}});
    frame->FMaxColumn = 1;
    frame->PlaceNeighboursRight(hub);
    EXPECT_EQ(Cells({n1, m, n2}), (CellList{{2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(m->PlaceRule, 0);
    EXPECT_EQ(n2->PlaceRule, 6);
    EXPECT_EQ(leaf->PlaceRule, 8);

    SetUp();
    auto k = Nodes(2);
    Put(k[0], 0, 0);
    Link(k[0], k[1]);
    frame->FOptPlaceRest = false;
    frame->PlaceNeighboursRight(k[0]);
    frame->PlaceNeighboursRight(nullptr);
    EXPECT_FALSE(k[1]->IsPlaced());
}

} // namespace
