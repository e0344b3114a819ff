/*
 * Lays out a tree of boxes whose edges and sizes may be pixels, millimetres, fractions of the
 * parent or automatic. The getters work positions out on demand from the parent's client rectangle
 * and the siblings stacked before a box; only that rectangle and the last bounds are kept. Setters
 * store a new layout and call Realign, which renews the kept values from the box downwards, asks
 * for repainting and then lets later siblings follow. While a TRealignHold lives on the thread,
 * these calls are gathered and run when the last hold ends. Scroll bars and zoom build on the same
 * measures.
 */
#include "gfx/Box.h"

#include "gfx/BrakvelGraphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/HintManager.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>
#include <utility>

using ui::alBottom;
using ui::alLeft;
using ui::alNone;
using ui::alRight;
using ui::alTop;

namespace {

BoxDestroyedHook destroyedHook = nullptr;

std::int32_t Trunc(double value)
{
    return static_cast<std::int32_t>(value);
}

// Nearest whole number for values from 0 up: 7.5 gives 8, 7.4 gives 7.
std::int32_t Rounded(double value)
{
    return static_cast<std::int32_t>(value + 0.5);
}

// Clamped before the narrowing, so that 260 becomes 100 and does not wrap round in the byte.
std::uint8_t PercentByte(double value)
{
    return static_cast<std::uint8_t>(std::clamp(Trunc(value), 0, 100));
}

} // namespace

void SetBoxDestroyedHook(BoxDestroyedHook hook)
{
    destroyedHook = hook;
}

// ---- TBoxSize ----

TBoxSize TBoxSize::FractionOf(double f)
{
    TBoxSize s;
    s.SetFraction(f);
    return s;
}

TBoxSize TBoxSize::Millimeters(std::int32_t n)
{
    TBoxSize s;
    s.SetMillimeters(n);
    return s;
}

void TBoxSize::SetPixels(std::int32_t n)
{
    Kind = skPixels;
    Whole = n;
}

void TBoxSize::SetFraction(double f)
{
    Kind = skFraction;
    Fraction = f;
}

void TBoxSize::SetMillimeters(std::int32_t n)
{
    Kind = skMillimeters;
    Whole = n;
}

// Copies only the number that the kind uses. The other one keeps its old content, which is why
// Equals must compare by kind and not field by field.
void TBoxSize::Assign(const TBoxSize& other)
{
    Kind = other.Kind;
    if (other.Kind == skPixels || other.Kind == skMillimeters)
        Whole = other.Whole;
    else if (other.Kind == skFraction)
        Fraction = other.Fraction;
}

bool TBoxSize::Equals(const TBoxSize& other) const
{
    if (Kind != other.Kind)
        return false;
    if (Kind == skPixels || Kind == skMillimeters)
        return Whole == other.Whole;
    if (Kind == skFraction)
        return Fraction == other.Fraction;
    return true;
}

std::int32_t MmToPixelsX(std::int32_t mm)
{
    return Rounded(mm * PixelsPerMmX);
}

std::int32_t MmToPixelsY(std::int32_t mm)
{
    return Rounded(mm * PixelsPerMmY);
}

std::int32_t PixelsToMmX(std::int32_t pixels)
{
    return Rounded(pixels / PixelsPerMmX);
}

std::int32_t PixelsToMmY(std::int32_t pixels)
{
    return Rounded(pixels / PixelsPerMmY);
}

// ---- tree ----

TBox::TBox() = default;

TBox::TBox(TBox* parent)
{
    SetParent(parent);
}

// A box owns its children. It leaves the held realigns first, so that no release touches it any
// more, and the hook still sees it with its children and parent in place.
TBox::~TBox()
{
    TRealignHold::Forget(this);
    if (destroyedHook)
        destroyedHook(this);
    // Each child takes itself out of Children through SetParent(nullptr) in its own destructor,
    // which is what ends this loop.
    while (!Children.empty())
        delete Children.back();
    SetParent(nullptr);
}

// Climbs from `box` to the root. A null box gives false, so SetParent(nullptr) passes the cycle
// check.
bool TBox::IsAncestorOrSelf(const TBox* box) const
{
    for (; box; box = box->Parent)
        if (box == this)
            return true;
    return false;
}

// Only relinks the tree; nothing is realigned here, so the caller has to see to the layout.
void TBox::SetParent(TBox* parent)
{
    if (parent == Parent)
        return;
    // A descendant as parent would make the tree a cycle that every layout rule recurses through.
    if (IsAncestorOrSelf(parent))
        throw rtl::EInvalidOperation("A control cannot have itself as its parent");
    TBox* old = Parent;
    // Set before ParentChanged, which takes the field for the new parent and its argument for the
    // old one.
    Parent = parent;
    ParentChanged(old);
}

void TBox::ParentChanged(TBox* oldParent)
{
    // Sought from the end: a box freeing its children lets go of the last one first.
    if (oldParent) {
        std::vector<TBox*>& siblings = oldParent->Children;
        // A reverse iterator's base lies one element further on, so it is advanced once to erase
        // the box itself and not its neighbour.
        if (const auto at = std::find(siblings.rbegin(), siblings.rend(), this); at != siblings.rend())
            siblings.erase(std::next(at).base());
    }
    if (Parent)
        Parent->Children.push_back(this);
    // Every ancestor on the old and the new path counts the change; one that lies on both paths is
    // raised twice.
    for (TBox* box = oldParent; box; box = box->Parent)
        ++box->subtreeRevision;
    for (TBox* box = Parent; box; box = box->Parent)
        ++box->subtreeRevision;
}

