// The layout driver on small graphs made as the builder leaves them (edges only in the frame's
// list, levels set), and the pixel steps after the grid.
#include "RandomStructure.h"
#include "StructureFixture.h"

#include <QLineEdit>
#include <set>
#include <gtest/gtest.h>

namespace {

class LayoutDriver : public StructureFixture {
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        frame->FCaptionMeasurer = [](const QString& caption, bool) { return 6.0 * caption.size(); };
    }
    // A node at `level` whose caption is its index.
    TGraphNode* At(std::int32_t level)
    {
        TGraphNode* node = Node();
        node->Level = level;
        return node;
    }
    // A visible edge from a to b, known only to the frame's list, and b one of a's children.
    void Edge(TGraphNode* a, TGraphNode* b)
    {
        frame->FEdges->FindOrAdd(a, b)->Visible = true;
        a->Children.push_back(b);
    }
    // A root, `parents` nodes below it and a hub below all of them, for each count given; in the
    // builder's order, level by level, so each hub counts its own parents.
    void Hubs(std::initializer_list<int> parentCounts)
    {
        TGraphNode* root = At(0);
        std::vector<std::vector<TGraphNode*>> parents;
        for (int count : parentCounts) {
            parents.emplace_back();
            for (int k = 0; k < count; ++k) {
                parents.back().push_back(At(1));
                Edge(root, parents.back().back());
            }
        }
        for (const auto& group : parents) {
            TGraphNode* hub = At(2);
            for (TGraphNode* parent : group)
                Edge(parent, hub);
        }
    }
};

TEST_F(LayoutDriver, TheCaseFollowsTheMultiParentNodes)
{
    struct Case {
        std::initializer_list<int> hubs;
        const char* label;
        bool defaultLayout;
    };
    const Case cases[] = {
        {{}, "Case0", false},         {{2}, "Case1", false},           {{2, 3}, "Case2", false},
        {{9, 3, 2}, "CaseDflt", false}, {{5, 5, 2}, "Case3", false}, {{2, 2, 2, 2}, "CaseDflt", true},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.hubs.size() == 0) {
            TGraphNode* root = At(0);
            Edge(root, At(1));
        } else {
            Hubs(c.hubs);
        }
        frame->LayoutStructure();
        EXPECT_EQ(frame->FLayoutLabel, QLatin1String(c.label)) << c.label;
        EXPECT_EQ(frame->FDefaultLayout, c.defaultLayout) << c.label;
        // Every node has a position of its own.
        std::set<std::pair<int, int>> spots;
        for (const TGraphNode* node : List()) {
            EXPECT_NE(node->Column, -1) << c.label;
            spots.insert({node->X, node->Y});
        }
        EXPECT_EQ(spots.size(), List().size()) << c.label;
        EXPECT_TRUE(frame->edtStructure->text().startsWith(QStringLiteral("#SnyPt=")));
    }
}

TEST_F(LayoutDriver, DetailModeCountsEdgesInCaptionsAndWritesTheStatistics)
{
    frame->FShowDetails = true;
    // root - a - b - leaf: chains of single children from a and from b end at the leaf; root -
    // c - d - a: the chain from c ends at d, which has two parents.
    TGraphNode* root = At(0);
    root->Caption = QStringLiteral("12 Pomp");
    TGraphNode* a = At(1);
    TGraphNode* b = At(2);
    TGraphNode* leaf = At(3);
    TGraphNode* c = At(1);
    TGraphNode* d = At(2);
    Edge(root, a);
    Edge(a, b);
    Edge(b, leaf);
    Edge(root, c);
    Edge(c, d);
    Edge(d, a);
    frame->LayoutStructure();
    EXPECT_EQ(root->Caption, QStringLiteral("12 Pomp(2)"));
    EXPECT_EQ(frame->edtCounts->text(),
              QStringLiteral("Nodes#=6,Edge#=6MayPar#=1;Case1,Other; 3 ;Tak; 1 ; leaf;  2 ;Tot; 6;\n"
                             ";    ;ParentsCnts; 0=1;1=4;2=1;;\n"));
    EXPECT_FALSE(frame->edtStructure->isHidden());
}

