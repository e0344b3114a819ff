#pragma once
#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/Rect.h"
#include "platform/rtl/RtlObject.h"
#include "platform/rtl/Set.h"
#include "platform/ui/VclTypes.h"

#include <QPoint>

#include <cstdint>
#include <vector>

class QPainter;

// A windowless rectangle in a tree of boxes: it works out its place and size from six size
// specifications, two alignments, padding, limits, its zoom and its parent's scroll state, and may
// show overlay scroll bars. The parent owns its children. Everything here runs on the main thread.

enum TBoxSizeKind : std::int32_t { skNone = 0, skPixels = 1, skFraction = 2, skMillimeters = 3 };

// One size setting: pixels, a fraction of the parent's client size (of the box's own size for
// padding) or millimetres. The pixel value 0x80000001 is "automatic": derived from the others.
struct TBoxSize {
    static constexpr std::int32_t AutoValue = INT32_MIN + 1; // 0x80000001

    TBoxSizeKind Kind = skNone;
    std::int32_t Whole = 0;  // pixels or millimetres
    double Fraction = 0;     // a fraction

    TBoxSize() = default;
    TBoxSize(std::int32_t pixels) : Kind(skPixels), Whole(pixels) {}
    static TBoxSize Pixels(std::int32_t n) { return TBoxSize(n); }
    static TBoxSize FractionOf(double f);
    static TBoxSize Millimeters(std::int32_t n);

    bool IsAuto() const { return Kind == skPixels && Whole == AutoValue; }
    bool IsPixels() const { return Kind == skPixels; }
    bool IsFraction() const { return Kind == skFraction; }
    bool IsMillimeters() const { return Kind == skMillimeters; }
    void SetPixels(std::int32_t n);
    void SetFraction(double f);
    void SetMillimeters(std::int32_t n);
    // Copies the kind and the value that kind uses.
    void Assign(const TBoxSize& other);
    bool Equals(const TBoxSize& other) const;
    bool operator==(const TBoxSize& other) const { return Equals(other); }
};

inline const TBoxSize BoxSizeAuto{TBoxSize::AutoValue};

// Millimetres to pixels and back with the screen density (rounded).
std::int32_t MmToPixelsX(std::int32_t mm);
std::int32_t MmToPixelsY(std::int32_t mm);
std::int32_t PixelsToMmX(std::int32_t pixels);
std::int32_t PixelsToMmY(std::int32_t pixels);

struct TBoxScrollBar {
    std::uint8_t Position = 0; // percent of the scrollable range
    bool Shown = false;
    bool Hot = false;          // the pointer rests on the track, or the thumb is dragged
    bool Viewport = true;      // while shown, the box sits at its parent's client origin on this axis
    rtl::TRect TrackRect;      // in the control's own coordinates
    rtl::TRect ThumbRect;
    std::int32_t ThumbLength = 0;
};

enum TBoxStateElement { bsInvalid, bsChildInvalid, bsMouseInside, bsHot, bsMouseLeaving, bsDismiss, bsUnused };
using TBoxState = rtl::TSet<TBoxStateElement>;
enum TBoxOption { boReserved0, boHoverRepaint, boReserved2 };
using TBoxOptions = rtl::TSet<TBoxOption>;

class TBox : public rtl::TObject {
public:
    static constexpr int BarThickness = 12;

    TBox();
    explicit TBox(TBox* parent);
    ~TBox() override;
    TBox(const TBox&) = delete;
    TBox& operator=(const TBox&) = delete;

    // Tree. Making the box a child of itself or of one of its descendants raises EInvalidOperation.
    void SetParent(TBox* parent);
    // A new plain box when null; the child comes last.
    TBox* AddChild(TBox* child);
    TBox* GetChild(int index) const; // EListError outside the list
    int GetChildCount() const { return static_cast<int>(Children.size()); }
    // Rises whenever a box joins or leaves the tree below this box: a list of boxes gathered
    // from the tree may be kept while it stays the same.
    std::uint64_t SubtreeRevision() const { return subtreeRevision; }
    // Whether the box is an owner-drawn control: asked while painting every control, where a
    // type check would cost more than the rest of the test.
    bool IsControl() const { return isControl; }

    // Placement in the parent's client rectangle, recomputed on every call.
    std::int32_t GetLeft() const;
    std::int32_t GetTop() const;
    std::int32_t GetRight() const;
    std::int32_t GetBottom() const;
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    std::int32_t GetRightEdge() const { return GetLeft() + GetWidth(); }
    std::int32_t GetBottomEdge() const { return GetTop() + GetHeight(); }
    std::int32_t GetPaddingLeft() const;
    std::int32_t GetPaddingTop() const;
    std::int32_t GetPaddingRight() const;
    std::int32_t GetPaddingBottom() const;
    std::int32_t GetMinWidth() const;
    std::int32_t GetMaxWidth() const;
    std::int32_t GetMinHeight() const;
    std::int32_t GetMaxHeight() const;
    void ConstrainSize(std::int32_t* width, std::int32_t* height) const;
    virtual rtl::TRect GetClientRect() const;
    std::int32_t GetClientWidth() const { return GetClientRect().Width(); }
    std::int32_t GetClientHeight() const { return GetClientRect().Height(); }
    rtl::TRect GetBoundsRect() const;
    rtl::TRect CalcBoundsRect() const;
    rtl::TRect GetLocalBoundsRect() const;
    rtl::TRect GetAbsoluteRect() const;
    rtl::TRect GetRectInControl() const;
    rtl::TRect GetViewRect() const;

    // Sums over the children before `box` (all of them when it is none of them).
    std::int32_t StackedWidth(const TBox* box, bool leftSide) const;
    std::int32_t StackedHeight(const TBox* box, bool topSide) const;

