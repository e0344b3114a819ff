/*
 * Checks how a box turns its anchors, sizes, alignment, limits and zoom into a place inside its
 * parent, and how realigning, repaint marks and scroll bars follow from it. The tests build a
 * small tree under a root of known size, change something through a setter or a public field, and
 * compare what the getters then report. Children are made with new and a parent pointer and then
 * used as bare pointers, so the root has to outlive their use. Results are whole pixels.
 */
#include "gfx/Box.h"
#include "gfx/BrakvelGraphics.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace ui;

namespace {

std::unique_ptr<TBox> Root(int width, int height)
{
    auto root = std::make_unique<TBox>();
    root->SetBounds({0, 0, width, height});
    return root;
}

struct Placement {
    int left, top, width, height;
};

// Reads through the getters, so it gives the place the layout works out; the stored fields may
// still hold automatic or fractional values.
Placement Of(const TBox& box)
{
    return {box.GetLeft(), box.GetTop(), box.GetWidth(), box.GetHeight()};
}

class CountingBox : public TBox {
public:
    using TBox::TBox;
    // Counts first and then hands on to the base, so the box under test still behaves as an
    // ordinary one.
    void RepaintRequest(TBox* box) override
    {
        ++repaintRequests;
        TBox::RepaintRequest(box);
    }
    int repaintRequests = 0;
};

} // namespace

TEST(BoxLayout, PlacementRules)
{
    struct Case {
        const char* name;
        // Only the width differs between cases; the height is 100 throughout, and 301 serves to
        // show which way an odd remainder goes.
        int clientWidth;
        // Builds children under the parent and returns the box to check.
        std::function<TBox*(TBox&)> build;
        Placement expected;
    };
    const Case cases[] = {
        {"only child fills the client", 300, [](TBox& p) { return new TBox(&p); }, {0, 0, 300, 100}},
        {"third of a left stack fills the rest", 300,
         [](TBox& p) {
             // The two fixed boxes take 50 + 70 = 120 from the left. The last one has no width of
             // its own and gets what is left, 300 - 120 = 180.
             for (int w : {50, 70}) {
                 auto* b = new TBox(&p);
                 b->SetHAlign(alLeft);
                 b->SetWidth(w);
             }
             auto* last = new TBox(&p);
             last->SetHAlign(alLeft);
             return last;
         },
         {120, 0, 180, 100}},
        {"second of a left stack after a hidden first", 300,
         [](TBox& p) {
             auto* first = new TBox(&p);
             first->SetHAlign(alLeft);
             first->SetWidth(50);
             auto* second = new TBox(&p);
             second->SetHAlign(alLeft);
             second->SetWidth(70);
             // Hidden only after both are placed, so the second has to move up from 50 to 0 while
             // keeping its width of 70.
             first->SetVisible(false);
             return second;
         },
         {0, 0, 70, 100}},
        {"right stack from the right edge", 300,
         [](TBox& p) {
             TBox* last = nullptr;
             // Boxes stack inwards in the order they were made: the first takes 200 to 300, the
             // second 100 to 200, hence a left of 100.
             for (int i = 0; i < 2; ++i) {
                 last = new TBox(&p);
                 last->SetWidth(100);
                 last->SetHAlign(alRight);
             }
             return last;
         },
         {100, 0, 100, 100}},
        {"centred", 301,
         [](TBox& p) {
             auto* b = new TBox(&p);
             // With a width but no anchor the box is centred: (301 - 100) / 2 = 100.5, cut down to
             // 100.
             b->SetWidth(100);
             return b;
         },
         {100, 0, 100, 100}},
        {"centred counts its zoomed width", 301,
         [](TBox& p) {
             auto* b = new TBox(&p);
             b->SetWidth(100);
             // Zoom divides, so 0.5 shows the box at twice its size. Centring uses 100 / 0.5 =
             // 200, which gives (301 - 200) / 2 = 50 after cutting, while the reported width stays
             // 100 in the box's own units.
             b->Zoom = 0.5;
             return b;
         },
         {50, 0, 100, 100}},
        {"anchored both sides", 300,
         [](TBox& p) {
             auto* b = new TBox(&p);
             // Two anchors and no width leave the width to be derived: 300 - 10 - 20 = 270.
             b->SetLeft(10);
             b->SetRight(20);
             return b;
         },
         {10, 0, 270, 100}},
        {"a fraction of the parent", 301,
         [](TBox& p) {
             auto* b = new TBox(&p);
             b->SetLeft(0);
             // Half of 301 is 150.5 and comes out as 150.
             b->SetWidth(TBoxSize::FractionOf(0.5));
             return b;
         },
         {0, 0, 150, 100}},
        {"limited by the maximum", 300,
         [](TBox& p) {
             auto* b = new TBox(&p);
             // The automatic width would be 300. The limit cuts it to 120 and the box stays at the
             // left edge, unlike a box given a width, which is centred.
             b->MaxWidth = 120;
             return b;
         },
         {0, 0, 120, 100}},
    };
    for (const Case& c : cases) {
        // A new parent for each case, since boxes left from an earlier one would take room in the
        // stack.
        auto parent = Root(c.clientWidth, 100);
        const Placement p = Of(*c.build(*parent));
        EXPECT_EQ(p.left, c.expected.left) << c.name;
        EXPECT_EQ(p.top, c.expected.top) << c.name;
        EXPECT_EQ(p.width, c.expected.width) << c.name;
        EXPECT_EQ(p.height, c.expected.height) << c.name;
    }
}

