/*
 * Checks the measuring and line geometry behind the structure drawing: caption and column widths,
 * parent counts, nodes moved off lines, the sides where lines attach, and crossings. The tests put
 * nodes into cells or at pixel positions, call a method of the frame, and read the result from
 * nodes, edges or output arguments. Column -1 marks an unplaced node and -2 one off the grid.
 * Column widths leave out both, but nudging and crossing counts still use lines that end at -2.
 */
#include "StructureFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using Geometry = StructureFixture;

TEST_F(Geometry, MeasureNodesClipsCaptionsWiderThan220)
{
    // The limit applies after the fraction is dropped: 220.99 counts as 220 and fits, while 221.0
    // is clipped.
    const std::map<QString, double> widths{{"root", 40.7}, {"a", 220.0}, {"b", 221.0}, {"c", 220.99}};
    std::vector<bool> boldAsked;
    frame->FCaptionMeasurer = [&](const QString& caption, bool root) {
        boldAsked.push_back(root);
        return widths.at(caption);
    };
    auto n = Nodes(4);
    n[0]->Caption = "root";
    n[1]->Caption = "a";
    n[2]->Caption = "b";
    n[3]->Caption = "c";
    frame->MeasureNodes();
    struct Expected {
        std::int32_t textWidth, width;
        bool clipped;
    };
    // Five pixels are added to the whole part, so 40.7 gives 45. TextWidth keeps the full 226 for
    // the 221 caption, while Width stops at 225.
    const Expected expected[] = {{45, 45, false}, {225, 225, false}, {226, 225, true}, {225, 225, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(n[i]->TextWidth, expected[i].textWidth);
        EXPECT_EQ(n[i]->Width, expected[i].width);
        EXPECT_EQ(n[i]->Clipped, expected[i].clipped);
    }
    // The measurer is asked once per node in list order, and only the first node is measured as
    // the root.
    EXPECT_EQ(boldAsked, (std::vector<bool>{true, false, false, false}));
}

TEST_F(Geometry, MeasureNodesWithTheSharedFontsGrowsWithTheCaption)
{
    auto n = Nodes(2);
    n[0]->Caption = "Kas";
    n[1]->Caption = "Kas 1 met een lange naam";
    frame->MeasureNodes();
    // No measurer is set, so real fonts decide the widths. The test compares sizes only; more than
    // 5 means that the text added to the fixed margin.
    EXPECT_GT(n[0]->Width, 5);
    EXPECT_GT(n[1]->Width, n[0]->Width);
}

TEST_F(Geometry, ColumnWidthsCountOnlyNodesOnTheGrid)
{
    auto n = Nodes(5);
    const std::int32_t cells[][3] = {{0, 0, 30}, {1, 0, 50}, {1, 1, 70}, {-2, 0, 300}, {-1, -1, 400}};
    for (int i = 0; i < 5; ++i) {
        Put(n[i], cells[i][0], cells[i][1]);
        n[i]->Width = cells[i][2];
    }
    frame->FMaxColumn = 2;
    // The nines are leftovers that must be overwritten, also in column 2, which has no nodes and
    // ends at 0.
    std::vector<std::uint16_t> widths{9, 9, 9};
    frame->ComputeColumnWidths(&widths);
    EXPECT_EQ(widths, (std::vector<std::uint16_t>{30, 70, 0}));
    // A null vector must be accepted.
    frame->ComputeColumnWidths(nullptr);
}

TEST_F(Geometry, CountParentsHistogram)
{
    const std::int32_t parentCounts[] = {0, 1, 1, 2, 3, 29, 30, 45};
    for (std::int32_t count : parentCounts)
        Node()->ParentCount = count;
    // The nonzero start values and the unfilled array show that the call sets its outputs itself.
    std::int32_t leafChains = 5, linkChains = 5, counters[30];
    EXPECT_EQ(frame->CountParents(leafChains, linkChains, counters), 5);
    EXPECT_EQ(leafChains, 0);
    EXPECT_EQ(linkChains, 0);
    EXPECT_EQ(counters[1], 2);
    EXPECT_EQ(counters[2], 1);
    // The last counter collects everything from 29 up, here 29, 30 and 45.
    EXPECT_EQ(counters[29], 3);
}

TEST_F(Geometry, NudgeNodesOffEdges)
{
    struct Case {
        const char* name;
        std::int32_t ax, ay, bx, by, px, py;
        std::int32_t aOffset;
        bool nudge;
        std::int32_t bColumn;
        std::int32_t expectedX, expectedY;
    };
    const Case cases[] = {
        {"vertical line through the node", 100, 0, 100, 100, 100, 50, 0, true, 0, 120, 50},
        {"on the vertical line's end", 100, 0, 100, 100, 100, 100, 0, true, 0, 120, 100},
        {"vertical line of indented ends", 100, 0, 100, 100, 100, 50, 30, true, 0, 100, 50},
        {"horizontal line through the node", 0, 50, 200, 50, 100, 50, 0, true, 0, 100, 70},
        {"beside the line", 0, 50, 200, 50, 201, 50, 0, true, 0, 201, 50},
        {"nudging switched off", 100, 0, 100, 100, 100, 50, 0, false, 0, 100, 50},
        {"an unplaced end", 100, 0, 100, 100, 100, 50, 0, true, -1, 100, 50},
        {"an end off the grid", 100, 0, 100, 100, 100, 50, 0, true, -2, 120, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto n = Nodes(3);
        Link(n[0], n[1]);
        At(n[0], c.ax, c.ay);
        At(n[1], c.bx, c.by);
        At(n[2], c.px, c.py);
        n[1]->Column = c.bColumn;
        n[0]->XOffset = c.aOffset;
        frame->FOptNudge = c.nudge;
        frame->NudgeNodesOffEdges(List());
        EXPECT_EQ(n[2]->X, c.expectedX);
        EXPECT_EQ(n[2]->Y, c.expectedY);
        // The ends of the line itself never move.
        EXPECT_EQ(n[0]->X, c.ax);
    }
}

TEST_F(Geometry, MarkColumnEdgesAttachesLinesWithinOneColumnAtTopAndBottom)
{
    auto n = Nodes(6);
    const std::int32_t cells[][2] = {{1, 0}, {1, 1}, {2, 0}, {-2, 0}, {-2, 1}, {0, 0}};
    for (int i = 0; i < 6; ++i)
        Put(n[i], cells[i][0], cells[i][1]);
    n[5]->PlaceRule = 1;
    TGraphEdge* sameColumn = Link(n[0], n[1]);
    TGraphEdge* otherColumn = Link(n[0], n[2]);
    TGraphEdge* offGrid = Link(n[3], n[4]);
    Put(n[5], 1, 3);
    TGraphEdge* levelRule = Link(n[5], n[1]);
    frame->MarkColumnEdges();
    EXPECT_EQ(sameColumn->FromSide, 1);
    EXPECT_EQ(sameColumn->ToSide, 1);
    EXPECT_EQ(otherColumn->FromSide, 2);
    EXPECT_EQ(offGrid->FromSide, 2);
    // Both ends are in column 1, yet the side stays 2 because one end has PlaceRule 1. LayoutCase0
    // gives its nodes that rule and sets the sides of their edges itself.
    EXPECT_EQ(levelRule->ToSide, 2);
}

TEST_F(Geometry, CountCrossings)
{
    struct Case {
        const char* name;
        std::int32_t a[2], b[2], c[2], d[2];
        std::int32_t dColumn;
        std::int32_t expected;
    };
    // Only a true crossing inside both lines counts. In the touching case the second line starts
    // at (50,50), on the first, and adds nothing; neither do overlapping lines.
    const Case cases[] = {
        {"crossing", {0, 0}, {100, 100}, {0, 100}, {100, 0}, 0, 1},
        {"apart", {0, 0}, {100, 0}, {0, 100}, {100, 100}, 0, 0},
        {"touching at an end", {0, 0}, {100, 100}, {50, 50}, {100, 0}, 0, 0},
        {"collinear overlapping", {0, 0}, {100, 0}, {50, 0}, {150, 0}, 0, 0},
        {"parallel between the same columns", {0, 0}, {100, 20}, {0, 40}, {100, 60}, 0, 0},
        {"an unplaced end", {0, 0}, {100, 100}, {0, 100}, {100, 0}, -1, 0},
        {"an end off the grid", {0, 0}, {100, 100}, {0, 100}, {100, 0}, -2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto n = Nodes(4);
        Link(n[0], n[1]);
        Link(n[2], n[3]);
        At(n[0], c.a[0], c.a[1]);
        At(n[1], c.b[0], c.b[1]);
        At(n[2], c.c[0], c.c[1]);
        At(n[3], c.d[0], c.d[1]);
        n[3]->Column = c.dColumn;
        EXPECT_EQ(frame->CountCrossings(), c.expected);
        // This holds for each case because SetUp starts the loop with a fresh frame.
        EXPECT_EQ(frame->FPositionCount, 1);
    }
}

TEST_F(Geometry, CrossingsSharingANodeNeverCount)
{
    // Two lines from one box, and a third that crosses one of them.
    auto n = Nodes(5);
    // At x = 50 the first two lines are at y = 25 and y = 75. The third runs from y = 0 to 40, so
    // it crosses only the upper one, and the meeting point at n[0] is not counted.
    Links({{n[0], n[1]}, {n[0], n[2]}, {n[3], n[4]}});
    At(n[0], 0, 50);
    At(n[1], 100, 0);
    At(n[2], 100, 100);
    At(n[3], 50, 0);
    At(n[4], 50, 40);
    EXPECT_EQ(frame->CountCrossings(), 1);
    // Moving one box is followed: the line through it now misses the other.
    n[4]->Y = 10;
    // The third line now ends at y = 10, short of 25.
    EXPECT_EQ(frame->CountCrossings(), 0);
    EXPECT_EQ(frame->FPositionCount, 2);
}

} // namespace
