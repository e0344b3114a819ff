#include "StructureFixture.h"

#include "client/ScadaGroupsList.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using CaseLayouts = StructureFixture;

TEST_F(CaseLayouts, Case0PutsLevelsInRowsUnderTheirParents)
{
    // root; a b c; d e under c. The widest level has 3 nodes.
    auto n = Nodes(6);
    const std::int32_t levels[] = {0, 1, 1, 1, 2, 2};
    for (int i = 0; i < 6; ++i)
        n[i]->Level = levels[i];
    Links({{n[0], n[1]}, {n[0], n[2]}, {n[0], n[3]}, {n[3], n[4]}, {n[3], n[5]}});
    frame->LayoutCase0(List());
    // d would sit under c in column 2, but then the level would pass the widest: it starts at 1.
    EXPECT_EQ(Cells({n[0], n[1], n[2], n[3], n[4], n[5]}), (CellList{{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    EXPECT_EQ(frame->FMaxColumn, 3);
    EXPECT_EQ(frame->FMaxRow, 2);
    EXPECT_EQ(n[4]->Y, 163);
    EXPECT_EQ(n[4]->PlaceRule, 1);
    for (const TGraphEdge* edge : frame->FEdges->Items())
        EXPECT_EQ(edge->FromSide + edge->ToSide, 2);
}

TEST_F(CaseLayouts, Case0PutsDeepLevelsInTheFirstColumn)
{
    auto n = Nodes(3);
    n[1]->Level = 9;
    n[2]->Level = 12;
    Links({{n[0], n[1]}, {n[1], n[2]}});
    frame->LayoutCase0(List());
    EXPECT_EQ(Cells({n[0], n[1], n[2]}), (CellList{{0, 0}, {0, 9}, {0, 12}}));
}

TEST_F(CaseLayouts, Case0LiftsARepeatedGroupAndCentresTheLevels)
{
    // The root's group definition comes back under its first child a: the root is lifted
    // below a, and every level is centred on the widest.
    TScadaGroupsList groups(nullptr);
    auto group = [&](std::uint32_t id, std::uint32_t definition) {
        auto* g = static_cast<TScadaGroupItem*>(groups.GetOrAddGroup(id));
        g->GroupDefID = definition;
        return g;
    };
    auto n = Nodes(7); // root, a, b, r2, x, y, z
    n[0]->BindGroup(group(1, 5));
    n[3]->BindGroup(group(4, 5));
    const std::int32_t levels[] = {0, 1, 1, 2, 2, 2, 11};
    for (int i = 0; i < 7; ++i)
        n[i]->Level = levels[i];
    Links({{n[0], n[1]}, {n[0], n[2]}, {n[1], n[3]}, {n[1], n[4]}, {n[1], n[5]}, {n[5], n[6]}});
    frame->LayoutCase0(List());
    EXPECT_EQ(n[1]->Level, 0);
    EXPECT_EQ(n[0]->Level, 1);
    EXPECT_EQ(n[2]->Level, 2);
    // Level 1 holds root, r2, x and y: four wide. a alone starts at (4 - 1) / 2, b too.
    EXPECT_EQ(frame->FMaxColumn, 4);
    EXPECT_EQ(Cells({n[1], n[0], n[3], n[4], n[5], n[2]}), (CellList{{1, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 2}}));
    // Deeper than level 10: left for the driver.
    EXPECT_EQ(n[6]->Level, 10);
    EXPECT_EQ(Cell(n[6]), std::make_pair(1, 10));
    EXPECT_EQ(n[2]->Y, 163);
}

TEST_F(CaseLayouts, Case1PutsTheHubLeftOfItsParents)
{
    // root above three parents of one hub h.
    auto n = Nodes(5);
    TGraphNode *root = n[0], *h = n[4];
    Links({{root, n[1]}, {root, n[2]}, {root, n[3]}, {n[1], h}, {n[2], h}, {n[3], h}, {n[1], n[2]}});
    h->ParentCount = 3;
    frame->LayoutCase1(List());
    EXPECT_TRUE(h->IsHub);
    // The parents start at row 0 in column 1, the child of the first right below it; the root
    // opens a row above them, up and to the right of the first.
    EXPECT_EQ(Cells({root, n[1], n[2], n[3], h}), (CellList{{2, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 3}}));
    EXPECT_EQ(h->PlaceRule, 2);
    EXPECT_EQ(root->PlaceRule, 5);
}

TEST_F(CaseLayouts, Case1WithoutAHubPlacesNothing)
{
    auto n = Nodes(2);
    Link(n[0], n[1]);
    frame->LayoutCase1(List());
    EXPECT_FALSE(n[0]->IsPlaced());
    EXPECT_FALSE(n[1]->IsPlaced());
}

TEST_F(CaseLayouts, Case2PutsCommonParentsBetweenTheHubs)
{
    // root, three parents g1..g3 of both hubs h1 and h2.
    auto n = Nodes(6);
    TGraphNode *root = n[0], *h1 = n[4], *h2 = n[5];
    for (int g = 1; g <= 3; ++g)
        Links({{root, n[g]}, {n[g], h1}, {n[g], h2}});
    h1->ParentCount = h2->ParentCount = 3;
    frame->LayoutCase2(List());
    EXPECT_TRUE(h1->IsHub);
    EXPECT_TRUE(h2->IsHub);
    EXPECT_EQ(Cells({root, n[1], n[2], n[3], h1, h2}),
              (CellList{{0, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {0, 2}}));
    EXPECT_EQ(n[2]->PlaceRule, 3);
}

TEST_F(CaseLayouts, Case2LeavesACommonParentWhoseCellIsTaken)
{
    // The hubs are linked directly, so the parents start at row 1, which is taken.
    auto n = Nodes(5);
    TGraphNode *h1 = n[3], *h2 = n[4];
    Links({{n[1], h1}, {n[1], h2}, {n[2], h1}, {n[2], h2}, {h1, h2}});
    h1->ParentCount = h2->ParentCount = 2;
    Put(n[0], 1, 1);
    frame->FOptParentChain = false;
    frame->FOptPlaceRest = false;
    frame->LayoutCase2(List());
    EXPECT_FALSE(n[1]->IsPlaced());
    EXPECT_FALSE(n[2]->IsPlaced());
    EXPECT_EQ(Cells({h1, h2}), (CellList{{2, 0}, {0, 0}}));
}

TEST_F(CaseLayouts, Case2MakesRoomAndPlacesTheHubsNeighbours)
{
    // h2 has five leaves and one more neighbour; h1 one parent in common.
    auto n = Nodes(4);
    TGraphNode *g = n[1], *h1 = n[2], *h2 = n[3];
    Links({{n[0], g}, {g, h1}, {g, h2}});
    h1->ParentCount = h2->ParentCount = 2;
    std::vector<TGraphNode*> leaves;
    for (int i = 0; i < 5; ++i) {
        leaves.push_back(Node());
        Link(h2, leaves.back());
    }
    TGraphNode* further = Node();
    Links({{h2, further}, {further, Node()}});
    frame->LayoutCase2(List());
    std::set<std::pair<std::int32_t, std::int32_t>> cells;
    for (const TGraphNode* node : List()) {
        if (node->Column < 0)
            continue;
        EXPECT_TRUE(cells.insert(Cell(node)).second) << node->Caption.toStdString();
    }
    for (const TGraphNode* leaf : leaves)
        EXPECT_TRUE(leaf->IsPlaced());
    EXPECT_EQ(further->Column, h2->Column + 1);
    EXPECT_EQ(further->PlaceRule, 6);
}

TEST_F(CaseLayouts, Case3ColumnsFollowTheMostCommonParents)
{
    struct Case {
        const char* name;
        bool parentsOfAAndC;
        CellList hubs; // a, b, c
    };
    const Case cases[] = {
        {"only the root in common: the pair a-b", false, {{3, 3}, {0, 1}, {2, 0}}},
        {"common parents of a and c", true, {{0, 1}, {2, 0}, {3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto n = Nodes(6); // root, a, b, cc, g1, g2
        TGraphNode *a = n[1], *b = n[2], *cc = n[3];
        Links({{n[0], a}, {n[0], b}, {n[0], cc}});
        a->ParentCount = 6;
        b->ParentCount = 4;
        cc->ParentCount = 3;
        if (c.parentsOfAAndC)
            Links({{n[4], a}, {n[4], cc}, {n[5], a}, {n[5], cc}, {n[0], n[4]}});
        frame->FOptParentChain = false;
        frame->LayoutCase3(List(), 6, 4, 3);
        EXPECT_EQ(Cells({a, b, cc}), c.hubs);
        EXPECT_TRUE(a->IsHub && b->IsHub && cc->IsHub);
        // The root and g1 and g2 hold a and c; g1, a child of the root, follows it.
        if (c.parentsOfAAndC) {
            EXPECT_EQ(Cells({n[0], n[4], n[5]}), (CellList{{1, 2}, {1, 3}, {1, 4}}));
        }
    }
}

TEST_F(CaseLayouts, Case3WithAMissingHubPlacesNothing)
{
    auto n = Nodes(3);
    n[1]->ParentCount = 5;
    n[2]->ParentCount = 4;
    frame->LayoutCase3(List(), 5, 4, 3);
    EXPECT_FALSE(n[1]->IsPlaced());
    EXPECT_TRUE(n[1]->IsHub);
}

TEST_F(CaseLayouts, DefaultLayoutTakesTheEarlierOfEqualHubs)
{
    // n1 and n2 both have three edges; n1 comes first.
    auto n = Nodes(7);
    Links({{n[0], n[1]}, {n[1], n[3]}, {n[1], n[4]}, {n[2], n[5]}, {n[2], n[6]}, {n[0], n[2]}});
    frame->LayoutCaseDefault(List());
    EXPECT_EQ(n[1]->Column, 0);
    EXPECT_EQ(n[1]->PlaceRule, 10);
    EXPECT_EQ(n[0]->Column, 1);
    EXPECT_EQ(n[3]->PlaceRule, 11);
    EXPECT_FALSE(n[2]->IsPlaced());
}

} // namespace