TEST(BoxLayout, RootsFractionsPaddingAndMillimetres)
{
    // Without a parent there is no client area to fill, so an unset size falls back to 200. The
    // limit still applies to that fallback.
    TBox root;
    EXPECT_EQ(root.GetWidth(), 200);
    EXPECT_EQ(root.GetHeight(), 200);
    root.MaxWidth = 150;
    EXPECT_EQ(root.GetWidth(), 150);
    TBox fraction;
    fraction.Width = TBoxSize::FractionOf(0.5);
    EXPECT_EQ(fraction.GetWidth(), 0) << "a fraction without parent is 0";

    auto parent = Root(300, 100);
    auto* padded = new TBox(parent.get());
    padded->SetWidth(205);
    // A padding fraction is taken of the box's own width: 205 * 0.1 = 20.5, cut to 20. Taken of
    // the parent it would be 30.
    padded->SetPaddingLeft(TBoxSize::FractionOf(0.1));
    EXPECT_EQ(padded->GetPaddingLeft(), 20);
    EXPECT_EQ(padded->GetClientRect().Left, 20);

    // The scale is a global that other code reads too, so it is put back at the end of the test.
    const double saved = PixelsPerMmX;
    PixelsPerMmX = 96 / 25.4;
    // Millimetres are rounded to the nearest pixel: 10 * 96 / 25.4 = 37.8 gives 38.
    EXPECT_EQ(MmToPixelsX(10), 38);
    auto* mm = new TBox(parent.get());
    mm->SetLeft(TBoxSize::Millimeters(10));
    EXPECT_EQ(mm->GetLeft(), 38);
    PixelsPerMmX = saved;
}

TEST(BoxLayout, SetWidthDropsTheAnchorTheAlignmentDoesNotNeed)
{
    // Pairs an alignment with whether the left anchor survives; exactly one of the two anchors is
    // expected to remain.
    for (const auto& [align, leftStays] : {std::pair{alNone, true}, {alLeft, true}, {alRight, false}}) {
        auto parent = Root(300, 100);
        auto* b = new TBox(parent.get());
        b->SetHAlign(align);
        b->SetLeft(10);
        b->SetRight(20);
        // Left, right and width together would say too much: the anchors alone give 270. Setting
        // 100 therefore turns one anchor back to automatic.
        b->SetWidth(100);
        EXPECT_EQ(b->Left.IsAuto(), !leftStays) << align;
        EXPECT_EQ(b->Right.IsAuto(), leftStays) << align;
        EXPECT_EQ(b->GetWidth(), 100);
    }
}