TEST_F(LayoutDriver, SeededStructuresLeaveNoNodeAtTheOriginUnlessPlacedThere)
{
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        MakeRandomStructure(*frame, 40, seed, seed % 6);
        // The driver fills the edge lists itself.
        for (TGraphNode* node : List()) {
            node->Edges.clear();
            node->Caption = QStringLiteral("n%1").arg(node->Width);
        }
        frame->LayoutStructure();
        for (const TGraphNode* node : List()) {
            ASSERT_NE(node->Column, -1) << seed;
            if (node->X == 0 && node->Y == 0)
                ADD_FAILURE() << "seed " << seed << " left a node at the origin";
        }
        EXPECT_EQ(frame->FCrossingCount, TCrossingCounter::CountAll(frame->FLayoutEdges->Items())) << seed;
    }
}

TEST_F(LayoutDriver, SeededStructuresAreDrawnWholeWithinTheirHost)
{
    host->show();
    for (const bool fitted : {false, true})
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (fitted ? ", fitted" : ""));
            frame->FFitHost = fitted;
            frame->FMaxHostWidth = 500;
            frame->FMaxHostHeight = 300;
            MakeRandomStructure(*frame, 40, seed, seed % 6);
            for (TGraphNode* node : List()) {
                node->Edges.clear();
                node->Caption = QStringLiteral("n%1").arg(node->Width);
            }
            frame->LayoutStructure();
            const QRect bounds = frame->DrawingBounds();
            EXPECT_GE(bounds.left(), 0);
            EXPECT_GE(bounds.top(), 0);
            const double scale = frame->DrawingScale();
            EXPECT_TRUE(QRectF(frame->PaintBoxPosition->rect())
                            .contains(QRectF(QPointF(bounds.topLeft()) * scale, QPointF(bounds.bottomRight()) * scale)))
                << bounds.width() << "x" << bounds.height() << " at " << scale;
            if (fitted)
                EXPECT_TRUE(QRect(0, 0, 500, 300).contains(host->rect()));
        }
}

using PixelSteps = StructureFixture;

TEST_F(PixelSteps, GapColumnsOpenBetweenColumnsJoinedByHiddenEdges)
{
    struct Case {
        std::int32_t fromColumn, toColumn;
        std::vector<std::uint16_t> widths;
    };
    // Two hidden edges from column 3 to column 2 open one gap; from 2 to 3 they open two.
    const Case cases[] = {{3, 2, {50, 60, 70, 80, 90}}, {2, 3, {50, 60, 70, 80, 90}}};
    const std::vector<std::vector<std::uint16_t>> expected = {{50, 60, 70, 50, 80, 90},
                                                              {50, 60, 70, 50, 50, 80, 90}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SetUp();
        frame->FMaxColumn = 4;
        auto n = Nodes(4);
        Put(n[0], cases[i].fromColumn, 0);
        Put(n[1], cases[i].toColumn, 0);
        Put(n[2], cases[i].fromColumn, 1);
        Put(n[3], cases[i].toColumn, 1);
        Link(n[0], n[1])->Visible = false;
        Link(n[2], n[3])->Visible = false;
        EXPECT_EQ(frame->InsertGapColumns({}, {}, cases[i].widths), expected[i]) << i;
        EXPECT_EQ(frame->FMaxColumn, static_cast<std::int32_t>(expected[i].size()) - 1);
        // The nodes right of the gap moved one column per gap.
        EXPECT_EQ(n[0]->Column - n[1]->Column, cases[i].fromColumn > cases[i].toColumn ? 2 : -3) << i;
    }
}

TEST_F(PixelSteps, ANarrowHostClosesTheGapsButNeverCutsABox)
{
    struct Case {
        const char* name;
        int hostWidth;
        std::int32_t boxWidth, firstOffset;
        std::int32_t firstStep, step; // between the columns' left edges
    };
    // Five columns 100 wide: sum 1000. A host 100 short takes 25 from each of the four gaps; one
    // 300 short would take 75 but the gaps keep 40; a shifted or wider box keeps its 40 beyond it.
    const Case cases[] = {
        {"a little narrow", 900, 100, 0, 175, 175},
        {"far too narrow", 700, 100, 0, 140, 140},
        {"shifted box", 700, 100, 30, 170, 140},
        {"boxes wider than their column", 700, 130, 0, 170, 170},
    };
    for (const Case& c : cases) {
        SetUp();
        host->resize(c.hostWidth, 400);
        frame->FMaxColumn = 4;
        auto n = Nodes(5);
        for (int i = 0; i < 5; ++i) {
            Put(n[i], i, 0);
            n[i]->Width = c.boxWidth;
        }
        n[0]->XOffset = c.firstOffset;
        frame->ComputePixelPositions({100, 100, 100, 100, 100});
        EXPECT_EQ(n[0]->X, 10 + c.firstOffset) << c.name;
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(n[i]->X - n[i - 1]->X + n[i - 1]->XOffset, i == 1 ? c.firstStep : c.step)
                << c.name << " column " << i;
        for (const TGraphNode* node : n) {
            EXPECT_EQ(node->Width, c.boxWidth) << c.name;
            EXPECT_FALSE(node->Clipped) << c.name;
        }
    }
    // No grid rows: the step is computed for two rows (and at most 50).
    EXPECT_EQ(frame->FMaxRow, 1);
}

