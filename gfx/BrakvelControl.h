#pragma once
#include "gfx/Box.h"
#include "gfx/DrawingKey.h"
#include "platform/rtl/Color.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Region.h"

#include <QChar>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QFont;
class QMenu;
class QObject;
class QPainter;

namespace bkv::gfx {
class basecanvas_t;
}
namespace sys {
class TDragObject;
}
namespace ui {
using TDragObject = sys::TDragObject;
struct THintInfo;
} // namespace ui

// The windowless owner-drawn control: a layout box with a back buffer of its own, child controls
// in paint order, events, a hint, a pop-up menu, a tab order and keyboard focus. A tree of them
// lives in one host window (TBrakvelUIHost) that paints it and feeds it input.
namespace BrakvelControls {

class TBrakvelUIHost;
class TBrakvelControl;

using TKeyEvent = rtl::TMethod<void(rtl::TObject* Sender, std::uint16_t& Key, ui::TShiftState Shift)>;
using TKeyPressEvent = rtl::TMethod<void(rtl::TObject* Sender, QChar& Key)>;
using TMouseEvent = rtl::TMethod<void(rtl::TObject* Sender, ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = rtl::TMethod<void(rtl::TObject* Sender, ui::TShiftState Shift, int X, int Y)>;
using TShowHintEvent = rtl::TMethod<void(QString& HintStr, bool& CanShow, ui::THintInfo& HintInfo)>;

enum TBrakvelControlOption { coEnabled, coOutsideInput, coOption2, coOption3, coOption4, coTransparent };
using TBrakvelControlOptions = rtl::TSet<TBrakvelControlOption>;

struct TScrollPositions {
    std::int32_t Horizontal = 0;
    std::int32_t Vertical = 0;
};

class TBrakvelControl : public TBox {
public:
    explicit TBrakvelControl(TBox* parent = nullptr);
    ~TBrakvelControl() override;

    // ---- fields ----
    rtl::TColor Color = rtl::clWhite;
    std::vector<TBrakvelControl*> Controls; // paint order: the last lies on top
    TBrakvelControlOptions Options{coEnabled};
    TBrakvelUIHost* UIHost = nullptr;
    QString Hint;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    rtl::TNotifyEvent OnMouseEnter;
    TMouseEvent OnMouseDown;
    rtl::TNotifyEvent OnMouseLeave;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    bool SuppressKeyPress = false;
    QImage BackBuffer;
    // A buffer holds only the part of the control that is shown: where its first pixel lies on
    // the control's surface, and the control's size it was made for.
    QPoint BackBufferOrigin;
    QSize BackBufferFor;
    // The buffer's pixels per pixel of the control: below 1 while the control is shown smaller
    // than its own size, so that it holds no more pixels than the screen gives it.
    double BackBufferScale = 1.0;
    // While the control paints: the part of its surface that is shown (its own coordinates). Its
    // children show no more of themselves than lies there.
    QRect ShownPart;
    bool PaintingNow = false;
    TBox* MouseDownBox = nullptr;
    TScrollPositions MouseDownScrollPos;
    QPoint MouseDownPoint;
    TShowHintEvent OnShowHint;
    rtl::TNotifyEvent OnEnter;
    rtl::TNotifyEvent OnExit;
    TBrakvelControl* OwnerControl = nullptr;
    QMenu* PopupMenu = nullptr; // not owned
    TScrollPositions ThumbGrabPos;
    std::int32_t TabOrder = 0;
    // Where the last mouse move that passed through this control was, in its own coordinates.
    QPoint MousePos;
    // Set by a grid while it shows the control over one of its cells.
    bool ShownInCell = false;
    // What the kept back buffer shows, when the control describes its drawing and the whole
    // buffer was drawn from that description.
    TDrawingKey DrawnKey;
    bool DrawnKeyHeld = false;

    // ---- overrides of the box ----
    void Realign() override;
    void Invalidate() override { InvalidateBox(this); }
    // Repaints the child controls in the strip the scroll uncovered, then the box's handling;
    // nothing at all for a change of 0.
    void ScrollChanged(int kind, int delta) override;
    void RepaintRequest(TBox* box) override;
    void VisibleChanged() override;
    void ParentChanged(TBox* oldParent) override;
    void Notify(int kind) override;

    // ---- virtual operations ----
    virtual QString GetHint() const { return Hint; }
    virtual void Click() {}
    // The host's focused control hears that modes end; `sender` is the widget that caused it.
    virtual void CancelMode(QObject* sender) { (void)sender; }
    virtual void DblClick() {}
    virtual void Step(unsigned) {}
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void InvalidateBox(TBox* box);
    virtual void PaintCanvas(bkv::gfx::basecanvas_t& canvas) { (void)canvas; }
    // Clears the back buffer (white, alpha 1 when transparent) and runs the box's paint hook. What
    // child controls cover opaquely is left uncleared: they paint over all of it.
    virtual void Paint(QPainter& g, const ui::Region& clip);
    // Whether the paint hook's first step clears the whole surface as Paint would (DrawStamped
    // does): Paint then leaves the clearing to it rather than clear the surface twice.
    virtual bool ContentClearsSurface() const { return false; }
    // Whether painting the control sets every pixel of its rectangle to an opaque colour, whatever
    // lay there before: by default a control composed from an opaque buffer of its own, unzoomed.
    virtual bool PaintsEveryPixelOpaquely() const;
    // Whether the control's drawing is a picture it holds, copied pixel for pixel: the control then
    // keeps no buffer of its own, as the picture already is one.
    virtual bool CopiesHeldPicture() const { return false; }
    // Adds to `key` everything the control's own drawing shows, beyond its size and the part of it
    // shown, and says whether the key tells it all. A control without child controls that does is
    // drawn again only when its key changed: a repaint of the whole window composes the rest from
    // their kept pictures. By default a control tells nothing and is drawn on every request.
    virtual bool DescribeDrawing(TDrawingKey& key) const
    {
        (void)key;
        return false;
    }
    // The clearing of a control's surface of that size.
    static void ClearSurface(QPainter& g, int width, int height, bool transparent);
    // The clearing of one rectangle of a control's surface.
    static void ClearRect(QPainter& g, const QRect& rect, bool transparent);
    // Runs the box's paint hook for the clip's bounds, without clearing first.
    void PaintContentIn(QPainter& g, const ui::Region& clip);
    virtual void SetHint(const QString& text) { Hint = text; }
    // WM_CHAR and WM_GETDLGCODE of the host reach the focused control here.
    virtual void WndProc(ui::TMessage& message) { (void)message; }
    virtual void DoEndDrag(QObject* target, int X, int Y) { (void)target, (void)X, (void)Y; }
    virtual void PaintScrollBars(QPainter& g, const ui::Region& clip);
    // Whether PaintScrollBars may draw: an override that draws more says so here.
    virtual bool PaintsOverlay() const { return HorzBar.Shown || VertBar.Shown; }
    // Focuses the control through its host (found with GetUIHost).
    virtual void SetFocus();
    // Makes the control its host's hover control; a compound control may hand this to a part.
    virtual void TakeHover();
    virtual void DoStartDrag(ui::TDragObject*& dragObject) { (void)dragObject; }
    virtual bool CanFocus() const;
    virtual void ContextPopup(int X, int Y);
    virtual void HostExit() {}
    // `passedUp` is set when an owned control hands the key on to this one.
    virtual void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false);
    virtual void DoKeyPress(QChar& Key);
    virtual void DoKeyUp(std::uint16_t& Key, ui::TShiftState Shift);
    // Passes the wheel to the enabled child controls until one takes it; the position is in
    // this control's coordinates.
    virtual bool DoMouseWheel(ui::TShiftState Shift, int wheelDelta, const QPoint& mousePos);
    virtual void DragDrop(QObject* source, int X, int Y) { (void)source, (void)X, (void)Y; }
    // Offers the drag to the enabled child controls until one accepts.
    virtual void DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept);
    // Paints the control into the target surface; the clip is in the target's coordinates.
    virtual void PaintTo(QPainter& target, const ui::Region& clip);
    // Copies the back buffer onto the enclosing surface, within the region still to paint.
    void ComposeOnto(QPainter& target, const ui::Region& clip, const QRect& destination) const;
    virtual void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
    virtual void DoMouseMove(ui::TShiftState Shift, int X, int Y);
    virtual void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
    virtual bool Focused() const;
    virtual bool UseRightToLeftAlignment() const;
    // Whether focusing the control by tab order starts its in-place editing at once (labels that
    // allow editing, calendars); `BeginEdit` then starts it.
    virtual bool startsEditOnFocus() const { return false; }
    virtual void BeginEdit() {}

