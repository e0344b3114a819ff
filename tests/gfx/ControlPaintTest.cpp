/*
 * Checks what controls paint into a host window, how they keep their pictures in back buffers, and
 * how points and rectangles map between control and host. A test builds controls under the
 * fixture's root and calls Picture(), which paints what is pending and returns the window as an
 * image. Results are then read from pixels, from the paint counters and from each buffer's size.
 * Setting a field such as fill asks for no repaint, so a request has to follow it before the next
 * picture.
 */
#include "gfx/SharedFonts.h"
#include "tests/gfx/HostFixture.h"

#include <gtest/gtest.h>

TEST(ControlPaint, OnlyMarkedControlsRepaint)
{
    HostFixture f(300, 200);
    TestControl* a = Child(f.root, {0, 0, 100, 100}, Qt::red);
    TestControl* b = Child(f.root, {100, 0, 200, 100}, Qt::green);
    TestControl* c = Child(f.root, {200, 0, 300, 100}, Qt::blue);
    QImage first = f.Picture();
    EXPECT_EQ(first.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(250, 50), qRgb(0, 0, 255));
    // The first picture painted all of them, so the counters start again before the part under
    // test.
    a->paints = b->paints = c->paints = f.root->paints = 0;

    b->fill = Qt::yellow;
    b->Invalidate();
    const QImage second = f.Picture();
    EXPECT_EQ(b->paints, 1);
    EXPECT_EQ(a->paints, 0);
    EXPECT_EQ(c->paints, 0);
    EXPECT_EQ(second.pixel(150, 50), qRgb(255, 255, 0));
    EXPECT_EQ(second.pixel(50, 50), qRgb(255, 0, 0)) << "the neighbours keep their picture";

    f.Picture();
    EXPECT_EQ(b->paints, 1) << "nothing pending, nothing painted";
}

TEST(ControlPaint, ZoomedControlFillsItsScaledDestination)
{
    HostFixture f(300, 200);
    TestControl* zoomed = Child(f.root, {10, 10, 110, 50}, Qt::red);
    // The buffer keeps the control's own 100 x 40 pixels and is stretched when composed: 200 x 80
    // from (10, 10), so the last pixel covered is (209, 89).
    zoomed->SetZoom(200);
    const QImage picture = f.Picture();
    EXPECT_EQ(zoomed->BackBuffer.size(), QSize(100, 40));
    EXPECT_EQ(picture.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(209, 89), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(210, 50), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(100, 90), qRgb(255, 255, 255));
}

TEST(ControlPaint, ARealignMakesNoBufferAndLetsAStaleOneGo)
{
    HostFixture f(300, 200);
    TestControl* leaf = Child(f.root, {0, 0, 100, 100}, Qt::red);
    // A realign before the first picture must not allocate; the buffer comes with the first paint.
    leaf->Realign();
    EXPECT_TRUE(leaf->BackBuffer.isNull()) << "nothing is painted yet";
    f.Picture();
    EXPECT_EQ(leaf->BackBuffer.size(), QSize(100, 100));
    leaf->Realign();
    EXPECT_EQ(leaf->BackBuffer.size(), QSize(100, 100)) << "a buffer of the right size stays";
    // A control grown many times over, as a picture's load does, holds no buffer until painted.
    for (int size = 200; size <= 8192; size *= 2) {
        // The sizes double from 200 to 6400. The first step drops the 100 x 100 buffer, which no
        // longer fits, and the later ones must not create another.
        leaf->SetBounds({0, 0, size, size});
        leaf->Realign();
        EXPECT_TRUE(leaf->BackBuffer.isNull()) << size;
    }
    leaf->SetBounds({0, 0, 250, 150});
    leaf->Realign();
    const QImage picture = f.Picture();
    EXPECT_EQ(leaf->BackBuffer.size(), QSize(250, 150));
    EXPECT_EQ(picture.pixel(240, 140), qRgb(255, 0, 0));
}

// Draws a red mark at (100, 50) and a blue one at (390, 240) of its own surface.
class MarkedControl : public TestControl {
public:
    using TestControl::TestControl;
    void PaintContent(QPainter& g, const rtl::TRect& r) override
    {
        // The base fills the surface, so it has to run before the marks or it would cover them.
        TestControl::PaintContent(g, r);
        g.fillRect(QRect(100, 50, 10, 10), Qt::red);
        g.fillRect(QRect(390, 240, 10, 10), Qt::blue);
    }
};