// Null makes a new plain box. The child goes to the end of Children, so it is stacked after its
// siblings, and this box will delete it.
TBox* TBox::AddChild(TBox* child)
{
    if (!child)
        child = new TBox;
    child->SetParent(this);
    return child;
}

TBox* TBox::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return Children[static_cast<std::size_t>(index)];
}

// ---- conversions ----

std::int32_t TBox::HorzToPixels(const TBoxSize& s) const
{
    // A pixel size comes back as it stands, AutoValue included; the getters compare with that
    // value to see that an edge or size is not set.
    if (s.Kind == skPixels)
        return s.Whole;
    if (s.Kind == skMillimeters)
        return MmToPixelsX(s.Whole);
    // A fraction counts from the parent's client width, cut to whole pixels: 0.5 of 301 is 150. A
    // root has nothing to measure against and gets 0.
    return Parent ? Trunc(Parent->GetClientWidth() * s.Fraction) : 0;
}

std::int32_t TBox::VertToPixels(const TBoxSize& s) const
{
    if (s.Kind == skPixels)
        return s.Whole;
    if (s.Kind == skMillimeters)
        return MmToPixelsY(s.Whole);
    return Parent ? Trunc(Parent->GetClientHeight() * s.Fraction) : 0;
}

std::int32_t TBox::HorzPaddingToPixels(const TBoxSize& s) const
{
    if (s.Kind == skPixels)
        return s.Whole;
    if (s.Kind == skMillimeters)
        return MmToPixelsX(s.Whole);
    // Unlike other fractions, a padding fraction is taken of the box's own width, yet still gives
    // 0 without a parent.
    return Parent ? Trunc(GetWidth() * s.Fraction) : 0;
}

std::int32_t TBox::VertPaddingToPixels(const TBoxSize& s) const
{
    if (s.Kind == skPixels)
        return s.Whole;
    if (s.Kind == skMillimeters)
        return MmToPixelsY(s.Whole);
    return Parent ? Trunc(GetHeight() * s.Fraction) : 0;
}

// ---- placement ----

std::int32_t TBox::StackedWidth(const TBox* box, bool leftSide) const
{
    // Adds up the siblings docked to one side that come before `box` in Children: with
    // left-aligned widths 50, 30 and 20 the third starts at 80. Null never matches a child, so it
    // sums them all. Hidden siblings and those with a set edge or an automatic width take no room.
    std::int32_t sum = 0;
    for (const TBox* child : Children) {
        if (child == box)
            break;
        if (child->Visible && child->Left.IsAuto() && child->Right.IsAuto() && !child->Width.IsAuto() &&
            child->HAlign == (leftSide ? alLeft : alRight))
            sum += child->GetWidth();
    }
    return sum;
}

std::int32_t TBox::StackedHeight(const TBox* box, bool topSide) const
{
    std::int32_t sum = 0;
    for (const TBox* child : Children) {
        if (child == box)
            break;
        if (child->Visible && child->Top.IsAuto() && child->Bottom.IsAuto() && !child->Height.IsAuto() &&
            child->VAlign == (topSide ? alTop : alBottom))
            sum += child->GetHeight();
    }
    return sum;
}

// A set left edge wins, then right edge plus width, then the stack and the alignment.
std::int32_t TBox::GetLeft() const
{
    const std::int32_t v = HorzToPixels(Left);
    if (v != TBoxSize::AutoValue)
        return v;
    if (!Parent)
        return 0;
    const std::int32_t pcw = Parent->GetClientWidth();
    if (!Right.IsAuto() && !Width.IsAuto())
        return pcw - HorzToPixels(Width) - GetRight();
    const std::int32_t s = Parent->StackedWidth(this, true);
    // Must return before the switch: an automatic GetWidth asks for GetLeft and GetRight, so
    // asking it for the width here would recurse without end. GetRight, GetTop and GetBottom keep
    // the same order.
    if (Width.IsAuto())
        return s;
    switch (HAlign) {
    case alNone:
        // Centred by the width as zoomed: in a client of 300, a box of 100 at Zoom 2 counts as 50
        // and starts at 125. With its bar shown it starts at the stack instead.
        return HorzBar.Shown ? s : Trunc((pcw - GetWidth() / Zoom) / 2.0);
    case alRight:
        return pcw - Parent->StackedWidth(this, false) - GetWidth();
    default:
        return s;
    }
}

std::int32_t TBox::GetRight() const
{
    const std::int32_t v = HorzToPixels(Right);
    if (v != TBoxSize::AutoValue)
        return v;
    if (!Parent)
        return 0;
    const std::int32_t pcw = Parent->GetClientWidth();
    if (!Left.IsAuto() && !Width.IsAuto())
        return pcw - GetWidth() - GetLeft();
    const std::int32_t r = Parent->StackedWidth(this, false);
    if (Width.IsAuto())
        return r;
    switch (HAlign) {
    case alNone:
        return (pcw - GetWidth()) / 2;
    case alLeft:
        return pcw - GetWidth();
    default:
        return r;
    }
}

std::int32_t TBox::GetWidth() const
{
    std::int32_t w = HorzToPixels(Width);
    // An automatic width fills what the edges leave: a client of 300 with left 20 and right 30
    // gives 250. Edges that overlap give 0, and a root gets 200, before the limits apply.
    if (w == TBoxSize::AutoValue)
        w = Parent ? std::max(0, Parent->GetClientWidth() - GetRight() - GetLeft()) : 200;
    ConstrainSize(&w, nullptr);
    return w;
}