    // ---- public operations ----
    TBrakvelUIHost* GetUIHost();
    static bool IsShowing(const TBox* box);
    // The deepest showing box under a host point, or null.
    static TBox* HitTest(TBox* box, const QPoint& point);
    static TBrakvelControl* FindEnabledControl(TBox* box);
    static rtl::TRect GetHostRect(const TBox* box, rtl::TRect& r);
    static bool ClientToHost(const TBox* box, const QPoint& p, QPoint& q);
    static rtl::TRect GetChildRect(const TBox* ancestor, const TBox* box, rtl::TRect& r);
    QPoint ClientOriginOnScreen(const TBox* box);
    bool HostHandleAllocated();
    int GetControlCount() const { return static_cast<int>(Controls.size()); }
    TBrakvelControl* GetControl(int index) const;
    bool MoveControl(int from, int to);
    bool BringToFront(TBrakvelControl* child);
    bool SendToBack(TBrakvelControl* child);
    bool BringForward(TBrakvelControl* child);
    bool SendBackward(TBrakvelControl* child);
    void RecreateBackBuffer();
    // The surface to measure on: this control's buffer, else the owner's; null when none.
    QImage* GetBackBuffer();
    // Where the back buffer, as it is now, holds only opaque pixels (buffer coordinates): a
    // see-through control hides what lies below it there. Found again once the buffer changed.
    QRect OpaquePartOfBackBuffer() const;
    // Marks the box and adds the rectangle (in the box's coordinates) to the host's region.
    void InvalidateRect(TBox* box, const rtl::TRect& rect);
    void Update();
    // Shared fonts belong to the program: a control never frees them.
    static bool IsSharedFont(const QFont* font);
    // Draws the child controls that lie in the clip, in paint order.
    void PaintControls(QPainter& g, const ui::Region& clip);

private:
    QImage::Format WantedFormat() const;
    bool controlsFreed = false;
    // The buffer's opaque part, and the buffer's key when it was found (a painter opened on the
    // buffer changes the key).
    mutable QRect opaquePart;
    mutable qint64 opaquePartOf = 0;
};

} // namespace BrakvelControls
