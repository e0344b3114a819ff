// The selection frames' handles: which handle lies under the pointer and what a drag on it does.
#include "SynopticFixtures.h"

#include "platform/ui/KeyCodes.h"
#include "platform/ui/ScreenSources.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuColorBox.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisuSwitch.h"

namespace {

// A target on a root with the frames' container over it, in a host of its own; host
// coordinates are the root's.
struct TFramed {
    // The target joins the root before the container does, and the frames are in place before the
    // host shows the tree. Only the first frame gets a target here; a test that asks for more
    // frames must call SetTarget on the others itself.
    explicit TFramed(TVisuBase* target, rtl::TRect bounds, int frames = 1) : Target(target)
    {
        root->AddChild(target);
        std::int32_t l = bounds.Left, t = bounds.Top, w = bounds.Width(), h = bounds.Height();
        target->SetBounds(l, t, w, h);
        container = new TVisuResizers(root.get());
        root->AddChild(container);
        for (int i = 0; i < frames; ++i) {
            auto* frame = new TVisuResizer;
            frame->Options.Include(BrakvelControls::coTransparent);
            container->AddChild(frame);
        }
        host = std::make_unique<BrakvelControls::TBrakvelUIHost>(nullptr, root.get());
        host->resize(400, 300);
        host->show();
        Frame()->SetTarget(target);
        // Hooked last, so the SetBounds above is not counted and a test starts from zero changes.
        target->OnBoundsChanged = [this](TVisuBase*) { ++changes; };
    }
    // The key state source outlives a single test, so it is cleared here lest a simulated Ctrl
    // reach the next one. The host was given a bare pointer to the root and therefore goes first.
    ~TFramed()
    {
        ui::SetKeyStateSource({});
        host.reset();
    }
    TVisuResizer* Frame(int i = 0) const { return container->Frames()[static_cast<std::size_t>(i)]; }
    // Moves the pointer with no button held and returns the handle the first frame picked for that
    // point.
    std::int32_t Hover(int x, int y)
    {
        Frame()->DoMouseMove(NoKeys, x, y);
        return Frame()->ActiveHandle;
    }
    // Plays a whole gesture on the first frame: hover to pick the handle, press, one move over the
    // full distance, release at the same end point. The second argument is an offset, not a
    // destination.
    void Drag(QPoint from, QPoint by)
    {
        Hover(from.x(), from.y());
        Frame()->DoMouseDown(ui::mbLeft, LeftHeld, from.x(), from.y());
        Frame()->DoMouseMove(LeftHeld, from.x() + by.x(), from.y() + by.y());
        Frame()->DoMouseUp(ui::mbLeft, NoKeys, from.x() + by.x(), from.y() + by.y());
    }
    // Right and bottom are exclusive: {30, 20, 130, 70} is 100 by 50, and its last pixel lies at
    // offset (99, 49), which is where the corner drags press.
    rtl::TRect Bounds() const
    {
        return {Target->GetLeft(), Target->GetTop(), Target->GetLeft() + Target->GetWidth(),
                Target->GetTop() + Target->GetHeight()};
    }

    std::unique_ptr<BrakvelControls::TBrakvelControl> root = std::make_unique<BrakvelControls::TBrakvelControl>();
    TVisuResizers* container = nullptr;
    std::unique_ptr<BrakvelControls::TBrakvelUIHost> host;
    TVisuBase* Target;
    int changes = 0;
};

using ResizeHandles = SynopticOffline;

} // namespace

TEST_F(ResizeHandles, HoverPicksTheHandleUnderThePointer)
{
    struct Case {
        const char* what;
        std::int32_t w, h;
        int x, y; // relative to the target's top-left corner at (100, 50)
        std::int32_t handle;
        ui::TCursor cursor;
    };
    // The cases pin both sides of a size limit: at (11, 0) a target 24 wide offers the top handle,
    // while one 23 wide gives only the move handle. The same holds for height on the left edge.
    // Points one past the last pixel, such as x = 100 on a width of 100, still pick an edge
    // handle.
    const Case cases[] = {
        {"left edge, 7 down", 100, 50, 0, 7, rhTopLeft, ui::crSizeNWSE},
        {"top middle of 23 wide", 23, 50, 11, 0, rhMove, ui::crSizeAll},
        {"top middle of 24 wide", 24, 50, 11, 0, rhTop, ui::crSizeNS},
        {"bottom middle of 24 wide", 24, 50, 11, 50, rhBottom, ui::crSizeNS},
        {"right middle of 24 high", 100, 24, 100, 12, rhRight, ui::crSizeWE},
        {"left middle of 24 high", 100, 24, 0, 11, rhLeft, ui::crSizeWE},
        {"left middle of 23 high", 100, 23, 0, 11, rhMove, ui::crSizeAll},
        {"bottom right", 100, 50, 97, 48, rhBottomRight, ui::crSizeNWSE},
        {"top right", 100, 50, 95, 2, rhTopRight, ui::crSizeNESW},
        {"bottom left", 100, 50, 3, 45, rhBottomLeft, ui::crSizeNESW},
        {"inside", 100, 50, 50, 25, rhMove, ui::crSizeAll},
        {"outside", 100, 50, 150, 25, rhMove, ui::crDefault},
    };
    for (const Case& c : cases) {
        TFramed framed(new TVisuColorBox, {100, 50, 100 + c.w, 50 + c.h});
        EXPECT_EQ(framed.Hover(100 + c.x, 50 + c.y), c.handle) << c.what;
        // The handle alone cannot tell inside from outside, since both give rhMove; only the
        // cursor differs.
        EXPECT_EQ(framed.host->RequestedCursor, c.cursor) << c.what;
    }
}