// The vertical twin of GetLeft, with the same precedence of top, bottom plus height, stack and
// alignment.
std::int32_t TBox::GetTop() const
{
    const std::int32_t v = VertToPixels(Top);
    if (v != TBoxSize::AutoValue)
        return v;
    if (!Parent)
        return 0;
    const std::int32_t pch = Parent->GetClientHeight();
    if (!Bottom.IsAuto() && !Height.IsAuto())
        return pch - VertToPixels(Height) - GetBottom();
    const std::int32_t s = Parent->StackedHeight(this, true);
    if (Height.IsAuto())
        return s;
    switch (VAlign) {
    case alNone:
        return VertBar.Shown ? s : Trunc((pch - GetHeight() / Zoom) / 2.0);
    case alBottom:
        return pch - Parent->StackedHeight(this, false) - GetHeight();
    default:
        return s;
    }
}

std::int32_t TBox::GetBottom() const
{
    const std::int32_t v = VertToPixels(Bottom);
    if (v != TBoxSize::AutoValue)
        return v;
    if (!Parent)
        return 0;
    const std::int32_t pch = Parent->GetClientHeight();
    if (!Top.IsAuto() && !Height.IsAuto())
        return pch - GetHeight() - GetTop();
    const std::int32_t r = Parent->StackedHeight(this, false);
    if (Height.IsAuto())
        return r;
    switch (VAlign) {
    case alNone:
        return (pch - GetHeight()) / 2;
    case alTop:
        return pch - GetHeight();
    default:
        return r;
    }
}

std::int32_t TBox::GetHeight() const
{
    std::int32_t h = VertToPixels(Height);
    // As for the width: the space between top and bottom, not below 0, or 200 for a root.
    if (h == TBoxSize::AutoValue)
        h = Parent ? std::max(0, Parent->GetClientHeight() - GetBottom() - GetTop()) : 200;
    ConstrainSize(nullptr, &h);
    return h;
}

std::int32_t TBox::GetPaddingLeft() const { return HorzPaddingToPixels(PaddingLeft); }
std::int32_t TBox::GetPaddingTop() const { return VertPaddingToPixels(PaddingTop); }
std::int32_t TBox::GetPaddingRight() const { return HorzPaddingToPixels(PaddingRight); }
std::int32_t TBox::GetPaddingBottom() const { return VertPaddingToPixels(PaddingBottom); }
std::int32_t TBox::GetMinWidth() const { return HorzToPixels(MinWidth); }
std::int32_t TBox::GetMaxWidth() const { return HorzToPixels(MaxWidth); }
std::int32_t TBox::GetMinHeight() const { return VertToPixels(MinHeight); }
std::int32_t TBox::GetMaxHeight() const { return VertToPixels(MaxHeight); }

// Leaves the limits unchanged. ConstrainSize passes all four, with 0 for the side it was not asked
// about.
void TBox::AdjustLimits(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) const {}

// Null skips a side, so its limits are not measured at all. A limit of 0 or less means none: with
// minimum 50 and maximum 0, 30 becomes 50 and 900 stays.
void TBox::ConstrainSize(std::int32_t* width, std::int32_t* height) const
{
    const auto above0 = [](std::int32_t v) { return v > 0 ? v : 0; };
    std::int32_t minW = width ? above0(GetMinWidth()) : 0;
    std::int32_t maxW = width ? above0(GetMaxWidth()) : 0;
    std::int32_t minH = height ? above0(GetMinHeight()) : 0;
    std::int32_t maxH = height ? above0(GetMaxHeight()) : 0;
    AdjustLimits(minW, minH, maxW, maxH);
    const auto limit = [](std::int32_t* value, std::int32_t lo, std::int32_t hi) {
        if (!value)
            return;
        if (hi > 0 && *value > hi)
            *value = hi;
        else if (lo > 0 && *value < lo)
            *value = lo;
    };
    limit(width, minW, maxW);
    limit(height, minH, maxH);
}

rtl::TRect TBox::GetClientRect() const
{
    // A zero width or height marks the cache as empty, so a client rectangle without area is
    // worked out on every call. Whatever changes the layout has to clear the cache, or the
    // children go on reading old measures.
    if (ClientRectCache.Width() != 0 && ClientRectCache.Height() != 0)
        return ClientRectCache;
    // Right and bottom are coordinates, not sizes: width 200 with paddings 10 and 15 runs from 10
    // to 185, a client width of 175.
    ClientRectCache = {GetPaddingLeft(), GetPaddingTop(), GetWidth() - GetPaddingRight(),
                       GetHeight() - GetPaddingBottom()};
    return ClientRectCache;
}

rtl::TRect TBox::GetBoundsRect() const
{
    const std::int32_t left = GetLeft();
    const std::int32_t top = GetTop();
    return {left, top, left + GetWidth(), top + GetHeight()};
}