TEST(BoxLayout, RefusalsAndNoOps)
{
    auto parent = Root(300, 100);
    auto* b = new TBox(parent.get());
    int realigns = 0;
    struct Counter : rtl::TObject {
        // Has no initial value, so it must be pointed at the counter before the event is attached
        // and can fire.
        int* count;
        void Fire(rtl::TObject*) { ++*count; }
    } counter;
    counter.count = &realigns;
    b->OnRealign = rtl::TNotifyEvent(&counter, &Counter::Fire);

    // The event is already attached here, so the later check for zero realigns covers the two
    // refused alignments as well.
    try {
        b->SetHAlign(alTop);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Wrong Horizontal alignment");
    }
    EXPECT_THROW(b->SetVAlign(alLeft), rtl::Exception);
    // Passing back the values the box already has must not count as a change.
    b->SetLayout(b->Left, b->Top, b->Right, b->Bottom, b->Width, b->Height, b->HAlign, b->VAlign);
    EXPECT_EQ(realigns, 0);
    b->SetWidth(50);
    EXPECT_EQ(realigns, 1);

    TBox loose;
    loose.SetClip(false);
    EXPECT_TRUE(loose.Clip) << "a root ignores SetClip";

    b->MinHeight = 80;
    // 50 is below the minimum of 80, so the call leaves the maximum at its earlier value of 0
    // without throwing.
    b->SetMaxHeight(50);
    EXPECT_EQ(b->GetMaxHeight(), 0) << "a maximum below the minimum is refused";
    b->SetMaxHeight(90);
    EXPECT_EQ(b->GetMaxHeight(), 90);
}

TEST(BoxLayout, MoveByFollowsTheAnchor)
{
    auto parent = Root(300, 100);
    auto* left = new TBox(parent.get());
    left->SetLeft(10);
    left->MoveBy({5, 0});
    EXPECT_EQ(left->GetLeft(), 10) << "new boxes are locked";
    left->Locked = false;
    left->MoveBy({5, 0});
    EXPECT_EQ(left->Left.Whole, 15);

    auto* right = new TBox(parent.get());
    right->SetWidth(50);
    right->SetRight(10);
    right->Locked = false;
    // A box held by its right anchor moves by changing that offset: 5 to the right turns 10 into
    // 5.
    right->MoveBy({5, 0});
    EXPECT_EQ(right->Right.Whole, 5);

    auto* fraction = new TBox(parent.get());
    fraction->SetLeft(TBoxSize::FractionOf(0.5));
    fraction->Locked = false;
    // A fractional anchor stays a fraction. The move of 30 is 30 / 300 = 0.1 of the parent, added
    // to 0.5.
    fraction->MoveBy({30, 0});
    EXPECT_DOUBLE_EQ(fraction->Left.Fraction, 0.6);
}

TEST(BoxTree, ParentsChildrenAndCycles)
{
    auto root = Root(300, 100);
    auto* a = new TBox(root.get());
    auto* b = new TBox(root.get());
    a->SetParent(root.get());
    EXPECT_EQ(root->GetChild(0), a) << "the same parent keeps the place";
    auto* other = new TBox(root.get());
    // Moving to another parent takes the box out of the old list, so b slides to index 0 and the
    // count drops from 3 to 2.
    a->SetParent(other);
    EXPECT_EQ(other->GetChild(0), a);
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_THROW(root->GetChild(5), rtl::EListError);

    EXPECT_THROW(a->SetParent(a), rtl::EInvalidOperation);
    auto* grandchild = new TBox(a);
    // The chain is root, other, a, grandchild. Putting other under grandchild would close a loop,
    // and the refusal has to leave other where it was.
    EXPECT_THROW(other->SetParent(grandchild), rtl::EInvalidOperation) << "no cycles through descendants";
    EXPECT_EQ(other->Parent, root.get());
    TBox* made = root->AddChild(nullptr);
    EXPECT_EQ(made->Parent, root.get());
    EXPECT_EQ(root->Children.back(), made);
}

TEST(BoxTree, UnclippedBoundsTakeInChildren)
{
    auto root = Root(300, 100);
    auto* loose = new TBox(root.get());
    loose->SetBounds({10, 10, 60, 60});
    loose->SetClip(false);
    auto* child = new TBox(loose);
    // The parent box is 50 wide, so a child ending at 70 has a right offset of 50 - 70 = -20.
    child->SetBounds({30, 5, 70, 25});
    const rtl::TRect bounds = loose->CalcBoundsRect();
    EXPECT_EQ(bounds.Left, 10);
    EXPECT_EQ(bounds.Right, 70) << "the child's right edge (not its right offset, -20)";
    EXPECT_EQ(bounds.Bottom, 60);
}