TEST(ControlPaint, ABufferHoldsOnlyThePartOfTheControlThatIsShown)
{
    HostFixture f(300, 200);
    // The largest control a picture may give, lying partly off the window's top left.
    auto* large = new MarkedControl(f.root);
    // The control is 8192 on each side, but the window shows only 300 x 200 of it, starting at its
    // own point (100, 50). The red mark therefore lands at (0, 0) and the blue one at (290, 190).
    large->SetBounds({-100, -50, 8092, 8142});
    QImage picture = f.Picture();
    EXPECT_EQ(large->BackBuffer.size(), QSize(300, 200));
    EXPECT_EQ(large->BackBufferOrigin, QPoint(100, 50));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(295, 195), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(150, 100), qRgb(255, 255, 255));

    // Moved, the part shown is another: the buffer follows it and the picture with it.
    large->SetBounds({-300, -200, 7892, 7992});
    // The blue mark is now at 390 - 300 = 90 and 240 - 200 = 40, and the red one is off the
    // window.
    large->Invalidate();
    picture = f.Picture();
    EXPECT_EQ(large->BackBufferOrigin, QPoint(300, 200));
    EXPECT_EQ(large->BackBuffer.size(), QSize(300, 200));
    EXPECT_EQ(picture.pixel(95, 45), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(5, 5), qRgb(255, 255, 255));
    delete large;

    // Inside a smaller control that clips, and zoomed: no more than the enclosing control shows.
    TestControl* frame = Child(f.root, {20, 20, 120, 120});
    auto* inner = new MarkedControl(frame);
    inner->SetBounds({-100, -50, 8092, 8142});
    picture = f.Picture();
    EXPECT_EQ(inner->BackBuffer.size(), QSize(100, 100));
    EXPECT_EQ(picture.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(130, 130), qRgb(255, 255, 255)) << "nothing outside the frame";
    // At twice the size the frame's 100 pixels show 50 of the control's own. The frame's corner is
    // then the control's point (50, 25), before the red mark, so that pixel turns white.
    inner->SetZoom(200);
    inner->Invalidate();
    picture = f.Picture();
    EXPECT_EQ(inner->BackBuffer.size(), QSize(50, 50)) << "shown twice as large, half as many pixels";
    EXPECT_EQ(picture.pixel(20, 20), qRgb(255, 255, 255));
}

TEST(ControlPaint, TransparencyChangesTheBufferAndItsClearing)
{
    HostFixture f(100, 100);
    TBrakvelControl* plain = new TBrakvelControl(f.root);
    plain->SetBounds({0, 0, 20, 20});
    f.Picture();
    EXPECT_EQ(plain->BackBuffer.format(), QImage::Format_RGB32);
    plain->Options.Include(coTransparent);
    plain->Invalidate();
    f.Picture();
    EXPECT_EQ(plain->BackBuffer.format(), QImage::Format_ARGB32_Premultiplied);
    // The cleared buffer of a transparent control has an alpha of 1, not 0, where nothing was
    // drawn.
    EXPECT_EQ(qAlpha(plain->BackBuffer.pixel(5, 5)), 1);
}

// A container that leaves its painter in a state no fresh painter has.
class CarelessContainer : public TestControl {
public:
    using TestControl::TestControl;
    void PaintContent(QPainter& g, const rtl::TRect& update) override
    {
        TestControl::PaintContent(g, update);
        // Set after the base has drawn, so its own picture is right and only later drawing with
        // the same painter could suffer.
        g.setOpacity(0.3);
        g.setCompositionMode(QPainter::CompositionMode_Xor);
        g.setBrush(Qt::black);
    }
};