rtl::TRect TBox::CalcBoundsRect() const
{
    rtl::TRect r = GetBoundsRect();
    if (!Clip) {
        const std::int32_t pl = GetPaddingLeft();
        const std::int32_t pt = GetPaddingTop();
        for (const TBox* c : Children)
            if (c->Visible)
                r = rtl::UnionRect(r, {c->GetLeft() + pl, c->GetTop() + pt, c->GetRightEdge() + pl,
                                       c->GetBottomEdge() + pt});
    }
    const auto scaled = [](const rtl::TRect& s, double f) {
        return rtl::TRect{Trunc(s.Left * f), Trunc(s.Top * f), Trunc(s.Right * f), Trunc(s.Bottom * f)};
    };
    // The rectangle grows with zoom in either direction: by 1 / Zoom before it is cut to the
    // parent, or by Zoom after the cut.
    if (Zoom < 1)
        r = scaled(r, 1 / Zoom);
    if (Parent) {
        // The parent's bounds are themselves cut to its parent, so this climbs to the root on each
        // call.
        rtl::TRect p = Parent->GetLocalBoundsRect();
        if (Parent->Clip)
            p = rtl::IntersectRect(p, {0, 0, Parent->GetClientWidth(), Parent->GetClientHeight()});
        p = rtl::OffsetRect(p, Parent->ScrollX, Parent->ScrollY);
        r = rtl::IntersectRect(r, p);
    }
    if (Zoom > 1)
        r = scaled(r, Zoom);
    return r;
}

rtl::TRect TBox::GetLocalBoundsRect() const
{
    const rtl::TRect r = CalcBoundsRect();
    return rtl::OffsetRect(r, -r.Left, -r.Top);
}

// Adds up origins and paddings as far as the root and cuts to each clipping parent on the way.
// Scroll offsets and zoom do not enter into it.
rtl::TRect TBox::GetAbsoluteRect() const
{
    rtl::TRect r = GetBoundsRect();
    if (Parent) {
        const rtl::TRect pr = Parent->GetAbsoluteRect();
        r = rtl::OffsetRect(r, pr.Left + Parent->GetPaddingLeft(), pr.Top + Parent->GetPaddingTop());
        if (Parent->Clip)
            r = rtl::IntersectRect(r, pr);
    }
    return r;
}

rtl::TRect TBox::GetRectInControl() const
{
    rtl::TRect r = GetBoundsRect();
    if (!Parent)
        return r;
    // Compares the exact class: a parent of a class derived from TBox ends the climb, and only its
    // padding is added.
    const bool plainParent = typeid(*Parent) == typeid(TBox);
    rtl::TRect pr;
    if (plainParent) {
        pr = Parent->GetRectInControl();
        // A parent with a bar shown counts from 0 on that axis, as in GetViewRect.
        if (Parent->HorzBar.Shown)
            pr.Left = 0;
        if (Parent->VertBar.Shown)
            pr.Top = 0;
        r = rtl::OffsetRect(r, pr.Left, pr.Top);
    }
    r = rtl::OffsetRect(r, Parent->GetPaddingLeft(), Parent->GetPaddingTop());
    if (plainParent && Parent->Clip)
        r = rtl::IntersectRect(r, rtl::OffsetRect(pr, ScrollX, ScrollY));
    return r;
}

rtl::TRect TBox::GetViewRect() const
{
    std::int32_t w = GetWidth();
    std::int32_t h = GetHeight();
    const std::int32_t left = HorzBar.Shown ? 0 : GetLeft();
    const std::int32_t top = VertBar.Shown ? 0 : GetTop();
    // In the pixels of the screen at any zoom: the bars lie along the edges the view shows.
    if (Parent && Parent->Clip) {
        w = std::min(Parent->GetWidth(), Trunc(w / Zoom));
        h = std::min(Parent->GetHeight(), Trunc(h / Zoom));
    }
    return {left, top, left + w, top + h};
}

// ---- realign ----

void TBox::RealignIfVisible()
{
    // A hidden box is passed over with all it contains; SetVisible realigns it when it is shown
    // again.
    if (Visible)
        Realign();
}

// The order matters: the client rectangle must be dropped before the bounds and the children are
// worked out, since those read it, and OnRealign comes last so that it finds the layout finished.
void TBox::Realign()
{
    if (TRealignHold::Defer(this))
        return;
    UpdateScrollBars();
    ClientRectCache = {};
    BoundsRect = CalcBoundsRect();
    // Loops over a copy, because a child's realign may run handlers that add or remove children,
    // which would invalidate the iterators.
    for (TBox* child : std::vector<TBox*>(Children))
        child->RealignIfVisible();
    // With the flag still set, Notify(0) would ask for this box's repaint only and not reach the
    // children.
    BoxState.Exclude(bsInvalid);
    Notify(0);
    if (Parent && FollowersDirty) {
        // Cleared before the followers are realigned, so that a realign of this box from within
        // does not start them again.
        FollowersDirty = false;
        Parent->RealignFollowers(this);
        Parent->Invalidate();
    }
    FollowersDirty = false;
    if (!OnRealign.IsEmpty())
        OnRealign(this);
}

// Goes down the whole subtree, since automatic and fractional sizes there derive from the
// rectangles above them.
void TBox::ForgetClientRects() const
{
    ClientRectCache = {};
    for (const TBox* child : Children)
        child->ForgetClientRects();
}

namespace {

// The boxes asked to realign under the living holds, in the order they asked, and the sets of
// those being realigned now: a realign may free boxes, or hold and end a hold of its own.
struct THeldRealigns {
    int holds = 0;
    // May still list a box that has been freed; membership in `asked` tells whether an entry may
    // be used.
    std::vector<TBox*> order;
    std::unordered_set<const TBox*> asked;
    std::vector<std::unordered_set<const TBox*>*> releasing;
};

THeldRealigns& Held()
{
    // One set of holds per thread: a hold does not defer realigns made on another thread.
    thread_local THeldRealigns held;
    return held;
}

} // namespace