// Realigns asked while a hold lives come once each at its end, and a box inside one asked (with
// every box between them shown) comes with it; placement read meanwhile is already current.
TEST(BoxRealignHold, EachAskedBoxRealignsOnceWhenTheLastHoldEnds)
{
    struct Counter : rtl::TObject {
        std::map<const rtl::TObject*, int> counts;
        // Indexing adds an entry at zero for a new sender, so the checks that a box had no event
        // ask count() and do not index.
        void Fire(rtl::TObject* sender) { ++counts[sender]; }
    } counter;
    auto root = Root(300, 200);
    auto* panel = new TBox(root.get());
    auto* inner = new TBox(panel);
    auto* hidden = new TBox(panel);
    auto* insideHidden = new TBox(hidden);
    hidden->SetVisible(false);
    auto* freed = new TBox(root.get());
    for (TBox* box : {panel, inner, hidden, insideHidden, freed})
        box->OnRealign = rtl::TNotifyEvent(&counter, &Counter::Fire);
    {
        const TRealignHold outer;
        {
            const TRealignHold nested;
            panel->SetBounds({10, 20, 110, 120});
            panel->SetPaddingLeft(5);
            // The panel is 100 wide with 5 of padding, so half of the remaining 95 is 47.5, read
            // back as 47 before any realign event has come.
            inner->SetWidth(TBoxSize::FractionOf(0.5));
            insideHidden->SetWidth(30);
            freed->SetWidth(40);
        }
        EXPECT_TRUE(counter.counts.empty()) << "an inner hold ending realigns nothing";
        EXPECT_EQ(inner->GetWidth(), 47) << "half the parent's new client width, 100 less padding 5";
        // Deleted while its own realign is still pending: the outer hold ends just after this and
        // must not reach the freed box.
        delete freed;
    }
    EXPECT_EQ(counter.counts[panel], 1);
    EXPECT_EQ(counter.counts[inner], 1) << "with its parent, not again on its own";
    EXPECT_EQ(counter.counts[insideHidden], 1) << "a hidden box between: the parent's realign misses it";
    EXPECT_EQ(counter.counts.count(freed), 0U);
    // Nothing asked this box itself to realign while its handler was attached; only the box inside
    // it was changed.
    EXPECT_EQ(counter.counts.count(hidden), 0U);
    const rtl::TRect bounds = panel->BoundsRect;
    EXPECT_EQ(bounds.Left, 10);
    EXPECT_EQ(bounds.Bottom, 120);
    inner->SetWidth(20);
    EXPECT_EQ(counter.counts[inner], 2) << "no hold: at once";
}

TEST(BoxNotify, RepaintStopsAtInvalidBoxes)
{
    auto root = Root(300, 100);
    auto* box = new CountingBox(root.get());
    auto* child = new CountingBox(box);
    // Marking the box beforehand makes the walk stop at it. The request still goes out once, but
    // the child stays unmarked until the mark is taken off.
    box->BoxState.Include(bsInvalid);
    box->Notify(0);
    EXPECT_EQ(box->repaintRequests, 1);
    EXPECT_FALSE(child->BoxState.Contains(bsInvalid)) << "no descent below an invalid box";
    box->BoxState.Exclude(bsInvalid);
    box->Notify(0);
    EXPECT_TRUE(child->BoxState.Contains(bsInvalid));
    box->Notify(5);
    EXPECT_FALSE(box->BoxState.Contains(bsDismiss));
}