    // Layout changes realign at once; SetLayout changes everything with one realign (none when
    // nothing changes).
    void SetLeft(const TBoxSize& v);
    void SetTop(const TBoxSize& v);
    void SetRight(const TBoxSize& v);
    void SetBottom(const TBoxSize& v);
    void SetWidth(const TBoxSize& v);
    void SetHeight(const TBoxSize& v);
    void SetBounds(const rtl::TRect& r);
    void SetBoundsRect(const rtl::TRect& r) { SetBounds(r); }
    void SetLayout(const TBoxSize& left, const TBoxSize& top, const TBoxSize& right, const TBoxSize& bottom,
                   const TBoxSize& width, const TBoxSize& height, ui::TAlign hAlign, ui::TAlign vAlign);
    // alNone, alLeft or alRight; anything else raises "Wrong Horizontal alignment".
    void SetHAlign(ui::TAlign a);
    // alNone, alTop or alBottom; anything else raises "Wrong Vertical alignment".
    void SetVAlign(ui::TAlign a);
    void SetClip(bool v);
    void SetVisible(bool v);
    void SetMaxHeight(const TBoxSize& v);
    void SetScrollBars(ui::TScrollStyle style);
    // 25 to 200 percent.
    void SetZoom(unsigned percent);
    int GetZoomPercent() const;

    void RealignFollowers(TBox* child);
    bool IsHot() const { return BoxState.Contains(bsHot); }

    // Hooks and operations the owner-drawn control overrides.
    virtual void AdjustLimits(std::int32_t& minWidth, std::int32_t& minHeight, std::int32_t& maxWidth,
                              std::int32_t& maxHeight) const;
    virtual void RealignIfVisible();
    virtual void Realign();
    virtual void UpdateScrollBars();
    virtual void SetPaddingBottom(const TBoxSize& v);
    virtual void SetPaddingRight(const TBoxSize& v);
    virtual void SetPaddingLeft(const TBoxSize& v);
    virtual void SetPaddingTop(const TBoxSize& v);
    virtual void Invalidate() {}
    virtual void MoveBy(const QPoint& delta);
    virtual void PaintContent(QPainter& g, const rtl::TRect& update);
    // kind 1 horizontal, else vertical; delta in pixels.
    virtual void ScrollChanged(int kind, int delta);
    virtual void RepaintRequest(TBox* box);
    virtual void VisibleChanged() {}
    virtual void VisibleChanging() {}
    virtual void ParentChanged(TBox* oldParent);
    // 0 repaint, 2 mouse entered, 3 hot, 4 mouse left, 5 dismiss.
    virtual void Notify(int kind);

    void UpdateHorzBar(double thumbFraction);
    void UpdateVertBar(double thumbFraction);

    ui::TScrollStyle ScrollBars = ui::ssNone;
    std::int32_t ScrollX = 0;
    std::int32_t ScrollY = 0;
    TBoxScrollBar HorzBar;
    TBoxScrollBar VertBar;
    TBoxSize PaddingBottom{0}, PaddingLeft{0}, PaddingRight{0}, PaddingTop{0};
    TBoxSize MaxHeight{0}, MaxWidth{0}, MinHeight{0}, MinWidth{0};
    bool Clip = true;
    ui::TAlign HAlign = ui::alNone;
    rtl::TRect BoundsRect;
    bool FollowersDirty = false;
    rtl::TRect UpdateRect;
    rtl::TNotifyEvent OnRealign;
    TBox* Parent = nullptr;
    TBoxState BoxState;
    ui::TAlign VAlign = ui::alNone;
    bool Visible = true;
    TBoxSize Left = BoxSizeAuto, Top = BoxSizeAuto, Right = BoxSizeAuto, Bottom = BoxSizeAuto;
    TBoxSize Height = BoxSizeAuto, Width = BoxSizeAuto;
    bool Locked = true;
    double Zoom = 1.0;
    std::vector<TBox*> Children;
    TBoxOptions BoxOptions;
    std::int32_t KindCode = 0;

protected:
    std::int32_t HorzToPixels(const TBoxSize& s) const;
    std::int32_t VertToPixels(const TBoxSize& s) const;
    std::int32_t HorzPaddingToPixels(const TBoxSize& s) const;
    std::int32_t VertPaddingToPixels(const TBoxSize& s) const;

    mutable rtl::TRect ClientRectCache;
    bool isControl = false;

private:
    std::uint64_t subtreeRevision = 0;
    bool IsAncestorOrSelf(const TBox* box) const;
    // Clears the client rectangles cached in this box and every box inside it.
    void ForgetClientRects() const;
    friend class TRealignHold;
    // Stores a changed size setting and realigns.
    void SetSize(TBoxSize& field, const TBoxSize& v);
    void UpdateAxisBar(bool horizontal);
};

// While one lives, a box asked to realign only marks the request: when the last hold ends, each
// box asked is realigned once, unless the realign of a box it lies in (visibly) covers it. Building
// a control sets its properties one by one, and each would otherwise realign it and all inside it.
// Placement read meanwhile (GetLeft, GetClientRect and the like) is current; BoundsRect is not.
class TRealignHold {
public:
    TRealignHold();
    ~TRealignHold();
    TRealignHold(const TRealignHold&) = delete;
    TRealignHold& operator=(const TRealignHold&) = delete;

private:
    friend class TBox;
    // True when a hold lives: the box is then kept for the end of the hold.
    static bool Defer(TBox* box);
    static void Forget(const TBox* box);
    static void RealignAsked();
};

// The hook by which boxes tell the framework that one is going: set by the host module, which
// clears every reference into the dying subtree.
using BoxDestroyedHook = void (*)(TBox* box);
void SetBoxDestroyedHook(BoxDestroyedHook hook);