TEST(ControlPaint, OpaqueContainersDrawIntoTheirParentAsTheirOwnBufferWould)
{
    // One container of each kind: two opaque ones that need no buffer, one zoomed and one
    // see-through that do. All have a child, since a control without children keeps a buffer of
    // its own.
    HostFixture f(260, 120);
    auto* careless = new CarelessContainer(f.root, Qt::blue);
    careless->SetBounds({10, 10, 110, 100});
    TestControl* inside = Child(careless, {20, 20, 40, 40}, Qt::green);
    TestControl* container = Child(f.root, {120, 10, 200, 100}, Qt::blue);
    TestControl* leaf = Child(container, {50, 40, 120, 70}, Qt::red); // reaches past the container
    TestControl* zoomed = Child(f.root, {210, 10, 250, 50}, Qt::blue);
    Child(zoomed, {0, 0, 10, 10}, Qt::red);
    zoomed->SetZoom(200);
    TestControl* seeThrough = Child(f.root, {210, 60, 250, 100}, Qt::blue);
    Child(seeThrough, {0, 0, 10, 10}, Qt::red);
    seeThrough->Options.Include(coTransparent);

    const QImage picture = f.Picture();
    EXPECT_TRUE(container->BackBuffer.isNull());
    EXPECT_TRUE(careless->BackBuffer.isNull());
    EXPECT_FALSE(leaf->BackBuffer.isNull());
    EXPECT_FALSE(zoomed->BackBuffer.isNull()) << "a zoomed container scales its buffer";
    EXPECT_FALSE(seeThrough->BackBuffer.isNull()) << "a see-through container blends its buffer";
    EXPECT_EQ(picture.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(125, 15), qRgb(0, 0, 255)) << "the careless container's state ends with it";
    // The leaf spans 120 + 50 = 170 to 240 in the window, but its container ends at 200, so 190
    // shows it and 205 does not.
    EXPECT_EQ(picture.pixel(190, 60), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(205, 60), qRgb(255, 255, 255)) << "a child is cut at its container's edge";

    leaf->fill = Qt::yellow;
    leaf->Invalidate();
    inside->fill = Qt::cyan;
    inside->Invalidate();
    const QImage partial = f.Picture();
    EXPECT_EQ(partial.pixel(190, 60), qRgb(255, 255, 0));
    // Marks the whole tree, so the next picture is a full repaint to hold against the partial one,
    // pixel by pixel.
    f.root->Notify(0);
    EXPECT_EQ(partial, f.Picture()) << "a partial repaint gives what a whole one does";
}

TEST(ControlPaint, ContainerLeftWithoutChildrenDrawsAllOfItsNewBuffer)
{
    HostFixture f(100, 100);
    TestControl* container = Child(f.root, {0, 0, 100, 100}, Qt::red);
    TestControl* child = Child(container, {0, 0, 10, 10}, Qt::green);
    f.Picture();
    // While it had a child the container drew straight into its parent. Without one it needs a
    // buffer, which starts out with nothing in it.
    delete child;
    // Asks for a small part only. The new buffer must still be drawn whole, because the host later
    // composes (25, 25) from it, a point outside this part.
    container->InvalidateRect(container, {50, 50, 60, 60});
    f.Picture();
    f.host->InvalidateRect({20, 20, 30, 30}, true);
    EXPECT_EQ(f.Picture().pixel(25, 25), qRgb(255, 0, 0));
}

TEST(ControlPaint, HiddenControlsAreNeverPainted)
{
    HostFixture f(100, 100);
    TBox* hiddenBox = new TBox(f.root);
    hiddenBox->SetBounds({0, 0, 50, 50});
    TestControl* inside = Child(hiddenBox, {0, 0, 20, 20}, Qt::red);
    hiddenBox->SetVisible(false);
    f.Picture();
    // The control's own visible flag was not touched; being inside a hidden box is enough.
    EXPECT_FALSE(TBrakvelControl::IsShowing(inside));
    inside->paints = 0;
    inside->Invalidate();
    f.Picture();
    EXPECT_EQ(inside->paints, 0);
    EXPECT_EQ(inside->OwnerControl, f.root) << "registered with the control above the plain box";
}

TEST(ControlCoordinates, HitTestAndHostRectangles)
{
    HostFixture f(300, 200);
    TestControl* a = Child(f.root, {10, 10, 110, 60});
    TestControl* b = Child(f.root, {50, 20, 150, 70});
    // The point lies in both controls, and the later child is on top. With b's input off, the same
    // point falls to a, and (120, 65), which only b covers, falls to the root.
    EXPECT_EQ(TBrakvelControl::HitTest(f.root, {60, 30}), b) << "the last child wins";
    EXPECT_EQ(TBrakvelControl::HitTest(f.root, {20, 15}), a);
    EXPECT_EQ(TBrakvelControl::HitTest(f.root, {5, 5}), f.root);
    EXPECT_EQ(TBrakvelControl::HitTest(f.root, {500, 5}), nullptr);
    b->Options.Exclude(coEnabled);
    EXPECT_EQ(TBrakvelControl::HitTest(f.root, {60, 30}), a) << "a control without input lets the mouse through";
    EXPECT_EQ(TBrakvelControl::HitTest(f.root, {120, 65}), f.root);

    TBox* panel = new TBox(a);
    panel->SetBounds({5, 5, 55, 35});
    TestControl* nested = Child(panel, {2, 3, 12, 13});
    rtl::TRect r;
    // Offsets add up through the plain box as well: 10 + 5 + 2 = 17 and 10 + 5 + 3 = 18.
    EXPECT_EQ(TBrakvelControl::GetHostRect(nested, r), (rtl::TRect{17, 18, 27, 28}));
    QPoint q;
    EXPECT_TRUE(TBrakvelControl::ClientToHost(a, {5, 5}, q));
    EXPECT_EQ(q, QPoint(15, 15));
    // A point outside the control's own area is refused, not converted.
    EXPECT_FALSE(TBrakvelControl::ClientToHost(a, {-1, 5}, q));
    EXPECT_EQ(TBrakvelControl::GetChildRect(f.root, nested, r), (rtl::TRect{17, 18, 27, 28}));
    EXPECT_EQ(nested->OwnerControl, a);
}

