// The selection frame of the floor map's edit mode, driven through its host window.
#include "apps/chambers/floormap/BrakvelResizer.h"
#include "gfx/BrakvelUIHost.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Drives the selection frame with mouse events sent through its host window, so finding the part
// under the mouse, dragging and the choice of cursor are tested together. SetUp puts a target and
// the frame under one root. The tests then send moves, presses and releases and read back the
// target's rectangle, the window's cursor or the number of change reports. The target starts at
// 100,50 to 200,110, and the points in the tests are chosen against those edges.
class BrakvelResizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.SetBounds(rtl::TRect{0, 0, 400, 300});
        window = std::make_unique<BrakvelControls::TBrakvelUIHost>(nullptr, &root);
        window->resize(400, 300);
        target = new BrakvelControls::TBrakvelControl(&root);
        target->Locked = false;
        target->SetBounds({100, 50, 200, 110});
        resizer = new TBrakvelResizer(&root);
        resizer->OnChange = rtl::TNotifyEvent(this, &BrakvelResizerTest::Changed);
        resizer->SetTarget(target);
    }
    void Changed(rtl::TObject*) { ++changes; }
    rtl::TRect Rect() const { return resizer->TargetRect(); }
    void Drag(QPoint from, QPoint to)
    {
        // The first move has no button down and only brings the mouse to the start; the one move
        // after the press carries the whole distance.
        window->MouseMove({}, from.x(), from.y());
        window->MouseDown(ui::mbLeft, {}, from.x(), from.y());
        window->MouseMove({}, to.x(), to.y());
        window->MouseUp(ui::mbLeft, {}, to.x(), to.y());
    }
    Qt::CursorShape HoverAt(int x, int y)
    {
        window->MouseMove({}, x, y);
        return window->cursor().shape();
    }
    // The black and red handle squares drawn for the current target.
    int DrawnHandles()
    {
        QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        resizer->PaintContent(painter, {});
        painter.end();
        int count = 0;
        for (int h = TBrakvelResizer::hTopLeft; h <= TBrakvelResizer::hBottomRight; ++h) {
            const rtl::TRect s = TBrakvelResizer::HandleSquare(h, Rect());
            // The picture starts white, so a handle counts as drawn when the pixel three in from
            // its square's corner has changed.
            count += picture.pixelColor(s.Left + 3, s.Top + 3) != QColor(Qt::white);
        }
        return count;
    }

    // The window holds a pointer to the root. Members are destroyed in reverse order, so the root
    // must stay declared before it.
    BrakvelControls::TBrakvelControl root;
    std::unique_ptr<BrakvelControls::TBrakvelUIHost> window;
    BrakvelControls::TBrakvelControl* target = nullptr;
    TBrakvelResizer* resizer = nullptr;
    int changes = 0;
};

TEST_F(BrakvelResizerTest, SmallTargetsShowTheCornerHandlesOnly)
{
    target->SetBounds({100, 50, 120, 70});
    EXPECT_EQ(DrawnHandles(), 4);
    // At 20 x 20 the four side handles are left out, at 24 x 24 they are there.
    target->SetBounds({100, 50, 124, 74});
    EXPECT_EQ(DrawnHandles(), 8);
}

TEST_F(BrakvelResizerTest, DragsSizeAndMoveTheTargetAndReportOnceAtTheRelease)
{
    // The press is 3 pixels inside the corner and that offset is kept: 30 right and 20 down take
    // 200,110 to 230,130, not to the mouse's 227,127.
    Drag({197, 107}, {227, 127});
    EXPECT_EQ(Rect(), (rtl::TRect{100, 50, 230, 130})) << "bottom right: 130 x 80, the same corner";
    EXPECT_EQ(changes, 1);

    Drag({150, 80}, {160, 70});
    EXPECT_EQ(Rect(), (rtl::TRect{110, 40, 240, 120})) << "the body moves";
    EXPECT_EQ(changes, 2);

    // The mouse moves by 278, which puts the left edge at 388, far past the old right edge at 240.
    // The size stops at 10 x 10 and the right edge is pushed along instead of the rectangle
    // turning over.
    Drag({112, 42}, {390, 290});
    EXPECT_EQ(Rect().Right - Rect().Left, 10);
    EXPECT_EQ(Rect().Bottom - Rect().Top, 10);
    EXPECT_EQ(Rect().Left, 110 + 390 - 112) << "the top left follows the mouse";
    EXPECT_EQ(changes, 3);

    const rtl::TRect before = Rect();
    window->MouseMove({}, before.Left + 5, before.Top + 5);
    window->MouseDown(ui::mbLeft, {}, before.Left + 5, before.Top + 5);
    window->MouseUp(ui::mbLeft, {}, before.Left + 5, before.Top + 5);
    EXPECT_EQ(changes, 3) << "a press and release without a move";
    EXPECT_EQ(Rect(), before);
}

TEST_F(BrakvelResizerTest, APressOutsideTheTargetDropsTheSelection)
{
    window->MouseMove({}, 20, 20);
    window->MouseDown(ui::mbLeft, {}, 20, 20);
    window->MouseUp(ui::mbLeft, {}, 20, 20);
    EXPECT_FALSE(resizer->Visible);
    EXPECT_EQ(resizer->Target, nullptr);
    EXPECT_EQ(changes, 0);
}

TEST_F(BrakvelResizerTest, TheCursorFollowsThePartUnderTheMouse)
{
    // The points lie 2 or 3 pixels inside the edges, within the handles. The last one, 200,110, is
    // the target's right and bottom edge itself, which no longer belongs to it.
    const std::pair<QPoint, Qt::CursorShape> cases[] = {
        {{150, 80}, Qt::SizeAllCursor},   {{102, 52}, Qt::SizeFDiagCursor}, {{197, 107}, Qt::SizeFDiagCursor},
        {{150, 52}, Qt::SizeVerCursor},   {{197, 52}, Qt::SizeBDiagCursor}, {{102, 107}, Qt::SizeBDiagCursor},
        {{102, 80}, Qt::SizeHorCursor},   {{197, 80}, Qt::SizeHorCursor},   {{150, 107}, Qt::SizeVerCursor},
        {{20, 20}, Qt::ArrowCursor},      {{200, 110}, Qt::ArrowCursor},
    };
    for (const auto& [point, shape] : cases)
        EXPECT_EQ(HoverAt(point.x(), point.y()), shape) << point.x() << "," << point.y();

    target->Locked = true;
    EXPECT_EQ(HoverAt(151, 81), Qt::ArrowCursor) << "a locked body keeps the default";
    EXPECT_EQ(HoverAt(102, 52), Qt::SizeFDiagCursor) << "its handles still size";
}

} // namespace
