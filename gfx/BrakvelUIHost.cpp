/*
 * Hosts a tree of windowless controls in one Qt widget: Qt's mouse, key, focus and paint events
 * become calls on the root, focused or hovered control, with positions turned into that control's
 * coordinates. Painting goes through a back buffer: changed rectangles collect in a pending
 * region, the root repaints that region in the buffer, and the exposed parts are copied to the
 * window. A press picks the focus through PendingFocus, and its release goes to the focused
 * control. Handlers can destroy controls at almost any point, so a destruction hook clears the
 * hosts' pointers into a dying subtree, and members are tested again after calls.
 */
#include "gfx/BrakvelUIHost.h"

#include "gfx/BrakvelControl.h"
#include "gfx/InputRouting.h"
#include "platform/rtl/QtRect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScreenSources.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace BrakvelControls {

namespace {

std::vector<TBrakvelUIHost*>& Hosts()
{
    static std::vector<TBrakvelUIHost*> hosts;
    return hosts;
}

// A box counts as part of its own subtree, and a null `ref` is in none, so unset pointers need no
// test by the caller.
bool InSubtree(const TBox* ref, const TBox* root)
{
    for (; ref; ref = ref->Parent)
        if (ref == root)
            return true;
    return false;
}

QPoint TopLeft(const rtl::TRect& r)
{
    return {r.Left, r.Top};
}

// Every control of a tree forgets the host it cached.
void DetachTree(TBox* box)
{
    if (auto* control = dynamic_cast<TBrakvelControl*>(box))
        control->UIHost = nullptr;
    for (TBox* child : box->Children)
        DetachTree(child);
}

} // namespace

void ForgetInAllHosts(TBox* box)
{
    // The loop walks a copy of the list: forgetting a focused control runs its OnExit handler, and
    // a host created there would grow the list under the iteration.
    for (TBrakvelUIHost* host : std::vector<TBrakvelUIHost*>(Hosts()))
        host->ForgetSubtree(box);
}

TBrakvelUIHost::TBrakvelUIHost(QWidget* owner, TBrakvelControl* root) : QWidget(owner)
{
    RootControl = root;
    // The focus starts at the root by plain assignment, so no OnEnter runs during construction.
    FocusedControl = root;
    if (root)
        root->UIHost = this;
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Every paint copies opaque buffer pixels over the exposed area, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Hosts().push_back(this);
    SetBoxDestroyedHook(&ForgetInAllHosts);
    ui::CancelModeNotifier::Install();
    WatchWindowState();
}

TBrakvelUIHost::~TBrakvelUIHost()
{
    std::erase(Hosts(), this);
    if (ui::DragManager::Source() == this)
        ui::DragManager::CancelDrag();
    // The tree is not deleted here. Controls that outlive the host must not keep its address in
    // their cached pointer.
    if (RootControl)
        DetachTree(RootControl);
}

void TBrakvelUIHost::ForgetSubtree(TBox* box)
{
    // Hover and focus go through their setters, so the leaving notifications and OnExit run and
    // the hint is cancelled. The other pointers have no such duties and are simply cleared.
    if (InSubtree(HoverControl, box))
        SetHoverControl(nullptr);
    if (InSubtree(FocusedControl, box))
        SetFocusedControl(nullptr);
    for (TBrakvelControl** ref : {&PendingFocus, &MouseControl, &CaptureControl, &SelectedControl, &DragSource,
                                  &ScrollCapture, &RootControl})
        if (InSubtree(*ref, box))
            *ref = nullptr;
}

// ---- focus, hover, selection ----

void TBrakvelUIHost::SetFocusedControl(TBrakvelControl* control)
{
    // Set even when the focus stays where it is: MouseDown reads it to learn that a handler has
    // chosen the focus during the press, and then leaves that choice alone.
    FocusChanged = true;
    if (control == FocusedControl)
        return;
    TBrakvelControl* previous = FocusedControl;
    // Assigned before the handlers run, so that OnExit already sees the new control as the focused
    // one.
    FocusedControl = control;
    if (previous && !previous->OnExit.IsEmpty())
        previous->OnExit(previous);
    if (control && !control->OnEnter.IsEmpty())
        control->OnEnter(control);
}