TRealignHold::TRealignHold()
{
    ++Held().holds;
}

// With nested holds only the last one to end releases. The count is already 0 by then, so the
// realigns made here run and are not deferred again.
TRealignHold::~TRealignHold()
{
    if (--Held().holds == 0)
        RealignAsked();
}

// True tells Realign to stop, the box being noted for later. Asking again neither adds a second
// entry nor changes its place in the order.
bool TRealignHold::Defer(TBox* box)
{
    THeldRealigns& held = Held();
    if (held.holds == 0)
        return false;
    // A getter of a box inside reads its parent's client rectangle, which the realign would renew.
    box->ForgetClientRects();
    if (held.asked.insert(box).second)
        held.order.push_back(box);
    return true;
}

// Takes the box out of the waiting set and of every release in progress, so that a box freed by
// another's realign is skipped when its turn comes.
void TRealignHold::Forget(const TBox* box)
{
    THeldRealigns& held = Held();
    held.asked.erase(box);
    for (auto* asked : held.releasing)
        asked->erase(box);
}

void TRealignHold::RealignAsked()
{
    THeldRealigns& held = Held();
    // Both lists are moved out first: a realign may open a hold of its own, whose requests then
    // gather in fresh lists and do not disturb this loop.
    const std::vector<TBox*> order = std::exchange(held.order, {});
    std::unordered_set<const TBox*> asked = std::exchange(held.asked, {});
    // A box is realigned with a box it lies in when every box between them is shown.
    const auto covered = [&asked](const TBox* box) {
        // A hidden box stops the climb, because a realign from above does not pass it. What lies
        // inside it then has to be realigned by itself.
        for (; box->Visible && box->Parent; box = box->Parent)
            if (asked.contains(box->Parent))
                return true;
        return false;
    };
    held.releasing.push_back(&asked);
    // Its destructor takes the set off the list even when a realign throws, so no pointer to this
    // local set stays behind.
    struct TReleased {
        THeldRealigns& held;
        ~TReleased() { held.releasing.pop_back(); }
    } released{held};
    // Membership is tested before anything else, as `covered` reads the box and a freed one must
    // not be touched.
    for (TBox* box : order)
        if (asked.contains(box) && !covered(box))
            box->Realign();
}

// Stacking counts earlier siblings only, so a change can move just those after the child. Of
// these, only the visible ones whose bounds differ from the ones kept at their last realign are
// laid out again.
void TBox::RealignFollowers(TBox* child)
{
    // Sought from the end: a control just added, the usual case, has no followers at all.
    const auto at = std::find(Children.rbegin(), Children.rend(), child);
    if (!child || at == Children.rend())
        return;
    // The base of the reverse iterator is the element right after the child; the copy keeps the
    // loop valid if Children changes meanwhile.
    const std::vector<TBox*> followers(at.base(), Children.end());
    for (TBox* sibling : followers)
        if (sibling->Visible && sibling->CalcBoundsRect() != sibling->BoundsRect)
            sibling->Realign();
}

// ---- setters ----

void TBox::SetLayout(const TBoxSize& left, const TBoxSize& top, const TBoxSize& right, const TBoxSize& bottom,
                     const TBoxSize& width, const TBoxSize& height, ui::TAlign hAlign, ui::TAlign vAlign)
{
    // An unchanged layout returns without a realign, which spares the whole subtree.
    if (Left == left && Top == top && Right == right && Bottom == bottom && Width == width && Height == height &&
        HAlign == hAlign && VAlign == vAlign)
        return;
    Left = left;
    Top = top;
    Right = right;
    Bottom = bottom;
    Width = width;
    Height = height;
    HAlign = hAlign;
    VAlign = vAlign;
    Realign();
}

// Left, right and width together would say one thing too many, so setting the left edge of a box
// that has the other two makes its width automatic.
void TBox::SetLeft(const TBoxSize& v)
{
    TBoxSize width = Width;
    if (!Right.IsAuto() && !Width.IsAuto() && !v.IsAuto())
        width = BoxSizeAuto;
    // Followers move only when an aligned box joins or leaves the stack: its last set edge becomes
    // automatic, or its first one is set.
    if (HAlign != alNone && (v.IsAuto() ? Right.IsAuto() : (Left.IsAuto() && Right.IsAuto())))
        FollowersDirty = true;
    SetLayout(v, Top, Right, Bottom, width, Height, HAlign, VAlign);
}

void TBox::SetTop(const TBoxSize& v)
{
    TBoxSize height = Height;
    if (!Bottom.IsAuto() && !Height.IsAuto() && v.IsPixels() && !v.IsAuto())
        height = BoxSizeAuto;
    if (VAlign != alNone && (v.IsAuto() ? Bottom.IsAuto() : (Top.IsAuto() && Bottom.IsAuto())))
        FollowersDirty = true;
    SetLayout(Left, v, Right, Bottom, Width, height, HAlign, VAlign);
}

void TBox::SetRight(const TBoxSize& v)
{
    TBoxSize width = Width;
    if (!Left.IsAuto() && !Width.IsAuto() && !v.IsAuto())
        width = BoxSizeAuto;
    // Setting the right edge takes the box out of the stack when left is automatic too.
    if (HAlign != alNone && Right.IsAuto() && (v.IsAuto() || Left.IsAuto()))
        FollowersDirty = true;
    SetLayout(Left, Top, v, Bottom, width, Height, HAlign, VAlign);
}