TEST(ControlTree, PaintOrderAndReparenting)
{
    HostFixture f(100, 100);
    TestControl* first = Child(f.root, {0, 0, 50, 50}, Qt::red);
    TestControl* second = Child(f.root, {0, 0, 50, 50}, Qt::blue);
    EXPECT_EQ(f.Picture().pixel(10, 10), qRgb(0, 0, 255));
    // A move that would change nothing returns false: second is already on top and first already
    // at the bottom.
    EXPECT_FALSE(f.root->BringToFront(second));
    EXPECT_FALSE(f.root->SendBackward(first));
    EXPECT_FALSE(f.root->BringForward(second));
    EXPECT_TRUE(f.root->BringToFront(first));
    EXPECT_EQ(f.root->Controls.back(), first);
    f.root->Invalidate();
    EXPECT_EQ(f.Picture().pixel(10, 10), qRgb(255, 0, 0));

    TestControl* other = Child(f.root, {50, 50, 100, 100});
    // The root's list loses second and keeps first and other, so its count is 2.
    second->SetParent(other);
    EXPECT_EQ(f.root->GetControlCount(), 2);
    EXPECT_EQ(other->Controls.back(), second);
    EXPECT_EQ(second->OwnerControl, other);
    // An index beyond the list is refused by the return value, without an exception.
    EXPECT_FALSE(f.root->MoveControl(0, 7));
}

TEST(ControlTree, ShadowsAndSharedFonts)
{
    EXPECT_TRUE(TBrakvelControl::IsSharedFont(G_Font12)) << "a tab set holding it must not free it";
    QFont own;
    EXPECT_FALSE(TBrakvelControl::IsSharedFont(&own));
}

TEST(ControlPaint, AContainerLeavesUnclearedOnlyWhatItsLargeOpaqueChildrenPaintOver)
{
    HostFixture f(300, 120);
    // Careless: its own drawing must not reach what the children paint.
    auto* container = new CarelessContainer(f.root, Qt::transparent);
    container->SetBounds({0, 0, 300, 120});
    TestControl* opaque = Child(container, {0, 0, 150, 120}, Qt::red);
    TestControl* seeThrough = Child(container, {150, 0, 290, 60}, Qt::green);
    seeThrough->Options.Include(coTransparent);
    // The fill has no opacity, so this child paints nothing visible, and what lies below it has to
    // have been cleared.
    seeThrough->fill = QColor(0, 255, 0, 0);

    const QImage whole = f.Picture();
    EXPECT_EQ(whole.pixel(75, 60), qRgb(255, 0, 0));
    EXPECT_EQ(whole.pixel(200, 90), qRgb(255, 255, 255));
    EXPECT_EQ(whole.pixel(200, 30), qRgb(255, 255, 255)) << "the container shows through the see-through child";

    // The strip from 60 to 120 was left to this child before. It must be cleared now, or the old
    // red would remain at (75, 90).
    opaque->SetBounds({0, 0, 150, 60}); // no longer covering the lower half
    f.root->Notify(0);
    const QImage moved = f.Picture();
    EXPECT_EQ(moved.pixel(75, 90), qRgb(255, 255, 255)) << "what the child left is cleared";
    container->Notify(0);
    EXPECT_EQ(moved, f.Picture());
}

// A control that tells its drawing by its fill colour.
class DescribedControl : public TestControl {
public:
    using TestControl::TestControl;
    // The key has to hold everything the picture depends on, here just the colour. Something left
    // out could change without a redraw. Returning true says that a description was given.
    bool DescribeDrawing(TDrawingKey& key) const override
    {
        key << fill.rgba();
        return true;
    }
};