void TBrakvelUIHost::SetHoverControl(TBox* box)
{
    if (box == HoverControl)
        return;
    const Qt::CursorShape shape = cursor().shape();
    if (shape == Qt::SplitHCursor || shape == Qt::SplitVCursor)
        RequestedCursor = ui::crDefault;
    // Three passes keep common ancestors undisturbed. The old chain is told of the leave, the new
    // chain then loses bsMouseLeaving, and the last pass resets just the boxes that still carry
    // that flag. Going from root/A/x to root/A/y, root and A are cleared of it in the second pass,
    // so only x can lose its inside and hot state.
    for (TBox* a = HoverControl; a; a = a->Parent)
        if (a->BoxState.Contains(bsMouseInside))
            a->Notify(4);
    for (TBox* a = box; a; a = a->Parent) {
        if (a->BoxOptions.Contains(boHoverRepaint) && !a->BoxState.Contains(bsMouseInside)) {
            a->Notify(3);
            a->Notify(0);
        }
        a->Notify(2);
        a->BoxState.Exclude(bsMouseLeaving);
    }
    // This pass needs the old box, so HoverControl is replaced only after it.
    for (TBox* a = HoverControl; a; a = a->Parent) {
        if (!a->BoxState.Contains(bsMouseLeaving))
            continue;
        a->BoxState.Exclude(bsMouseInside).Exclude(bsHot).Exclude(bsMouseLeaving);
        if (a->BoxOptions.Contains(boHoverRepaint))
            a->Notify(0);
    }
    HoverControl = box;
    MouseControl = TBrakvelControl::FindEnabledControl(box);
    if (!box || !MouseControl) {
        ui::HintManager::CancelHint();
        return;
    }
    const QString hint = MouseControl->GetHint();
    HintText = hint;
    if (hint.isEmpty() || !ShowHint)
        ui::HintManager::CancelHint();
    else
        ui::HintManager::ActivateHint(this, ui::CursorPos(), hint);
}

void TBrakvelUIHost::ReleaseHover(TBrakvelControl* control)
{
    // Acts only when the control itself is the hover box; a hovered child of it keeps the hover.
    if (HoverControl == control)
        SetHoverControl(nullptr);
}

void TBrakvelUIHost::SetSelectedControl(TBrakvelControl* control)
{
    if (SelectedControl)
        SelectedControl->Invalidate();
    SelectedControl = control;
    if (control)
        control->Invalidate();
}

// ---- painting ----

QImage& TBrakvelUIHost::GetBackBuffer()
{
    // Made on first need and again after a resize has freed it. With a zero width or height it
    // stays null, which paintEvent tests for.
    if (BackBuffer.isNull() && width() > 0 && height() > 0) {
        BackBuffer = QImage(width(), height(), QImage::Format_RGB32);
        BackBuffer.fill(Qt::white);
    }
    return BackBuffer;
}

bool TBrakvelUIHost::CanPaint() const
{
    return !(window()->windowState() & Qt::WindowMinimized);
}