TEST(BoxScrolling, BarsRangesAndTracks)
{
    auto parent = Root(400, 100);
    auto* wide = new TBox(parent.get());
    wide->SetWidth(1000);
    // The box overflows only sideways, 1000 against 400, so asking for both bars shows just the
    // horizontal one.
    wide->SetScrollBars(ssBoth);
    EXPECT_TRUE(wide->HorzBar.Shown);
    EXPECT_FALSE(wide->VertBar.Shown);
    wide->HorzBar.Position = 50;
    // Position is a percentage of the hidden part: (1000 - 400) * 50 / 100 = 300. Writing the
    // field moves nothing by itself; the realign carries it into the offset.
    wide->Realign();
    EXPECT_EQ(wide->ScrollX, 300);
    wide->SetScrollBars(ssNone);
    EXPECT_FALSE(wide->HorzBar.Shown);
    EXPECT_EQ(wide->ScrollX, 300) << "hiding the bars keeps the offsets";

    // A box exactly as wide as its view, 400, needs no bar either.
    for (int width : {300, 400}) {
        auto* narrow = new TBox(parent.get());
        narrow->SetWidth(width);
        narrow->SetScrollBars(ssBoth);
        EXPECT_FALSE(narrow->HorzBar.Shown) << width;
        EXPECT_EQ(narrow->ScrollX, 0);
    }

    auto view = Root(400, 300);
    auto* big = new TBox(view.get());
    big->SetWidth(1000);
    big->SetHeight(1000);
    big->SetScrollBars(ssBoth);
    EXPECT_EQ(big->GetViewRect(), (rtl::TRect{0, 0, 400, 300}));
    // The lengths agree with the track squared over the box's size, cut down: 387 * 387 / 1000
    // gives 149, and 287 * 287 / 1000 gives 82.
    EXPECT_EQ(big->HorzBar.ThumbLength, 149);
    EXPECT_EQ(big->HorzBar.TrackRect, (rtl::TRect{0, 288, 387, 300}));
    EXPECT_EQ(big->VertBar.ThumbLength, 82);
    EXPECT_EQ(big->VertBar.TrackRect, (rtl::TRect{388, 0, 400, 287}));
    // Zoomed, the tracks still lie along the view's edges, in the box's own coordinates.
    const struct {
        // At 50 percent a view pixel is two of the box's units, so 288 becomes 576 and 387 becomes
        // 774. At 200 percent it is half a unit, and 387 becomes 193.5, cut to 193.
        unsigned percent;
        rtl::TRect horizontal, vertical;
    } zooms[] = {
        {50, {0, 576, 774, 600}, {776, 0, 800, 574}},
        {200, {0, 144, 193, 150}, {194, 0, 200, 143}},
    };
    for (const auto& zoom : zooms) {
        big->SetZoom(zoom.percent);
        ASSERT_EQ(big->GetZoomPercent(), int(zoom.percent));
        ASSERT_TRUE(big->HorzBar.Shown && big->VertBar.Shown) << zoom.percent;
        EXPECT_EQ(big->GetViewRect(), (rtl::TRect{0, 0, 400, 300})) << zoom.percent;
        EXPECT_EQ(big->HorzBar.TrackRect, zoom.horizontal) << zoom.percent;
        EXPECT_EQ(big->VertBar.TrackRect, zoom.vertical) << zoom.percent;
    }
}

TEST(BoxScrolling, ZoomedOutFromItsTopLeftABoxLargerThanItsViewStaysThere)
{
    auto view = Root(400, 300);
    auto* big = new TBox(view.get());
    big->SetWidth(2000);
    big->SetHeight(2000);
    big->SetScrollBars(ssBoth);
    // The steps act on one box in turn, so a small drift in the offsets would add up. At 25
    // percent the box still measures 500, more than the view either way, which keeps both bars
    // shown. The unsigned counter ends at 20 and cannot wrap.
    for (unsigned percent = 95; percent >= 25; percent -= 5) {
        big->SetZoom(percent);
        ASSERT_TRUE(big->HorzBar.Shown && big->VertBar.Shown) << percent;
        EXPECT_EQ(big->ScrollX, 0) << percent;
        EXPECT_EQ(big->ScrollY, 0) << percent;
    }
}

TEST(BoxScrolling, ZoomLimits)
{
    TBox box;
    // The request is cut to 200 percent, and Zoom holds 100 / percent, hence 0.5.
    box.SetZoom(500);
    EXPECT_DOUBLE_EQ(box.Zoom, 0.5);
    EXPECT_EQ(box.GetZoomPercent(), 200);
    box.SetZoom(80);
    EXPECT_DOUBLE_EQ(box.Zoom, 0.5) << "below its own size only with a shown bar";
    box.SetZoom(100);
    EXPECT_DOUBLE_EQ(box.Zoom, 1.0) << "a zoomed box comes back to 100 % without bars";
    TBox plain;
    plain.SetZoom(10);
    EXPECT_DOUBLE_EQ(plain.Zoom, 1.0);
    plain.SetZoom(90);
    EXPECT_DOUBLE_EQ(plain.Zoom, 1.0);
    plain.SetZoom(110);
    EXPECT_DOUBLE_EQ(plain.Zoom, 100.0 / 110);

    auto parent = Root(400, 300);
    auto* big = new TBox(parent.get());
    big->SetWidth(1000);
    big->SetHeight(1000);
    big->SetScrollBars(ssBoth);
    big->SetZoom(10);
    EXPECT_DOUBLE_EQ(big->Zoom, 4.0);
    // At a quarter the box is only 250 wide in a view of 400 and needs no bar, yet going below 100
    // percent needs one shown. Returning to full size first brings the bars back, so 33 is
    // accepted.
    big->SetZoom(100);
    big->SetZoom(33);
    EXPECT_EQ(big->GetZoomPercent(), 33);
    EXPECT_LE(big->HorzBar.Position, 100);
}
