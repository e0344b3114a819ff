#include "StructureFixture.h"

#include <gtest/gtest.h>

namespace {

using PixelPlacement = StructureFixture;

TEST_F(PixelPlacement, IsPointBlocked)
{
    auto n = Nodes(6);
    At(n[0], 100, 50);
    n[0]->Width = 60;
    // A vertical line at x 300 and a horizontal one at y 200, both drawn; a hidden vertical one.
    At(n[1], 300, 0);
    At(n[2], 300, 100);
    At(n[3], 400, 200);
    At(n[4], 500, 200);
    At(n[5], 600, 0);
    for (TGraphNode* node : n)
        node->Width = node == n[0] ? 60 : 1;
    Link(n[1], n[2]);
    Link(n[3], n[4]);
    Link(n[5], n[1])->Visible = false;
    struct Case {
        std::int32_t x, y;
        bool blocked;
    };
    const Case cases[] = {
        {100, 50, true},  {159, 64, true},  {41, 36, true},   {100, 65, false}, {160, 50, false},
        {300, 50, true},  {300, 100, true}, {300, 116, false}, {450, 200, true}, {501, 200, false},
        {450, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame->IsPointBlocked(c.x, c.y), c.blocked) << c.x << "," << c.y;
    // A line with an unplaced end blocks nothing; the node test takes every node all the same.
    n[2]->Column = -1;
    EXPECT_FALSE(frame->IsPointBlocked(300, 50));
    EXPECT_TRUE(frame->IsPointBlocked(300, 100));
}

TEST_F(PixelPlacement, PlaceNearTriesBelowFirstInTheLowerHalf)
{
    struct Case {
        const char* name;
        std::int32_t anchorY;
        std::int32_t expectedY;
    };
    const Case cases[] = {{"lower half", 300, 320}, {"upper half", 100, 80}, {"exactly half way", 200, 220}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TGraphNode* anchor = Node(40);
        At(anchor, 200, c.anchorY);
        TGraphNode* node = Node(40);
        frame->PlaceNear(node, anchor);
        EXPECT_EQ(node->Column, -2);
        EXPECT_EQ(node->X, 200);
        EXPECT_EQ(node->Y, c.expectedY);
        // Every free candidate was judged by a crossing count.
        EXPECT_EQ(frame->FPositionCount, 8);
    }
}

TEST_F(PixelPlacement, PlaceNearPrefersFewerCrossingsAndDropsBelowWhenAllBlocked)
{
    // The node is linked to z far below; a line from (150,330) to (250,330) is crossed by the
    // way down from straight below and above the anchor, not from its right.
    auto n = Nodes(5);
    TGraphNode *anchor = n[0], *z = n[1], *node = n[4];
    for (TGraphNode* each : n)
        each->Width = 40;
    At(anchor, 200, 300);
    At(z, 260, 500);
    At(n[2], 150, 330);
    At(n[3], 250, 330);
    Link(n[2], n[3]);
    Link(node, z);
    frame->PlaceNear(node, anchor);
    EXPECT_EQ(node->X, 250);
    EXPECT_EQ(node->Y, 300);
    // The first placed node standing at a candidate's X takes the node's width.
    EXPECT_EQ(n[3]->Width, 40);

    // Wide boxes above, on and below the anchor's row leave no candidate.
    SetUp();
    auto m = Nodes(4);
    At(m[0], 200, 300);
    At(m[1], 200, 280);
    At(m[2], 200, 320);
    for (int i = 0; i < 3; ++i)
        m[i]->Width = 200;
    frame->PlaceNear(m[3], m[0]);
    EXPECT_EQ(m[3]->X, 200);
    EXPECT_EQ(m[3]->Y, 315);

    // Switched off it leaves the node alone.
    SetUp();
    auto k = Nodes(2);
    At(k[0], 10, 10);
    frame->FOptAvoidOverlap = false;
    frame->PlaceNear(k[1], k[0]);
    EXPECT_FALSE(k[1]->IsPlaced());
}

TEST_F(PixelPlacement, PlaceBetween)
{
    struct Case {
        const char* name;
        double fraction;
        bool blockMiddle;
        bool blockAbove;
        std::int32_t x, y;
    };
    const Case cases[] = {
        {"half way", 0.5, false, false, 200, 60},
        {"two thirds towards a", 0.6667, false, false, 233, 66},
        {"blocked: above on equal crossings", 0.5, true, false, 200, 40},
        {"blocked above too: below", 0.5, true, true, 200, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto n = Nodes(3);
        At(n[0], 300, 80);
        At(n[1], 100, 40);
        for (TGraphNode* each : n)
            each->Width = 20;
        if (c.blockMiddle)
            At(Node(20), 200, 60);
        if (c.blockAbove)
            At(Node(20), 200, 40);
        frame->PlaceBetween(n[2], n[0], c.fraction, n[1]);
        EXPECT_EQ(n[2]->Column, -2);
        EXPECT_EQ(n[2]->X, c.x);
        EXPECT_EQ(n[2]->Y, c.y);
    }
}

TEST_F(PixelPlacement, PlaceBetweenChoosesTheSideWithFewerCrossings)
{
    // Blocked in the middle; the way up to the node's partner crosses a line, the way down not.
    auto n = Nodes(7);
    for (TGraphNode* each : n)
        each->Width = 20;
    At(n[0], 300, 80);
    At(n[1], 100, 40);
    At(n[3], 200, 60);  // the obstacle
    At(n[4], 400, 50); // the node's partner
    At(n[5], 300, 30);
    At(n[6], 300, 55);
    Link(n[2], n[4]);
    Link(n[5], n[6]);
    frame->PlaceBetween(n[2], n[0], 0.5, n[1]);
    EXPECT_EQ(n[2]->Y, 80);
}

class PixelHub : public PixelPlacement {
protected:
    // A hub lined up with neighbours at X 300 and the given Ys; the node is linked to `partner`.
    void Make(std::initializer_list<std::int32_t> ys)
    {
        hub = Node();
        At(hub, 100, 60);
        hub->PlaceRule = 12;
        for (std::int32_t y : ys) {
            TGraphNode* end = Node();
            At(end, 300, y);
            end->PlaceRule = 13;
            Link(hub, end);
        }
        other = Node();
        At(other, 100, 300);
        node = Node();
        node->Column = -2;
    }
    TGraphNode* hub = nullptr;
    TGraphNode* other = nullptr;
    TGraphNode* node = nullptr;
};

TEST_F(PixelHub, EqualCountsChooseTheBottom)
{
    Make({100, 40});
    EXPECT_TRUE(frame->PlaceBesideHub(node, hub, other));
    EXPECT_EQ(node->X, 300);
    EXPECT_EQ(node->Y, 125);
}

TEST_F(PixelHub, FewerCrossingsChooseAGapOrTheTop)
{
    // A vertical line at x 400 from y 50 to 130; the node is linked to w at (500, 70).
    Make({40, 100});
    TGraphNode* w = Node();
    At(w, 500, 70);
    Link(node, w);
    TGraphNode* top = Node();
    TGraphNode* bottom = Node();
    At(top, 400, 50);
    At(bottom, 400, 130);
    Link(top, bottom);
    // At the top (y 20) the link passes above the line; the gap and the bottom cross it. The
    // node itself is no obstacle to its own candidate.
    EXPECT_TRUE(frame->PlaceBesideHub(node, hub, other));
    EXPECT_EQ(node->Y, 20);

    // Lines that the ways from the top and from the bottom cross, not from the gap (y 70).
    top->Y = 10;
    bottom->Y = 65;
    w->Y = 90;
    TGraphNode* lower = Node();
    TGraphNode* lowest = Node();
    At(lower, 450, 95);
    At(lowest, 450, 130);
    Link(lower, lowest);
    frame->PlaceBesideHub(node, hub, other);
    EXPECT_EQ(node->Y, 70);
}

TEST_F(PixelHub, RefusesWhatItCannotLineUp)
{
    Make({40});
    EXPECT_FALSE(frame->PlaceBesideHub(node, hub, other)); // one edge only
    SetUp();
    Make({40, 100});
    other->X = 301;
    EXPECT_FALSE(frame->PlaceBesideHub(node, hub, other)); // the other end lies further right
    EXPECT_FALSE(frame->PlaceBesideHub(nullptr, hub, other));
    // Between a lined-up hub and a node left of its neighbours the node goes beside the hub.
    other->X = 100;
    frame->PlaceBetween(node, hub, 0.5, other);
    EXPECT_EQ(node->X, 300);
    EXPECT_EQ(node->Y, 125);
}

} // namespace