void TBrakvelUIHost::InvalidateRect(const rtl::TRect& rect, bool update)
{
    if (!update || !CanPaint() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const QRect added = ToQRect(rect);
    // A rectangle that is already covered adds nothing. After one of 200 by 100 at (0, 0), another
    // of 20 by 20 at (10, 10) is dropped. Only the largest waiting rectangle is compared; overlaps
    // with the others are resolved by the union in InvalidRegion.
    if (largestAdded.contains(added) || invalidRegion.Contains(added))
        return;
    addedRects.push_back(added);
    // The areas are computed in 64 bits, as 50000 by 50000 is 2,500,000,000 and exceeds a 32-bit
    // int.
    if (std::int64_t(added.width()) * added.height() > std::int64_t(largestAdded.width()) * largestAdded.height())
        largestAdded = added;
    // Before the native window exists there is nothing to schedule; the rectangle still waits in
    // addedRects for the first paint.
    if (testAttribute(Qt::WA_WState_Created))
        QWidget::update(added);
}

const ui::Region& TBrakvelUIHost::InvalidRegion()
{
    // Waiting rectangles are joined in one union when the region is asked for. Code that needs the
    // full pending region must come through here, since invalidRegion alone can lack the latest
    // additions.
    if (!addedRects.empty()) {
        invalidRegion.Union(ui::Region::UnionOf(addedRects));
        addedRects.clear();
        largestAdded = {};
    }
    return invalidRegion;
}

void TBrakvelUIHost::MakeInvalid(bool all)
{
    // The waiting rectangles go too, or the next InvalidRegion call would bring them back into the
    // region just set.
    addedRects.clear();
    largestAdded = {};
    if (all)
        invalidRegion.MakeInfinite();
    else
        invalidRegion.MakeEmpty();
}

void TBrakvelUIHost::paintEvent(QPaintEvent* event)
{
    // These early returns leave the pending region as it is, so the changes are still drawn by a
    // later paint.
    if (!RootControl || !CanPaint() || event->region().isEmpty())
        return;
    QImage& buffer = GetBackBuffer();
    if (buffer.isNull())
        return;
    {
        // The inner scope ends this painter before the buffer is read for the window.
        QPainter g(&buffer);
        // Only the pending region changes on the buffer.
        const ui::Region& invalid = InvalidRegion();
        invalid.ClipPainter(g);
        RootControl->PaintTo(g, invalid);
    }
    QPainter window(this);
    // Rect by rect: scattered changes must not copy the whole area between them.
    for (const QRect& exposed : event->region())
        window.drawImage(exposed.topLeft(), buffer, exposed);
    // Cleared only after the buffer has taken the changes. An exposure without changes is then
    // served from the kept buffer.
    MakeInvalid(false);
}

void TBrakvelUIHost::Repaint()
{
    MakeInvalid(true);
    repaint();
}

void TBrakvelUIHost::Update()
{
    // While updates are held the region goes on collecting, and the first Update after the hold
    // paints it all.
    if (updateHolds > 0)
        return;
    const ui::Region& invalid = InvalidRegion();
    // An infinite region repaints the whole widget. A path region is replaced by its bounds
    // rounded outwards: 10.2 to 19.7 becomes 10 to 20, so no edge pixel is missed.
    if (invalid.IsInfinite())
        repaint();
    else if (!invalid.IsEmpty())
        repaint(invalid.IsPath() ? QRegion(invalid.GetBounds().toAlignedRect()) : invalid.Rects());
}

void TBrakvelUIHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (QCoreApplication::closingDown())
        return;
    // The buffer has the old size; freeing it makes the next paint allocate one that fits.
    FreeBackBuffer();
    if (RootControl)
        RootControl->SetBounds({0, 0, width(), height()});
}

void TBrakvelUIHost::WatchWindowState()
{
    QWidget* top = window();
    if (top == watchedWindow)
        return;
    // After a change of parent the host can sit in another top-level window, so the filter moves
    // from the old one to the new. A host that is its own top-level window installs none; event()
    // hands it the state change directly.
    if (watchedWindow && watchedWindow != this)
        watchedWindow->removeEventFilter(this);
    watchedWindow = top;
    if (top != this)
        top->installEventFilter(this);
}

bool TBrakvelUIHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow && event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Rectangles were dropped while the window was minimised: paint everything again.
        if ((change->oldState() & Qt::WindowMinimized) && !(window()->windowState() & Qt::WindowMinimized)) {
            MakeInvalid(true);
            QWidget::update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TBrakvelUIHost::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        WatchWindowState();
        break;
    case QEvent::WindowStateChange:
        // Has an effect only when the host is its own top-level window, since eventFilter compares
        // the object with watchedWindow.
        eventFilter(this, event);
        break;
    case QEvent::ToolTip:
        // The hint manager shows the hints of the controls.
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

// ---- mouse ----

void TBrakvelUIHost::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    // A capturing control gets the next press wherever it lands, without hit test or focus change,
    // and the capture ends with that press. With an absolute left of 100 and a bounds Left of 4, x
    // = 130 arrives as 130 - 100 + 4 = 34.
    if (TBrakvelControl* c = CaptureControl) {
        c->MouseDownPoint = QPoint(x, y);
        const QPoint o = TopLeft(c->GetAbsoluteRect());
        const rtl::TRect b = c->CalcBoundsRect();
        DispatchMouseDown(c, button, shift, x - o.x() + b.Left, y - o.y() + b.Top);
        CaptureControl = nullptr;
        return;
    }
    MouseDownPending = true;
    ScrollCapture = nullptr;
    SelectedControl = nullptr;
    MouseButton = button;
    // Both are set before any handler can run: the root is the default target of the focus, and
    // the dispatch may name another in PendingFocus or set the focus outright.
    FocusChanged = false;
    PendingFocus = RootControl;
    if (!RootControl)
        return;
    const QPoint o = TopLeft(RootControl->GetAbsoluteRect());
    RootControl->MouseDownPoint = QPoint(x - o.x(), y - o.y());
    const rtl::TRect b = RootControl->CalcBoundsRect();
    SetHoverControl(TBrakvelControl::HitTest(RootControl, QPoint(x, y)));
    // Looked up again because SetHoverControl returns early for an unchanged box, while which
    // controls are enabled may have changed since.
    MouseControl = TBrakvelControl::FindEnabledControl(HoverControl);
    // The hover notifications can run handlers that destroy the tree, and ForgetSubtree then nulls
    // the root.
    if (!RootControl)
        return;
    DispatchMouseDown(RootControl, button, shift, x - b.Left, y - b.Top);
    // The pending target gets the focus unless a handler has already set it. A double click leaves
    // the focus where the first press put it.
    if (!FocusChanged && PendingFocus && !shift.Contains(ui::ssDouble)) {
        SetFocusedControl(PendingFocus);
        // Tested again, as an OnExit or OnEnter handler may have removed the control.
        if (FocusedControl) {
            const QPoint f = TopLeft(FocusedControl->GetAbsoluteRect());
            FocusedControl->MouseDownPoint = QPoint(x - f.x(), y - f.y());
        }
    }
}