TEST_F(PixelSteps, TheHostFitsTheDrawingAndDetailModeShowsTheEdits)
{
    frame->FFitHost = true;
    frame->FMaxHostWidth = 600;
    frame->FMaxHostHeight = 300;
    frame->FShowDetails = true;
    frame->FMaxColumn = 1;
    frame->FMaxRow = 2;
    auto n = Nodes(2);
    Put(n[0], 0, 0);
    Put(n[1], 1, 2);
    frame->ComputePixelPositions({60, 80});
    // sum = 60 + 80 + 100 + 100 = 340; width min(600, 370) + 20, height min(300, 150) + 38.
    EXPECT_EQ(host->size(), QSize(390, 188));
    EXPECT_EQ(frame->edtStructure->parentWidget(), host.get());
    const std::int32_t step = std::min((188 - 30 - 44) / 3, 50);
    EXPECT_EQ(n[1]->Y, 2 * step + 44 + 10);
    EXPECT_EQ(n[1]->X, 10 + 60 + 100);
}

TEST_F(PixelSteps, OffGridNodesFindPlacesBesideTheirNeighboursAndHiddenEdgesGo)
{
    auto n = Nodes(7);
    At(n[0], 100, 100);
    At(n[1], 300, 100);
    At(n[2], 200, 300);
    // n[3] has three placed neighbours: it goes to the average of their corners.
    Links({{n[3], n[0]}, {n[3], n[1]}, {n[3], n[2]}});
    // n[4] has two: halfway between them.
    Links({{n[4], n[0]}, {n[4], n[1]}});
    // n[5] is a leaf of n[2]; n[6] hangs on a hidden edge only.
    Link(n[5], n[2]);
    TGraphEdge* hidden = Link(n[6], n[0]);
    hidden->Visible = false;
    frame->PlaceOffGridNodes({n[3], n[4], n[5], n[6]});
    EXPECT_EQ(std::make_pair(n[3]->X, n[3]->Y), std::make_pair(200, 166));
    EXPECT_EQ(n[4]->X, 200);
    EXPECT_NE(n[4]->Y, n[3]->Y);
    EXPECT_EQ(n[5]->Column, -2);
    EXPECT_NE(std::make_pair(n[5]->X, n[5]->Y), std::make_pair(200, 300));
    for (const TGraphEdge* edge : frame->FEdges->Items())
        EXPECT_TRUE(edge->Visible);
    EXPECT_TRUE(n[6]->Edges.empty());
}

TEST_F(PixelSteps, SwappedAxesTurnTheDrawing)
{
    auto n = Nodes(2);
    At(n[0], 10, 70);
    At(n[1], 150, 20);
    TGraphEdge* edge = Link(n[0], n[1]);
    edge->FromSide = edge->ToSide = 1;
    n[0]->PlaceRule = 1;
    frame->FMaxColumn = 7;
    frame->FMaxRow = 1;
    frame->SwapAxes();
    EXPECT_EQ(std::make_pair(n[0]->X, n[0]->Y), std::make_pair(70, 10));
    EXPECT_EQ(std::make_pair(n[1]->X, n[1]->Y), std::make_pair(20, 150));
    EXPECT_EQ(frame->FMaxColumn, 1);
    EXPECT_EQ(frame->FMaxRow, 7);
    EXPECT_EQ(edge->FromSide, 2);
    EXPECT_EQ(edge->ToSide, 2);
}

} // namespace