void TBox::SetBottom(const TBoxSize& v)
{
    TBoxSize height = Height;
    if (!Top.IsAuto() && !Height.IsAuto() && !v.IsAuto())
        height = BoxSizeAuto;
    if (VAlign != alNone && Top.IsAuto() && (v.IsAuto() || Bottom.IsAuto()))
        FollowersDirty = true;
    SetLayout(Left, Top, Right, v, Width, height, HAlign, VAlign);
}

void TBox::SetWidth(const TBoxSize& v)
{
    TBoxSize left = Left;
    TBoxSize right = Right;
    // With both edges set, a fixed width has to free one: a right-aligned box keeps its right
    // edge, the others their left.
    if (!v.IsAuto() && !Left.IsAuto() && !Right.IsAuto())
        (HAlign == alRight ? left : right) = BoxSizeAuto;
    // Followers are affected when a pixel width shrinks or the box takes part in a stack.
    if (!v.IsAuto() && ((Width.IsPixels() && v.IsPixels() && v.Whole < GetWidth()) ||
                        (HAlign != alNone && Left.IsAuto() && Right.IsAuto())))
        FollowersDirty = true;
    SetLayout(left, Top, right, Bottom, v, Height, HAlign, VAlign);
}

void TBox::SetHeight(const TBoxSize& v)
{
    TBoxSize top = Top;
    TBoxSize bottom = Bottom;
    if (!v.IsAuto() && !Top.IsAuto() && !Bottom.IsAuto())
        (VAlign == alBottom ? top : bottom) = BoxSizeAuto;
    if (!v.IsAuto() && ((Height.IsPixels() && v.IsPixels() && v.Whole < GetHeight()) ||
                        (VAlign != alNone && Top.IsAuto() && Bottom.IsAuto())))
        FollowersDirty = true;
    SetLayout(Left, top, Right, bottom, Width, v, HAlign, VAlign);
}

// Fixes position and size, frees the right and bottom edges and keeps both alignments.
void TBox::SetBounds(const rtl::TRect& r)
{
    SetLayout(r.Left, r.Top, BoxSizeAuto, BoxSizeAuto, r.Width(), r.Height(), HAlign, VAlign);
}

void TBox::SetHAlign(ui::TAlign a)
{
    if (Left.IsAuto() && Right.IsAuto())
        FollowersDirty = true;
    if (a != alNone && a != alLeft && a != alRight)
        throw rtl::Exception("Wrong Horizontal alignment");
    TBoxSize left = Left;
    TBoxSize right = Right;
    // A fixed width needs one edge at most: left alignment keeps the left one, right alignment the
    // right one, and alNone drops both, which centres the box. An automatic width keeps both, as
    // it is derived from them.
    if (!Width.IsAuto()) {
        if (a != alRight)
            right = BoxSizeAuto;
        if (a != alLeft)
            left = BoxSizeAuto;
    }
    SetLayout(left, Top, right, Bottom, Width, Height, a, VAlign);
}

void TBox::SetVAlign(ui::TAlign a)
{
    if (Top.IsAuto() && Bottom.IsAuto())
        FollowersDirty = true;
    if (a != alNone && a != alTop && a != alBottom)
        throw rtl::Exception("Wrong Vertical alignment");
    TBoxSize top = Top;
    TBoxSize bottom = Bottom;
    // As in SetHAlign: a fixed height keeps only the edge its alignment uses.
    if (!Height.IsAuto()) {
        if (a != alBottom)
            bottom = BoxSizeAuto;
        if (a != alTop)
            top = BoxSizeAuto;
    }
    SetLayout(Left, top, Right, bottom, Width, Height, HAlign, a);
}

void TBox::SetClip(bool v)
{
    // A root has nothing to be clipped against, so the call changes nothing there.
    if (!Parent)
        return;
    Clip = v;
    if (!v) {
        ScrollBars = ui::ssNone;
        HorzBar.Shown = false;
        VertBar.Shown = false;
    }
    Realign();
}

void TBox::SetVisible(bool v)
{
    if (Visible == v)
        return;
    VisibleChanging();
    Visible = v;
    VisibleChanged();
    // Hiding always lets the followers check their place, while showing does so only for a box
    // that takes room in a stack.
    if (!v || (VAlign != alNone && Top.IsAuto() && Bottom.IsAuto()) ||
        (HAlign != alNone && Left.IsAuto() && Right.IsAuto()))
        FollowersDirty = true;
    Realign();
}

void TBox::SetSize(TBoxSize& field, const TBoxSize& v)
{
    if (field == v)
        return;
    field = v;
    Realign();
}

void TBox::SetPaddingBottom(const TBoxSize& v) { SetSize(PaddingBottom, v); }
void TBox::SetPaddingRight(const TBoxSize& v) { SetSize(PaddingRight, v); }
void TBox::SetPaddingLeft(const TBoxSize& v) { SetSize(PaddingLeft, v); }
void TBox::SetPaddingTop(const TBoxSize& v) { SetSize(PaddingTop, v); }

