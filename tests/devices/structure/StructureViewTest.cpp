// The drawn structure, grabbed offscreen, and the mouse on it.
#include "StructureFixture.h"

#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "gfx/SharedFonts.h"
#include "tests/support/PaintCounter.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

bool Reddish(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
}
bool Bluish(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100;
}
// The green limit keeps the host's background out: (0, 200, 0) has a gray value of only 100 and
// would count as dark by the first test alone. Pure red and pure blue do count as dark.
bool Dark(QRgb c)
{
    return qGray(c) < 200 && qGreen(c) < 180;
}
int CountIn(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    int n = 0;
    // The area is cut to the image, so a probe reaching over the edge counts fewer pixels instead
    // of reading outside. QRect's bottom and right are still inside the rectangle, hence the <=.
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

class StructureView : public StructureFixture {
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        QPalette palette = host->palette();
        // A green that the drawing does not use makes visible where the paint box has painted and
        // where the host still shows through.
        palette.setColor(QPalette::Window, QColor(0, 200, 0));
        host->setPalette(palette);
        host->setAutoFillBackground(true);
        host->resize(400, 200);
        host->show();
        // Paired with FreeSharedFonts in TearDown; the grabs in between draw captions.
        CreateSharedFonts();
    }
    void TearDown() override
    {
        FreeSharedFonts();
        StructureFixture::TearDown();
    }
    // root at (20, 20), a at (200, 20), b at (200, 120): root - a, a - b.
    std::vector<TGraphNode*> Drawn()
    {
        auto n = Nodes(3);
        At(n[0], 20, 20);
        At(n[1], 200, 20);
        At(n[2], 200, 120);
        n[0]->Caption = QStringLiteral("Belichting");
        n[1]->Caption = QStringLiteral("Lampen");
        n[2]->Caption = QStringLiteral("Klok");
        // Equal widths mean that the captions fit their boxes; a test of cut captions sets them
        // apart.
        for (TGraphNode* node : n)
            node->TextWidth = node->Width = 80;
        // The order of linking fixes the order in each node's Edges: for a, Edges[0] leads to the
        // root and Edges[1] to b, and later tests rely on those positions.
        Link(n[0], n[1]);
        Link(n[1], n[2]);
        return n;
    }
    QImage Grab() const { return frame->PaintBoxPosition->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The pointer over the drawing's point (x, y), where the drawing is shown smaller when the
    // paint box cannot hold it.
    QPointF OnScreen(int x, int y) const { return QPointF(x, y) * frame->DrawingScale(); }
    void Move(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(QEvent::MouseMove, OnScreen(x, y), OnScreen(x, y), Qt::NoButton, Qt::NoButton, modifiers);
        // sendEvent runs the handler before it returns, so the hot node and the colours can be
        // checked at once; repaints wait for processEvents.
        QApplication::sendEvent(frame->PaintBoxPosition, &event);
    }
    void Press(QEvent::Type type, int x, int y)
    {
        // As Qt reports a real release, button() still names the left button while buttons() no
        // longer holds it.
        QMouseEvent event(type, OnScreen(x, y), OnScreen(x, y), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame->PaintBoxPosition, &event);
    }
};

TEST_F(StructureView, NothingIsPaintedBeforeTheFirstStructure)
{
    // Null layout edges are the state before a first structure. The host's green of 200 passes the
    // limit of 150, so only ink could be counted.
    frame->FLayoutEdges = nullptr;
    const QImage before = Grab();
    EXPECT_EQ(CountIn(before, before.rect(), [](QRgb c) { return qGreen(c) < 150; }), 0);
    frame->FLayoutEdges = frame->FEdges.get();
    Drawn();
    const QImage after = Grab();
    after.save(QStringLiteral("structure_view_drawn.png"));
    // Once there is a structure the paint box fills its own background, so no host green is left
    // even in the empty corner.
    EXPECT_EQ(CountIn(after, QRect(0, 0, 10, 10), [](QRgb c) { return qGreen(c) == 200 && qRed(c) == 0; }), 0);
}

TEST_F(StructureView, TheRootIsRedAndBoldAndMarksSitOnTheLines)
{
    auto n = Drawn();
    const QImage image = Grab();
    EXPECT_GT(CountIn(image, QRect(20, 20, 80, 20), Reddish), 10);
    EXPECT_EQ(CountIn(image, QRect(200, 20, 80, 20), Reddish), 0);
    EXPECT_GT(CountIn(image, QRect(200, 20, 80, 20), Dark), 10);
    // The edge root - a leaves root's right side at y + 6 and ends in a dot left of a.
    EXPECT_GT(CountIn(image, QRect(106, 25, 80, 3), Dark), 60);
    // The probe is centred on (196, 26): level with the line at 20 + 6 and just left of a's box,
    // which begins at 200.
    EXPECT_GT(CountIn(image, QRect(194, 24, 5, 5), Dark), 10);
    // A vertical line's marks stand at pi/4 - pi/8 and pi/4 + 7 pi/8 whatever its direction.
    EXPECT_DOUBLE_EQ(TFrameNodesEdges::EdgeAngle(5, 10, 5, 90), std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(TFrameNodesEdges::EdgeAngle(5, 90, 5, 10), std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(TFrameNodesEdges::EdgeAngle(10, 0, 0, 0), std::numbers::pi);
}

TEST_F(StructureView, ALineRunsRoundAnotherGroupsBoxOrOverBoxesItCannotPass)
{
    // a and b on one row with c between them: the line bends round c and shows along its way.
    auto n = Nodes(3);
    At(n[0], 20, 60);
    At(n[1], 300, 60);
    At(n[2], 160, 60);
    for (TGraphNode* node : n)
        node->TextWidth = node->Width = 80;
    // c gets no edge, so it is purely an obstacle: its box spans 160 to 240, between a's end at
    // 100 and b's start at 300.
    const TGraphEdge* edge = Link(n[0], n[1]);
    const QPolygon route = frame->EdgeRoute(*edge);
    const QLine line = TFrameNodesEdges::EdgeLine(*edge);
    // More than two points means at least one bend; the ends must still be those of the straight
    // line.
    ASSERT_GT(route.size(), 2);
    EXPECT_EQ(route.first(), line.p1());
    EXPECT_EQ(route.last(), line.p2());
    const QRect obstacle = TFrameNodesEdges::NodeBox(*n[2]);
    const QImage image = Grab();
    for (int k = 1; k < route.size(); ++k)
        for (double t = 0; t <= 1; t += 0.05) {
            // Every piece of the route is sampled at steps of a twentieth. A point must keep clear
            // of c's box by a pixel, and the 3 x 3 probe around it allows for rounding and
            // smoothed lines.
            const QPoint at = QLineF(route[k - 1], route[k]).pointAt(t).toPoint();
            EXPECT_FALSE(obstacle.adjusted(-1, -1, 1, 1).contains(at)) << at.x() << "," << at.y();
            EXPECT_GT(CountIn(image, QRect(at - QPoint(1, 1), QSize(3, 3)), Dark), 0) << at.x() << "," << at.y();
        }

    // Past more than three boxes a way round is not sought: the line goes straight, over them.
    for (TGraphNode* node : n)
        node->Width = 40;
    // Four boxes of width 20 stand between a's new end at 60 and b at 300, one more than is still
    // gone round.
    for (int x : {80, 130, 180, 230}) {
        TGraphNode* between = Node();
        At(between, x, 60);
        between->TextWidth = between->Width = 20;
    }
    // c leaves the row, so that only the four new boxes are in the way.
    At(n[2], 20, 150);
    const QPolygon straight = frame->EdgeRoute(*edge);
    EXPECT_EQ(straight, QPolygon({TFrameNodesEdges::EdgeLine(*edge).p1(), TFrameNodesEdges::EdgeLine(*edge).p2()}));
    const QImage over = Grab();
    // Each x is the middle of a box, such as 80 + 10 = 90, and rows 65 to 67 enclose the line at
    // 60 + 6.
    for (int x : {90, 140, 190, 240})
        EXPECT_GT(CountIn(over, QRect(x, 65, 1, 3), Dark), 0) << x;
}

TEST_F(StructureView, ABlueNodeShowsItsWholeCaption)
{
    auto n = Drawn();
    n[2]->Caption = QStringLiteral("Klok met een heel lange naam die niet past");
    n[2]->Width = 40;
    n[2]->TextWidth = 230;
    // Starts 10 pixels right of the box, which ends at 200 + 40 = 240, so ink here can only be
    // caption running past it.
    const QRect beyond(250, 120, 140, 16);
    EXPECT_EQ(CountIn(Grab(), beyond, Dark), 0);
    // Colours keep blue in the high byte: 0xFF0000 is blue, and the 255 used for crossings is red.
    n[2]->Color = 0xFF0000;
    EXPECT_GT(CountIn(Grab(), beyond, Bluish), 10);
    Grab().save(QStringLiteral("structure_view_highlighted.png"));
}

TEST_F(StructureView, HoveringHighlightsWithCtrlAndRepaintsOnlyOnChange)
{
    auto n = Drawn();
    PaintCounter counter;
    frame->PaintBoxPosition->installEventFilter(&counter);
    QApplication::processEvents();
    Move(210, 25);
    QApplication::processEvents();
    EXPECT_EQ(frame->FHotNode, n[1]);
    // Taken only after processEvents has delivered the repaint for the new hot node; the next move
    // stays inside the same box and must not add another.
    const int painted = counter.count;
    Move(212, 26);
    QApplication::processEvents();
    EXPECT_EQ(counter.count, painted);

    // The pointer stays where it was and only Ctrl is new, so the highlight must follow the
    // modifier as well as a change of hot node.
    Move(212, 26, Qt::ControlModifier);
    EXPECT_EQ(n[0]->Color, 0xFF0000u);
    EXPECT_EQ(n[2]->Color, 0xFF0000u);
    EXPECT_EQ(n[1]->Edges[0]->Color, 0xFF0000u);
    Move(380, 190, Qt::ControlModifier);
    EXPECT_EQ(frame->FHotNode, nullptr);
    EXPECT_EQ(n[0]->Color, 0u);
    EXPECT_EQ(n[2]->Color, 0u);
    EXPECT_EQ(n[1]->Edges[1]->Color, 0u);
}

TEST_F(StructureView, FourPixelsAreAClickFiveADrag)
{
    auto n = Drawn();
    TVuskClient session;
    auto* group = new TScadaGroupItem(nullptr);
    // The test holds a reference of its own until the end, so the group survives the open request
    // being dropped.
    group->AddRef();
    n[1]->GroupItem = group;
    frame->FSession = &session;
    Move(210, 25);
    Press(QEvent::MouseButtonPress, 210, 25);
    // Moved by 4 right and 4 up: both distances are still within a click, so the node stays put
    // and a request is made.
    Press(QEvent::MouseButtonRelease, 214, 21);
    ASSERT_NE(frame->FOpenRequest, nullptr);
    ASSERT_EQ(frame->FOpenRequest->Groups.size(), 1u);
    EXPECT_EQ(frame->FOpenRequest->Groups[0].get(), group);
    EXPECT_EQ(std::make_pair(n[1]->X, n[1]->Y), std::make_pair(200, 20));
    frame->FOpenRequest.reset();

    // Dragged 5 pixels right and 30 down: moved by the offset, sides and crossings anew.
    const std::int32_t positions = frame->FPositionCount;
    Press(QEvent::MouseButtonPress, 210, 25);
    Press(QEvent::MouseButtonRelease, 215, 55);
    EXPECT_EQ(std::make_pair(n[1]->X, n[1]->Y), std::make_pair(205, 50));
    EXPECT_EQ(frame->FOpenRequest, nullptr);
    // Dragging keeps the user's placement: an unchanged count shows that the nodes were not
    // positioned again.
    EXPECT_EQ(frame->FPositionCount, positions);
    EXPECT_EQ(frame->FCrossingCount, 0);
    // b stands below the moved node: the edge between them attaches at the box centres.
    EXPECT_EQ(n[1]->Edges[1]->FromSide, 1);

    // A click on the background does nothing.
    Move(380, 190);
    Press(QEvent::MouseButtonPress, 380, 190);
    Press(QEvent::MouseButtonRelease, 380, 190);
    EXPECT_EQ(frame->FOpenRequest, nullptr);
    // The node outlives this test body, so its pointer is cleared before the last reference held
    // here is given up.
    n[1]->GroupItem = nullptr;
    group->Release();
}

TEST_F(StructureView, ADoubleClickHidesAFittedHost)
{
    Drawn();
    frame->PaintBoxPositionDblClick();
    EXPECT_TRUE(host->isVisible());
    // The same double click is sent twice with only this flag changed, so hiding depends on it
    // alone.
    frame->FFitHost = true;
    frame->PaintBoxPositionDblClick();
    EXPECT_FALSE(host->isVisible());
}

TEST_F(StructureView, HoveringWithAltMarksTheEdgesMostOfItsEdgesCross)
{
    auto n = Nodes(5);
    At(n[0], 100, 0);
    At(n[1], 100, 200);
    At(n[2], 0, 100);
    At(n[3], 200, 100);
    // Lies below the host's 200 pixels, so this drawing also relies on Move converting its points
    // to the shown scale.
    At(n[4], 300, 300);
    for (TGraphNode* node : n)
        node->Width = 20;
    TGraphEdge* hovered = Link(n[0], n[1]); // vertical
    TGraphEdge* crossed = Link(n[2], n[3]); // horizontal, crosses it
    TGraphEdge* apart = Link(n[3], n[4]);
    Move(105, 5, Qt::AltModifier);
    EXPECT_EQ(frame->FHotNode, n[0]);
    // Only the edge crossing the hovered node's edge turns red, along with the node itself; its
    // own edge and the edge that crosses nothing keep 0.
    EXPECT_EQ(crossed->Color, 255u);
    EXPECT_EQ(apart->Color, 0u);
    EXPECT_EQ(hovered->Color, 0u);
    EXPECT_EQ(n[0]->Color, 255u);
}

} // namespace