void TBrakvelUIHost::MouseMove(ui::TShiftState shift, int x, int y)
{
    // Qt can repeat a move at the same position; it would only repeat the same dispatch.
    if (!RootControl || QPoint(x, y) == LastMousePos)
        return;
    LastMousePos = QPoint(x, y);
    // Reset on every move, so a control that wants a special cursor must request it each time.
    RequestedCursor = ui::crDefault;
    // The hover stays frozen while a press is pending; MouseUp looks it up again.
    if (!MouseDownPending)
        SetHoverControl(TBrakvelControl::HitTest(RootControl, QPoint(x, y)));
    // One dispatch per move, from the root's origin in the window.
    if (RootControl && RootControl->Options.Contains(coEnabled)) {
        const QPoint o = TopLeft(RootControl->GetAbsoluteRect());
        DispatchMouseMove(RootControl, shift, x - o.x(), y - o.y());
    }
    // During a drag the cursor is left alone.
    if (!ui::DragManager::Dragging())
        setCursor(ui::ToQtCursor(RequestedCursor));
}

void TBrakvelUIHost::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    // A release that arrives while BeginDrag is still running is ignored, so the press stays
    // pending until DragEnd clears it.
    if (InBeginDrag)
        return;
    // The release goes to the control focused by the press, even when the pointer has left it; the
    // coordinates can then be negative or beyond its size.
    if (MouseDownPending && FocusedControl) {
        const QPoint o = TopLeft(FocusedControl->GetAbsoluteRect());
        DispatchMouseUp(FocusedControl, button, shift, x - o.x(), y - o.y());
        if (RootControl)
            SetHoverControl(TBrakvelControl::HitTest(RootControl, QPoint(x, y)));
    }
    MouseDownPending = false;
    MouseButton = ui::mbMiddle;
}

void TBrakvelUIHost::HostClick()
{
    // A click goes to the control under the pointer, whereas a double click goes to the focused
    // one.
    if (MouseControl)
        MouseControl->Click();
}

void TBrakvelUIHost::HostDblClick()
{
    if (FocusedControl)
        FocusedControl->DblClick();
}