TEST_F(ResizeHandles, DragsResizeAndMoveByTheHandleArithmetic)
{
    struct Case {
        const char* what;
        rtl::TRect start;
        QPoint press; // relative to the start's top-left corner
        QPoint by;
        bool snap, ctrl, locked;
        rtl::TRect result;
    };
    // In the first case the dragged corner would land at (143, 77) and snaps to (140, 70), so 77
    // goes down rather than to the nearer 80. Ctrl turns the snap off and leaves 143 and 77. In
    // the third, the left edge moves from 30 to 45, which would leave a width of 5; the width
    // stops at 10 and the right edge is pushed from 50 to 55.
    const Case cases[] = {
        {"handle 9, snapped", {30, 20, 130, 70}, {99, 49}, {13, 7}, true, false, false, {30, 20, 140, 70}},
        {"handle 9, Ctrl held", {30, 20, 130, 70}, {99, 49}, {13, 7}, true, true, false, {30, 20, 143, 77}},
        {"handle 2 past the minimum", {30, 20, 50, 40}, {0, 0}, {15, 0}, false, false, false, {45, 20, 55, 40}},
        {"move handle", {30, 20, 130, 70}, {50, 25}, {17, -4}, false, false, false, {47, 16, 147, 66}},
        {"locked: no move", {30, 20, 130, 70}, {50, 25}, {17, -4}, false, false, true, {30, 20, 130, 70}},
        {"locked: resized all the same", {30, 20, 130, 70}, {99, 49}, {10, 10}, false, false, true,
         {30, 20, 140, 80}},
    };
    for (const Case& c : cases) {
        auto* box = new TVisuColorBox;
        box->Locked = c.locked;
        TFramed framed(box, c.start);
        framed.Frame()->SnapToGrid = c.snap;
        // Answers for Ctrl alone; every other key reads as released.
        ui::SetKeyStateSource([ctrl = c.ctrl](int key) { return ctrl && key == ui::VK_CONTROL; });
        framed.Drag({c.start.Left + c.press.x(), c.start.Top + c.press.y()}, c.by);
        EXPECT_EQ(framed.Bounds(), c.result) << c.what;
        // A drag has a single move, so a changed target reports once and the release adds nothing.
        // The locked move ends where it began and must report nothing.
        EXPECT_EQ(framed.changes, c.result == c.start ? 0 : 1) << c.what;
        EXPECT_EQ(framed.Frame()->ActiveHandle, rhNone) << "the release resets the handle";
    }
}

// The switch refuses a new size, and the frame records the refused part as a negative correction.
// The pointer first goes 20 right, giving -20, then 10 further, giving -30, while the bounds stay
// put.
TEST_F(ResizeHandles, FixedSizeTargetFollowsMovesAndTheCorrectionsGrow)
{
    auto* knob = new TVisuSwitch;
    // Read before framing, so that the frame is set up with the size the control chose itself.
    const std::int32_t w = knob->GetWidth();
    const std::int32_t h = knob->GetHeight();
    TFramed framed(knob, {40, 40, 40 + w, 40 + h});
    const QPoint corner(40 + w - 1, 40 + h - 1);
    framed.Hover(corner.x(), corner.y());
    ASSERT_EQ(framed.Frame()->ActiveHandle, rhBottomRight);
    framed.Frame()->DoMouseDown(ui::mbLeft, LeftHeld, corner.x(), corner.y());
    framed.Frame()->DoMouseMove(LeftHeld, corner.x() + 20, corner.y() + 10);
    EXPECT_EQ(framed.Frame()->SizeCorrectionX, -20);
    EXPECT_EQ(framed.Frame()->SizeCorrectionY, -10);
    framed.Frame()->DoMouseMove(LeftHeld, corner.x() + 30, corner.y() + 10);
    EXPECT_EQ(framed.Frame()->SizeCorrectionX, -30) << "the next move starts from what was accepted";
    framed.Frame()->DoMouseUp(ui::mbLeft, NoKeys, corner.x() + 30, corner.y() + 10);
    EXPECT_EQ(framed.Bounds(), (rtl::TRect{40, 40, 40 + w, 40 + h}));
    // A press at the centre takes the move handle, which a fixed size does not hinder: 40 + 25 =
    // 65 and 40 + 5 = 45.
    framed.Drag({40 + w / 2, 40 + h / 2}, {25, 5});
    EXPECT_EQ(framed.Bounds(), (rtl::TRect{65, 45, 65 + w, 45 + h}));
}