TEST(ControlPaint, AControlThatDescribesItsDrawingIsDrawnAgainOnlyWhenTheDescriptionChanged)
{
    HostFixture f(300, 200);
    auto* described = new DescribedControl(f.root, Qt::red);
    described->SetBounds(rtl::TRect{10, 10, 110, 60});
    TestControl* plain = Child(f.root, {150, 10, 250, 60}, Qt::blue);
    f.Picture();
    described->paints = plain->paints = 0;

    // Asks the whole tree to repaint. The described control's key is unchanged, so its buffer is
    // used again and its counter stays at 0.
    f.root->Notify(0);
    EXPECT_EQ(f.Picture().pixel(50, 30), qRgb(255, 0, 0));
    EXPECT_EQ(described->paints, 0) << "composed from its kept picture";
    EXPECT_EQ(plain->paints, 1) << "a control that tells nothing is drawn on every request";

    described->fill = Qt::green;
    f.root->Notify(0);
    EXPECT_EQ(f.Picture().pixel(50, 30), qRgb(0, 255, 0));
    EXPECT_EQ(described->paints, 1);

    // A paint of a part of it leaves the rest of its picture behind its description.
    described->fill = Qt::yellow;
    // Window point (15, 15) is the control's (5, 5), inside this part; (80, 50) is its (70, 40)
    // and stays green.
    described->InvalidateRect(described, rtl::TRect{0, 0, 20, 20});
    const QImage part = f.Picture();
    EXPECT_EQ(part.pixel(15, 15), qRgb(255, 255, 0));
    EXPECT_EQ(part.pixel(80, 50), qRgb(0, 255, 0));
    // The colour has not changed since the partial paint, yet the buffer is only partly yellow. A
    // partial paint must not count as having drawn the new description, or this request would be
    // skipped.
    f.root->Notify(0);
    EXPECT_EQ(f.Picture().pixel(80, 50), qRgb(255, 255, 0)) << "drawn whole again after the partial paint";
    EXPECT_EQ(described->paints, 3);

    // The width grows from 100 to 120 with the same colour. The checked point is 110 in the
    // control, beyond the old buffer.
    described->SetBounds(rtl::TRect{10, 10, 130, 60});
    EXPECT_EQ(f.Picture().pixel(120, 30), qRgb(255, 255, 0)) << "a new buffer is drawn whatever its description";
    EXPECT_EQ(described->paints, 4);
}

TEST(ControlPaint, AControlShownSmallerHoldsBuffersOfTheScreenItTakes)
{
    // A form far larger than the window, zoomed out to a quarter: a container whose child lies
    // over all of it, as a huge background does.
    HostFixture f(300, 200);
    auto* form = new MarkedControl(f.root, Qt::green);
    form->SetBounds({0, 0, 5700, 5700});
    // A quarter of 5700 is 1425, still larger than the window. The part shown measures 1200 x 800
    // in the form's own units, but the buffers may hold no more than the window's 300 x 200
    // pixels.
    form->Zoom = 4.0;
    auto* background = new MarkedControl(form, Qt::yellow);
    background->SetBounds({0, 0, 5700, 5700});
    background->Options.Include(coTransparent);
    const QImage picture = f.Picture();
    for (const TBrakvelControl* buffered : {static_cast<TBrakvelControl*>(form), static_cast<TBrakvelControl*>(background)}) {
        ASSERT_FALSE(buffered->BackBuffer.isNull());
        EXPECT_LE(std::int64_t(buffered->BackBuffer.width()) * buffered->BackBuffer.height(), 300 * 200)
            << "a buffer of " << buffered->BackBuffer.width() << " x " << buffered->BackBuffer.height();
    }
    // The marks at (100, 50) and (390, 240) of the child show at a quarter of their places.
    EXPECT_EQ(picture.pixel(26, 13), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(98, 61), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(150, 150), qRgb(255, 255, 0));

    // Back at its own size, the same form holds what the window shows of it, pixel for pixel.
    form->Zoom = 1.0;
    // Zoom was written as a plain field, so the repaint is asked for here.
    form->Invalidate();
    const QImage unzoomed = f.Picture();
    EXPECT_EQ(background->BackBuffer.size(), QSize(300, 200));
    EXPECT_EQ(unzoomed.pixel(105, 55), qRgb(255, 0, 0));
}