void TBrakvelUIHost::mousePressEvent(QMouseEvent* event)
{
    MessageTime = event->timestamp();
    const ui::TMouseButton button = ui::MouseButtonFromQt(event->button());
    if (button == ui::mbLeft)
        clicked = true;
    const QPoint p = event->position().toPoint();
    // Cleared before the dispatch, so a value left from an earlier press can't answer this press's
    // context menu request.
    ContextPopupRouted = false;
    MouseDown(button, ui::ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TBrakvelUIHost::contextMenuEvent(QContextMenuEvent* event)
{
    // A request the controls did not take goes on to the parent window's menu.
    event->setAccepted(std::exchange(ContextPopupRouted, false));
}

void TBrakvelUIHost::mouseDoubleClickEvent(QMouseEvent* event)
{
    MessageTime = event->timestamp();
    const ui::TMouseButton button = ui::MouseButtonFromQt(event->button());
    // The release after a double click must not count as another click: the whole sequence gives
    // one Click and one DblClick.
    clicked = false;
    if (button == ui::mbLeft)
        HostDblClick();
    const QPoint p = event->position().toPoint();
    MouseDown(button, ui::ShiftFromQt(event->modifiers(), event->buttons()).Include(ui::ssDouble), p.x(), p.y());
}

void TBrakvelUIHost::mouseMoveEvent(QMouseEvent* event)
{
    MessageTime = event->timestamp();
    const QPoint p = event->position().toPoint();
    MouseMove(ui::ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TBrakvelUIHost::mouseReleaseEvent(QMouseEvent* event)
{
    MessageTime = event->timestamp();
    const ui::TMouseButton button = ui::MouseButtonFromQt(event->button());
    const QPoint p = event->position().toPoint();
    // Decided before MouseUp runs handlers: the left button must have been pressed here and be
    // released inside the widget.
    const bool click = button == ui::mbLeft && clicked && rect().contains(p);
    if (button == ui::mbLeft)
        clicked = false;
    MouseUp(button, ui::ShiftFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
    if (click)
        HostClick();
}

bool TBrakvelUIHost::DoMouseWheel(ui::TShiftState shift, int delta, const QPoint& screenPos)
{
    if (!RootControl)
        return false;
    // The wheel position comes in screen coordinates: with the host at (400, 300), a wheel at
    // (450, 320) reaches the root as (50, 20).
    return RootControl->DoMouseWheel(shift, delta, screenPos - mapToGlobal(QPoint(0, 0)));
}

void TBrakvelUIHost::wheelEvent(QWheelEvent* event)
{
    MessageTime = event->timestamp();
    const bool handled = DoMouseWheel(ui::ShiftFromQt(event->modifiers(), event->buttons()), event->angleDelta().y(),
                                      event->globalPosition().toPoint());
    // Qt offers an unaccepted wheel event to the parent widget, so surrounding windows can still
    // scroll.
    event->setAccepted(handled);
}

void TBrakvelUIHost::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Cleared directly, without SetHoverControl's notifications; the controls hear of it through
    // MouseLeave. When MouseControl is the root, that is called twice.
    HoverControl = nullptr;
    if (MouseControl)
        MouseControl->MouseLeave();
    if (RootControl)
        RootControl->MouseLeave();
}

// ---- keys and focus ----

bool TBrakvelUIHost::focusNextPrevChild(bool)
{
    // Tab and Backtab reach the controls as ordinary keys.
    return false;
}

bool TBrakvelUIHost::WantsSpecialKey(int virtualKey)
{
    return virtualKey == ui::VK_TAB || virtualKey == ui::VK_RETURN || virtualKey == ui::VK_ESCAPE ||
           virtualKey == ui::VK_UP || virtualKey == ui::VK_DOWN;
}

std::intptr_t TBrakvelUIHost::GetDlgCode()
{
    ui::TMessage message{ui::WM_GETDLGCODE, 0, 0, 0};
    if (FocusedControl)
        FocusedControl->WndProc(message);
    // Arrow keys are always wanted, whatever the focused control answers.
    return message.Result | ui::DLGC_WANTARROWS;
}

void TBrakvelUIHost::KeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    if (key == 0 || !FocusedControl)
        return;
    // A hidden control must not receive keys. Its replacement is assigned directly, so neither
    // OnExit nor OnEnter runs; KeyPress does the same.
    if (!TBrakvelControl::IsShowing(FocusedControl))
        FocusedControl = TBrakvelControl::FindEnabledControl(FocusedControl);
    if (FocusedControl)
        PassKey(FocusedControl, key, shift);
}

void TBrakvelUIHost::KeyPress(QChar& key)
{
    if (key.isNull() || !FocusedControl)
        return;
    if (!TBrakvelControl::IsShowing(FocusedControl))
        FocusedControl = TBrakvelControl::FindEnabledControl(FocusedControl);
    if (FocusedControl)
        PassKeyPress(FocusedControl, key);
}

void TBrakvelUIHost::KeyUp(std::uint16_t& key, ui::TShiftState shift)
{
    // Starts as the current focus, so a key release that names no other target leaves the focus in
    // place. If the target is destroyed meanwhile, ForgetSubtree nulls it.
    PendingFocus = FocusedControl;
    if (key == 0 || !FocusedControl)
        return;
    PassKeyUp(FocusedControl, key, shift);
    SetFocusedControl(PendingFocus);
}

void TBrakvelUIHost::keyPressEvent(QKeyEvent* event)
{
    MessageTime = event->timestamp();
    // The result is not used; the call is made so that the focused control gets the WM_GETDLGCODE
    // message before the key.
    GetDlgCode();
    std::uint16_t key = ui::VirtualKeyOf(*event);
    KeyDown(key, ui::ShiftOf(*event));
    for (QChar ch : ui::TypedText(*event)) {
        ui::TMessage message{ui::WM_CHAR, ch.unicode(), 0, 0};
        // FocusedControl is read anew for each character, as the key or an earlier character may
        // have moved the focus. A result of 1 means that the control took the character, and
        // KeyPress is skipped.
        if (FocusedControl)
            FocusedControl->WndProc(message);
        if (message.Result != 1)
            KeyPress(ch);
    }
}

void TBrakvelUIHost::keyReleaseEvent(QKeyEvent* event)
{
    // A held key makes Qt send repeated releases; only the real one is passed on.
    if (event->isAutoRepeat())
        return;
    MessageTime = event->timestamp();
    std::uint16_t key = ui::VirtualKeyOf(*event);
    KeyUp(key, ui::ShiftOf(*event));
}

void TBrakvelUIHost::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Here the sender is the host, while SetFocusedControl passes the control itself. Handlers
    // must not assume either type.
    if (FocusedControl && !FocusedControl->OnEnter.IsEmpty())
        FocusedControl->OnEnter(static_cast<rtl::TObject*>(this));
}

void TBrakvelUIHost::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // FocusedControl is kept, so the same control gets the keys when the window regains focus.
    if (FocusedControl)
        FocusedControl->HostExit();
}

// ---- hints, cancel mode, drags ----

bool TBrakvelUIHost::HintShow(ui::THintInfo& info)
{
    // Without a handler the hint is shown unchanged; a handler may alter its text or refuse it.
    if (!FocusedControl || FocusedControl->OnShowHint.IsEmpty())
        return true;
    bool canShow = true;
    FocusedControl->OnShowHint(info.HintStr, canShow, info);
    return canShow;
}

void TBrakvelUIHost::CancelMode(QWidget* sender)
{
    if (FocusedControl)
        FocusedControl->CancelMode(sender);
}

void TBrakvelUIHost::BeginDragControl(TBrakvelControl* control, bool immediate, int threshold)
{
    // Set before BeginDrag, because DragStart needs it and may be called before BeginDrag returns.
    DragSource = control;
    InBeginDrag = true;
    ui::DragManager::BeginDrag(this, immediate, threshold);
    InBeginDrag = false;
}

void TBrakvelUIHost::DragStart(ui::TDragObject*& dragObject)
{
    if (!DragSource)
        return;
    DragSource->DoStartDrag(dragObject);
    // Without a drag object the source is forgotten, so DragEnd calls no DoEndDrag.
    if (!dragObject)
        DragSource = nullptr;
}

void TBrakvelUIHost::DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept)
{
    accept = false;
    if (!RootControl)
        return;
    const rtl::TRect b = RootControl->CalcBoundsRect();
    RootControl->DragOver(source, pos.x() - b.Left, pos.y() - b.Top, state, accept);
    // A refused position must not leave a drop target behind, since DragDropWidget drops on
    // whatever is selected.
    if (!accept)
        SetSelectedControl(nullptr);
}