TEST_F(ResizeHandles, ReleaseWithoutAMoveOrWithoutAHandlerChangesNothing)
{
    TFramed framed(new TVisuColorBox, {30, 20, 130, 70});
    framed.Drag({80, 45}, {0, 0});
    EXPECT_EQ(framed.changes, 0);
    // With no handler the counter stands still, so the bounds have to show that the move was still
    // carried out.
    framed.Target->OnBoundsChanged = nullptr;
    framed.Drag({80, 45}, {5, 5});
    EXPECT_EQ(framed.Bounds(), (rtl::TRect{35, 25, 135, 75}));
    EXPECT_FALSE(framed.Frame()->Moved);
}

TEST_F(ResizeHandles, ThreeFramesShareOnePress)
{
    TFramed framed(new TVisuColorBox, {30, 20, 130, 70}, 3);
    auto* second = new TVisuColorBox;
    auto* third = new TVisuColorBox;
    for (auto [box, left] : {std::pair{second, 200}, std::pair{third, 300}}) {
        framed.root->AddChild(box);
        std::int32_t l = left, t = 100, wd = 40, ht = 40;
        box->SetBounds(l, t, wd, ht);
    }
    framed.Frame(1)->SetTarget(second);
    framed.Frame(2)->SetTarget(third);
    framed.Hover(80, 45);
    framed.Frame()->DoMouseDown(ui::mbLeft, LeftHeld, 80, 45);
    // The point (80, 45) lies outside the other two targets, yet their frames take over the press
    // point and the move handle from the first.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(framed.Frame(i)->MouseDownPoint, QPoint(80, 45));
        EXPECT_EQ(framed.Frame(i)->ActiveHandle, rhMove);
    }
    // The container hands the drag to every frame: all three move together.
    framed.container->DoMouseDown(ui::mbLeft, LeftHeld, 80, 45);
    // The offset from the press is (10, 5), so the lefts go from 30 to 40 and 200 to 210, and the
    // third top from 100 to 105.
    framed.container->DoMouseMove(LeftHeld, 90, 50);
    framed.container->DoMouseUp(ui::mbLeft, NoKeys, 90, 50);
    EXPECT_EQ(framed.Bounds().Left, 40);
    EXPECT_EQ(second->GetLeft(), 210);
    EXPECT_EQ(third->GetTop(), 105);
}

TEST_F(ResizeHandles, BalloonFrameSurroundsTheBoxAndDragsTheTail)
{
    auto* balloon = new TVisuBalloon;
    TFramed framed(balloon, {50, 40, 200, 90});
    // The handles lie on the box; the tail's handle is its own square.
    const rtl::TRect box = balloon->BoxRect();
    // BoxRect is relative to the balloon, so its origin (50, 40) is added to get host coordinates.
    EXPECT_EQ(framed.Hover(50 + box.Right - 1, 40 + box.Bottom - 1), rhBottomRight);
    const QPoint tail(50 + balloon->TailPtX + balloon->HandleOffsetX + 3,
                      40 + balloon->TailPtY + balloon->HandleOffsetY + 3);
    EXPECT_EQ(framed.Hover(tail.x(), tail.y()), rhTail);
    framed.Hover(tail.x(), tail.y());
    framed.Frame()->DoMouseDown(ui::mbLeft, LeftHeld, tail.x(), tail.y());
    framed.Frame()->DoMouseMove(LeftHeld, tail.x() + 150, tail.y() + 5);
    framed.Frame()->DoMouseUp(ui::mbLeft, NoKeys, tail.x() + 150, tail.y() + 5);
    // The tail starts at x = 42 and ends at 192, beyond the box of 150, so the control widens to
    // 192 to reach it.
    EXPECT_EQ(balloon->TailPtX, 42 + 150);
    EXPECT_EQ(balloon->GetWidth(), 42 + 150);
    EXPECT_EQ(balloon->GetBWidth(), 150) << "the box keeps its size";
    EXPECT_EQ(framed.changes, 1);
    // Sized by a corner of its box, not by its whole bounds with the tail.
    framed.Drag({50 + box.Right - 1, 40 + box.Bottom - 1}, {-30, 0});
    EXPECT_EQ(balloon->GetBWidth(), 120);
    EXPECT_EQ(balloon->GetBHeight(), 50);

    // Read again because the last drag narrowed the box from 150 to 120; the old corner is no
    // longer on it.
    const rtl::TRect sized = balloon->BoxRect();
    // Makes the bottom right handle active before the grab, which is why that square is expected
    // in red and the top left one in black.
    framed.Hover(50 + sized.Right - 1, 40 + sized.Bottom - 1);
    const QImage image = [&] {
        framed.host->Repaint();
        return framed.host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }();
    SavePicture(image, "balloon_handles");
    EXPECT_TRUE(NearColor(image, {50 + 2, 40 + 2}, Qt::black)) << "top-left square";
    EXPECT_TRUE(NearColor(image, {50 + sized.Right - 3, 40 + sized.Bottom - 3}, Qt::red)) << "the active square";
}
