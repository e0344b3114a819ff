/*
 * Carries mouse, key and focus input through a tree of controls drawn within one host. The mouse
 * dispatchers go depth first: PointForChild converts the point for each child, the children are
 * served, and then the control handles its own scroll bars and events. Many controls can see a
 * point, but mouse events fire only for the one that the host names as mouse or capture control.
 * Without a host, a control still passes the point on to its children but fires no mouse event
 * itself.
 */
#include "gfx/InputRouting.h"

#include "gfx/BrakvelControl.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/ControlScrollBars.h"
#include "platform/ui/KeyCodes.h"

#include <algorithm>

namespace BrakvelControls {

namespace {

QPoint Zoomed(const TBrakvelControl* control, int x, int y)
{
    // Truncates towards zero: zoom 1.5 turns 5 into 7.
    return {static_cast<int>(control->Zoom * x), static_cast<int>(control->Zoom * y)};
}

// Calls `serve` for every showing child control that the point reaches (it lies under the point
// or takes outside input), in paint order, with the child's point and whether it lies under it.
template <typename Serve>
void ForServedChildren(TBrakvelControl* control, int x, int y, Serve serve)
{
    // Runs over a copy of the list, so a handler that adds or removes entries in Controls does not
    // upset the iteration.
    for (TBrakvelControl* child : std::vector<TBrakvelControl*>(control->Controls)) {
        if (!TBrakvelControl::IsShowing(child))
            continue;
        QPoint point;
        const bool under = PointForChild(control, child, x, y, point);
        if (under || child->Options.Contains(coOutsideInput))
            serve(child, point, under);
    }
}

bool IsMouseTarget(TBrakvelControl* control, const TBrakvelUIHost* host)
{
    return host && (control == host->MouseControl || control == host->CaptureControl);
}

} // namespace

bool PointForChild(const TBrakvelControl* control, const TBrakvelControl* child, int x, int y, QPoint& childPoint)
{
    const QPoint z = Zoomed(control, x, y);
    const rtl::TRect b = child->CalcBoundsRect();
    const rtl::TRect g = child->GetRectInControl();
    const rtl::TRect e = child->GetBoundsRect();
    // The offset leads from this control's zoomed point to the coordinates of the child's bounds.
    // With e.Left 100, g.Left 80, no scroll and zoom 1, x 95 is tested as 115.
    int ox = e.Left - g.Left + control->ScrollX;
    int oy = e.Top - g.Top + control->ScrollY;
    const bool under = rtl::PtInRect(b, z.x() + ox, z.y() + oy);
    // The child normally gets the point relative to its own corner, in the example 115 - 100 = 15.
    // On an axis whose scroll bar is shown with a viewport the corner is not subtracted and it
    // gets 115. Each axis decides for itself.
    if (!(child->HorzBar.Shown && child->HorzBar.Viewport))
        ox -= e.Left;
    if (!(child->VertBar.Shown && child->VertBar.Viewport))
        oy -= e.Top;
    childPoint = QPoint(z.x() + ox, z.y() + oy);
    return under;
}

void DispatchMouseDown(TBrakvelControl* control, ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    TBrakvelUIHost* host = control->GetUIHost();
    ForServedChildren(control, x, y, [&](TBrakvelControl* child, const QPoint& point, bool under) {
        if (!under)
            child->Notify(5);
        else if (child->Options.Contains(coEnabled) && host)
            host->SetPendingFocus(child);
        child->MouseDownPoint = point;
        DispatchMouseDown(child, button, shift, point.x(), point.y());
    });
    const rtl::TRect r = control->GetRectInControl();
    TBox* hit = TBrakvelControl::HitTest(control, QPoint(x + r.Left + control->ScrollX, y + r.Top + control->ScrollY));
    // A press that hits no inner box counts as one on the control itself.
    control->MouseDownBox = hit ? hit : control;
    control->MouseDownScrollPos = {control->HorzBar.Position, control->VertBar.Position};
    // While the host has ScrollCapture set, a press on an inner box skips both the menu and the
    // scroll bars; a press on the control itself does not.
    if (host && (control->MouseDownBox == control || !host->ScrollCapture)) {
        if (shift.Contains(ui::ssRight) && control == host->FocusedControl) {
            control->ContextPopup(x, y);
            // The menu ends this control's part: neither its scroll bars nor DoMouseDown see the
            // press. Its children have already been served.
            return;
        }
        ScrollBarPress(control, Zoomed(control, x, y), shift);
    }
    if (IsMouseTarget(control, host))
        control->DoMouseDown(button, shift, x, y);
}

void DispatchMouseMove(TBrakvelControl* control, ui::TShiftState shift, int x, int y)
{
    // Recorded in every control the point reaches, mouse target or not, and before any handler
    // runs.
    control->MousePos = QPoint(x, y);
    ForServedChildren(control, x, y, [&](TBrakvelControl* child, const QPoint& point, bool) {
        DispatchMouseMove(child, shift, point.x(), point.y());
    });
    TBrakvelUIHost* host = control->GetUIHost();
    if (host)
        ScrollBarMove(control, x, y);
    if (IsMouseTarget(control, host))
        control->DoMouseMove(shift, x, y);
}

void DispatchMouseUp(TBrakvelControl* control, ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    ForServedChildren(control, x, y, [&](TBrakvelControl* child, const QPoint& point, bool) {
        DispatchMouseUp(child, button, shift, point.x(), point.y());
    });
    TBrakvelUIHost* host = control->GetUIHost();
    // Asked of each control with a host, not just the mouse target, since the thumb may belong to
    // another. A release that ends a thumb drag is used up and raises no DoMouseUp here.
    const bool endedThumbDrag = host && ScrollBarRelease(control, Zoomed(control, x, y));
    if (!endedThumbDrag && IsMouseTarget(control, host))
        control->DoMouseUp(button, shift, x, y);
}

void PassKey(TBrakvelControl* control, std::uint16_t& key, ui::TShiftState shift, bool passedUp)
{
    control->DoKeyDown(key, shift, passedUp);
    // Tested after the control's own handler, so a key changed there no longer climbs.
    if (key == ui::VK_F4 && shift.Contains(ui::ssCtrl) && control->OwnerControl)
        PassKey(control->OwnerControl, key, shift, passedUp);
}

void PassKeyPress(TBrakvelControl* control, QChar& key)
{
    if (!control->SuppressKeyPress)
        control->DoKeyPress(key);
    // The request holds for one key press. Clearing it after DoKeyPress also drops a request made
    // during that call.
    control->SuppressKeyPress = false;
}

void PassKeyUp(TBrakvelControl* control, std::uint16_t& key, ui::TShiftState shift)
{
    control->DoKeyUp(key, shift);
}

void SuppressKeyPress(TBrakvelControl* control)
{
    control->SuppressKeyPress = true;
}

TBrakvelControl* FocusNextControl(TBrakvelControl* control, int current, bool forward)
{
    const int d = forward ? 1 : -1;
    TBrakvelControl* best = nullptr;
    int highest = 0;
    for (TBrakvelControl* candidate : control->Controls) {
        const int t = candidate->TabOrder;
        if (t == 0)
            continue;
        highest = std::max(highest, t);
        // Multiplying by d turns the comparisons round for the backward direction. With tab orders
        // 1, 2 and 4 and current 2, forward finds 4 and backward finds 1. Among equal tab orders
        // the first in Controls wins.
        if (current * d < t * d && (!best || t * d < best->TabOrder * d))
            best = candidate;
    }
    // Wraps by searching again from beyond the far end: forward from 4 restarts at 0 and finds 1,
    // backward from 1 restarts at 5 and finds 4. The restart values themselves never wrap, which
    // ends the recursion.
    if (!best && current != 0 && current != highest + 1)
        return FocusNextControl(control, forward ? 0 : highest + 1, forward);
    if (!best)
        return nullptr;
    if (TBrakvelUIHost* host = control->GetUIHost()) {
        host->SetPendingFocus(best);
        if (best->startsEditOnFocus()) {
            host->SetFocusedControl(best);
            best->BeginEdit();
        }
    }
    return best;
}

void SetTabOrder(TBrakvelControl* control, int value)
{
    TBrakvelControl* owner = control->OwnerControl;
    const auto heldByOther = [&](int v) {
        return std::any_of(owner->Controls.begin(), owner->Controls.end(),
                           [&](const TBrakvelControl* c) { return c != control && c->TabOrder == v; });
    };
    // Tab order 0 marks no tab stop and may be shared. This test must also precede any call of
    // heldByOther, which goes through the owner.
    if (value == 0 || !owner) {
        control->TabOrder = value;
        return;
    }
    const bool held = control->TabOrder == value || heldByOther(value);
    if (!held) {
        control->TabOrder = value;
        return;
    }
    // Climbs past values held by siblings: if they hold 2 and 3, a request for 2 yields 4. The
    // control's own old value counts as free.
    int free = value + 1;
    while (heldByOther(free))
        ++free;
    control->TabOrder = free;
}

void SetMouseCapture(TBrakvelControl* control, bool capture)
{
    if (TBrakvelUIHost* host = control->GetUIHost())
        host->SetCaptureControl(capture ? control : nullptr);
}

} // namespace BrakvelControls