void TBox::SetMaxHeight(const TBoxSize& v)
{
    if (MaxHeight == v)
        return;
    // Zero pixels means no maximum, so it must not be compared with the minimum, which it would
    // fail.
    if (v.IsPixels() && v.Whole == 0) {
        MaxHeight = v;
        Realign();
        return;
    }
    // The new maximum is stored on trial, since only the getters turn it into pixels. Below the
    // minimum it is put back without a realign: with a minimum of 50 pixels, 40 is refused.
    const TBoxSize previous = MaxHeight;
    MaxHeight = v;
    if (GetMaxHeight() >= GetMinHeight())
        Realign();
    else
        MaxHeight = previous;
}

// ---- moving ----

namespace {

// One axis of MoveBy: the anchor moves by `delta` pixels in its own unit.
void Shift(TBoxSize& s, std::int32_t delta, std::int32_t parentClient, bool hasParent, std::int32_t (*toMm)(std::int32_t))
{
    // The unit is kept. A fraction of 0.25 in a client of 400 moved by 20 becomes (100 + 20) / 400
    // = 0.3.
    if (s.IsPixels())
        s.Whole += delta;
    else if (s.IsMillimeters())
        s.Whole += toMm(delta);
    else if (s.IsFraction() && hasParent && parentClient != 0)
        s.Fraction = (parentClient * s.Fraction + delta) / parentClient;
}

} // namespace

void TBox::MoveBy(const QPoint& delta)
{
    if (Locked)
        return;
    const int dx = delta.x();
    const int dy = delta.y();
    const std::int32_t pcw = Parent ? Parent->GetClientWidth() : 0;
    const std::int32_t pch = Parent ? Parent->GetClientHeight() : 0;
    if (dx != 0) {
        // The set edge is moved, the left one first. The right edge counts from the other side and
        // so takes -dx; with neither set, the alignment alone places the box.
        if (!Left.IsAuto())
            Shift(Left, dx, pcw, Parent != nullptr, PixelsToMmX);
        else if (!Right.IsAuto())
            Shift(Right, -dx, pcw, Parent != nullptr, PixelsToMmX);
    }
    if (dy != 0) {
        if (!Top.IsAuto())
            Shift(Top, dy, pch, Parent != nullptr, PixelsToMmY);
        else if (!Bottom.IsAuto())
            Shift(Bottom, -dy, pch, Parent != nullptr, PixelsToMmY);
    }
    if (dx != 0 || dy != 0)
        Realign();
}

// ---- notification ----

void TBox::PaintContent(QPainter&, const rtl::TRect&) {}

// Hands the request up with the box that first made it; at a root of this class it ends without
// effect.
void TBox::RepaintRequest(TBox* box)
{
    if (Parent)
        Parent->RepaintRequest(box);
}

void TBox::Notify(int kind)
{
    // While bsInvalid is set, a repeated 0 costs one request and no walk through the children.
    if (kind == 0 && BoxState.Contains(bsInvalid)) {
        RepaintRequest(this);
        return;
    }
    // The range is checked before the cast, so a number outside the enumeration does not enter the
    // set.
    if (kind >= 0 && kind <= bsUnused)
        BoxState.Include(static_cast<TBoxStateElement>(kind));
    switch (kind) {
    case 0:
        RepaintRequest(this);
        for (TBox* child : std::vector<TBox*>(Children))
            child->Notify(0);
        break;
    case 2:
        if (HorzBar.Shown || VertBar.Shown)
            Notify(0);
        break;
    case 4:
        ui::HintManager::HideHint();
        ui::HintManager::SetHint(QString());
        if (HorzBar.Shown && HorzBar.TrackRect.Height() > 0)
            Notify(0);
        if (VertBar.Shown && VertBar.TrackRect.Width() > 0)
            Notify(0);
        RepaintRequest(this);
        break;
    case 5:
        BoxState.Exclude(bsDismiss);
        break;
    default:
        break;
    }
}

// ---- scroll bars and zoom ----

void TBox::SetScrollBars(ui::TScrollStyle style)
{
    // Bars need clipping, so asking for them switches it on. Taking them away hides them but
    // leaves clipping and scroll offsets as they are.
    ScrollBars = style;
    if (style != ui::ssNone) {
        Clip = true;
        UpdateScrollBars();
    } else {
        HorzBar.Shown = false;
        VertBar.Shown = false;
    }
}

// Needs a parent, which UpdateScrollBars has checked. A width of 500 in a client of 300 shows the
// bar at Zoom 1, but not at Zoom 2, where 600 fit.
void TBox::UpdateAxisBar(bool horizontal)
{
    TBoxScrollBar& bar = horizontal ? HorzBar : VertBar;
    std::int32_t& scroll = horizontal ? ScrollX : ScrollY;
    const bool was = bar.Shown;
    const std::int32_t size = horizontal ? GetWidth() : GetHeight();
    const std::int32_t parentClient = horizontal ? Parent->GetClientWidth() : Parent->GetClientHeight();
    const std::int32_t stacked = horizontal ? StackedWidth(nullptr, true) : StackedHeight(nullptr, true);
    bar.Shown = static_cast<double>(size + stacked) > parentClient * Zoom;
    const std::int32_t range = Trunc(size - parentClient * Zoom);
    // The position in percent is what lasts, and the offset follows from it: a range of 200 at
    // position 50 scrolls by 100, also after a resize.
    if (was && bar.Shown)
        scroll = range * bar.Position / 100;
    if (was != bar.Shown) {
        scroll = 0;
        bar.Position = 0;
        if (horizontal && was && Zoom > 1 && range < 0)
            scroll = -range;
    }
}