void TBrakvelUIHost::DragDropWidget(QObject* source, const QPoint& pos)
{
    if (!SelectedControl)
        return;
    const QPoint o = TopLeft(SelectedControl->GetAbsoluteRect());
    SelectedControl->DragDrop(source, pos.x() - o.x(), pos.y() - o.y());
    SetSelectedControl(nullptr);
}

void TBrakvelUIHost::DragEnd(QObject* target, const QPoint& pos)
{
    if (DragSource)
        DragSource->DoEndDrag(target, pos.x(), pos.y());
    DragSource = nullptr;
    // The drag took the release of the press that started it.
    MouseDownPending = false;
    MouseButton = ui::mbMiddle;
}

// ---- pop-up host ----

TBrakvelPopupUIHost::TBrakvelPopupUIHost(QWidget* owner, TBrakvelControl* root) : TBrakvelUIHost(owner, root)
{
    // The pop-up takes neither activation nor focus, so the window that opened it keeps receiving
    // the keys.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    ui::CancelModeNotifier::MarkSenderWindow(this);
}

void TBrakvelPopupUIHost::paintEvent(QPaintEvent* event)
{
    // The border is drawn on the window and not in the buffer, so it must follow each copy of the
    // buffer. A one-pixel outline covers one pixel more than its rectangle: for a width of 100, a
    // rectangle of 99 puts the right line on column 99.
    TBrakvelUIHost::paintEvent(event);
    QPainter border(this);
    border.setPen(ui::ToQColor(rtl::clWindowFrame));
    border.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace BrakvelControls