void TBox::UpdateScrollBars()
{
    if (!Parent || ScrollBars == ui::ssNone)
        return;
    if (Parent->Clip && (ScrollBars == ui::ssHorizontal || ScrollBars == ui::ssBoth))
        UpdateAxisBar(true);
    if (Parent->Clip && (ScrollBars == ui::ssVertical || ScrollBars == ui::ssBoth))
        UpdateAxisBar(false);
    // Done after both bars have been decided, because each track is shortened by the thickness of
    // the other bar.
    if (HorzBar.Shown)
        UpdateHorzBar(0.0);
    if (VertBar.Shown)
        UpdateVertBar(0.0);
}

void TBox::UpdateHorzBar(double thumbFraction)
{
    const rtl::TRect v = GetViewRect();
    const std::int32_t vw = v.Width();
    const std::int32_t width = GetWidth();
    // Guards the division below and leaves the old track when there is nothing to show.
    if (vw == 0 || width <= 0)
        return;
    const std::int32_t track = vw - 1 - (VertBar.Shown ? BarThickness : 0);
    // By default the thumb takes the share of the track that the track has of the content: 200
    // over a width of 800 gives 50. It does not get shorter than the bar is thick, so that it can
    // still be grabbed.
    std::int32_t thumb = thumbFraction == 0.0 ? track * track / width : Trunc(track * thumbFraction);
    thumb = std::max(thumb, BarThickness);
    HorzBar.ThumbLength = Trunc(thumb / Zoom);
    // The view's pixels, in the box's own coordinates the bar is drawn and pressed in.
    const std::int32_t vh = std::min(v.Height(), Trunc(GetHeight() / Zoom));
    HorzBar.TrackRect = {v.Left, Trunc((vh - BarThickness) * Zoom), Trunc((v.Left + track) * Zoom), Trunc(vh * Zoom)};
}

void TBox::UpdateVertBar(double thumbFraction)
{
    const rtl::TRect v = GetViewRect();
    const std::int32_t vh = v.Height();
    const std::int32_t height = GetHeight();
    if (vh == 0 || height <= 0)
        return;
    const std::int32_t track = vh - 1 - (HorzBar.Shown ? BarThickness : 0);
    // Same proportion as for the horizontal bar, with the height in place of the width.
    std::int32_t thumb = thumbFraction == 0.0 ? track * track / height : Trunc(track * thumbFraction);
    thumb = std::max(thumb, BarThickness);
    VertBar.ThumbLength = Trunc(thumb / Zoom);
    const std::int32_t vw = std::min(v.Width(), Trunc(GetWidth() / Zoom));
    VertBar.TrackRect = {Trunc((vw - BarThickness) * Zoom), 0, Trunc(vw * Zoom), Trunc(track * Zoom)};
}

void TBox::ScrollChanged(int, int)
{
    Notify(0);
    if (Zoom != 1.0) {
        if (HorzBar.Shown)
            UpdateHorzBar(0.0);
        if (VertBar.Shown)
            UpdateVertBar(0.0);
    }
}

void TBox::SetZoom(unsigned percent)
{
    percent = std::clamp(percent, 25u, 200u);
    // Zoom is the inverse of the percentage: 200 percent is 0.5 and 25 percent is 4, so a larger
    // Zoom shows more content in the same view.
    const double z = 100.0 / percent;
    if (z == Zoom)
        return;
    const double old = Zoom;
    const bool zoomingOut = percent < 100.0 / old;
    // Content that fits its view cannot shrink below its own size, but a zoomed-in box always
    // comes back towards it, bars or none.
    if (zoomingOut && percent < 100 && !HorzBar.Shown && !VertBar.Shown)
        return;
    Zoom = z;
    // Comes before the scrolling below, which depends on the bars and sizes as they are at the new
    // zoom.
    Realign();
    if (Parent) {
        const std::int32_t pcw = Parent->GetClientWidth();
        const std::int32_t pch = Parent->GetClientHeight();
        const std::int32_t w = GetWidth();
        if (HorzBar.Shown) {
            // Keeps the middle of the view in place: with a client of 300, going from Zoom 1 to
            // 0.5 moves offset 100 to 175, and the middle stays at 250.
            ScrollX = std::max(0, Trunc(pcw * (old - z) / 2.0 + ScrollX));
            const double range = w - pcw * z;
            // Stored as a percentage again, because the next UpdateAxisBar works the offset out
            // from it: 175 of a range of 350 is 50.
            HorzBar.Position = range > 0 ? PercentByte(ScrollX * 100 / range) : 0;
        }
        // A view reaching past the end of the content goes back to the start.
        if (ScrollX + pcw * z > w)
            ScrollX = 0;
        const std::int32_t h = GetHeight();
        if (VertBar.Shown) {
            // Above its top there is nothing to show: a box taller than its view fills it from there.
            ScrollY = std::max(0, Trunc(pch * (old - z) / 2.0 + ScrollY));
            const double range = h - pch * z;
            VertBar.Position = range > 0 ? PercentByte(ScrollY * 100 / range) : 0;
        }
        if (ScrollY + pch * z > h)
            ScrollY = 0;
    }
    // A shrinking box uncovers part of its parent, so the parent has to repaint as well.
    if (zoomingOut && Parent)
        Parent->Notify(0);
}

int TBox::GetZoomPercent() const
{
    // Rounded, since dividing twice can end just below the whole percentage and a plain cut would
    // then lose one.
    return Trunc(100 / Zoom + 0.5);
}
