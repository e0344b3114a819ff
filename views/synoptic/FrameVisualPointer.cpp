// The pointer on the picture: selecting, the selection frames, view-mode drags, panning, the
// design surface's keys and the frame's pointer timers.
#include "views/synoptic/FrameVisual.h"

#include "app/core/ParameterSelector.h"
#include "client/ObjectsPerFormExList.h"
#include "client/ParameterDragObject.h"
#include "controls/VuskDrawGrid.h"
#include "foundation/BrakvelTimers.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ScreenSources.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuCanPN.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuParControl.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualControl.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QCheckBox>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint32_t RestTimerMs = 5000;
// A drag starts when the pointer's distance from the press, on at least one axis, lies from 6 to
// 14 inclusive: 4 is still a click, 7 starts the drag.
constexpr int DragStartNear = 6;
constexpr int DragStartFar = 14;
constexpr unsigned WM_CTRL_RELEASED = sys::WM_APP + 514;

// The three cursors PictureMouseMove sets while panning; DesignMouseUp uses the same test to know
// that a cursor has to be put back.
bool IsSizingCursor(ui::TCursor cursor)
{
    return cursor == ui::crSizeAll || cursor == ui::crSizeWE || cursor == ui::crSizeNS;
}

} // namespace

// ---- selection ----

void TFrameVisual::ToggleSelection(TVisuBase* control)
{
    if (!Resizers || !control)
        return;
    // The loop runs over a local copy of the list, because it deletes a frame along the way.
    const std::vector<TVisuResizer*> frames = Resizers->Frames();
    for (TVisuResizer* frame : frames) {
        if (frame->Target != control)
            continue;
        if (frames.size() == 1) {
            CurrentResizer->SetTarget(nullptr);
        } else {
            frame->SetTarget(nullptr);
            // The first frame is never deleted, only left without a target. With frames on A, B
            // and C, toggling B deletes its frame, while toggling A keeps the frame and empties
            // it.
            if (frame != frames.front())
                delete frame;
            // CurrentResizer may point at the frame just deleted, so it is set again before
            // anything reads it.
            CurrentResizer = Resizers->Primary();
        }
        Resizers->SetVisible(DesignMode);
        return;
    }
    TVisuResizer* chosen = CurrentResizer;
    // An empty current frame is reused; a new one is added only when the current one already holds
    // a target.
    if (CurrentResizer->Target) {
        chosen = new TVisuResizer;
        Resizers->AddChild(chosen);
    }
    chosen->SnapToGrid = ckbSnapToGrid->isChecked();
    chosen->Options.Include(BrakvelControls::coTransparent);
    chosen->SetTarget(control);
    Resizers->SetVisible(DesignMode);
}

// Drops the selection of each target the predicate accepts. The predicate is never called with
// null, since frames without a target are skipped first.
void TFrameVisual::ReleaseSelectionOf(const std::function<bool(const TBox*)>& names)
{
    if (!Resizers)
        return;
    const std::vector<TVisuResizer*> frames = Resizers->Frames();
    // Walks from the back, so the extra frames go before the first one, which stays alive without
    // a target.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        TVisuResizer* frame = *it;
        if (!frame->Target || !names(frame->Target))
            continue;
        frame->SetTarget(nullptr);
        if (frame != frames.front())
            delete frame;
    }
    CurrentResizer = Resizers->Primary();
}

// Order matters here: cropping, then the background, then view mode are each settled before the
// design selection begins. In view mode PressedControl is what StartViewDrag and PictureMouseMove
// read later.
void TFrameVisual::ControlMouseDown(rtl::TObject* sender, ui::TMouseButton, ui::TShiftState shift, int, int)
{
    if (!Background || !CurrentResizer)
        return;
    auto* control = dynamic_cast<TVisuBase*>(sender);
    const bool ctrl = shift.Contains(ui::ssCtrl);
    // While the picture is being cropped, presses change neither the selection nor PressedControl,
    // with or without Ctrl.
    if (Background->IsCropping() &&
        (CurrentResizer->Target == Background || CurrentResizer->Target == Background->Picture))
        return;
    if (control == Background) {
        // A plain press on the background clears the whole selection and hides the property panel;
        // with Ctrl held the selection stays as it is.
        if (!ctrl && CurrentResizer->Target != Background) {
            ReleaseSelectionOf([](const TBox*) { return true; });
            PressedControl = nullptr;
            panProp->hide();
        }
        return;
    }
    if (!control)
        return;
    // Selecting is the designer's: in view mode a press only names the control a drag would carry.
    if (!DesignMode) {
        PressedControl = dynamic_cast<TVisuParControl*>(control) ? control : nullptr;
        return;
    }
    // A plain press on the control already framed must stop here, as ToggleSelection would take
    // its frame away. With Ctrl that is the intended result.
    if (!ctrl && CurrentResizer->Target == control)
        return;
    if (!ctrl) {
        SetResizeMode(false);
        SetCanvasMode(false);
    }
    ToggleSelection(control);
    TVisuBase* target = CurrentResizer->Target;
    // No target after the toggle means the control may just have been deselected, so there are no
    // properties to show.
    if (!target) {
        PressedControl = nullptr;
        return;
    }
    panProp->show();
    // The frame moves to the selected part, but target still names the whole control, and the
    // terminal lookup below goes by that.
    if (TVisuBase* part = target->GetSelectedPart())
        CurrentResizer->SetTarget(part);
    CurrentResizer->HoverOffsetX = Background->GetLeft() + Background->ScrollX;
    CurrentResizer->HoverOffsetY = Background->GetTop() + Background->ScrollY;
    grdProperties->setEnabled(false);
    BuildPropertyList();
    // Terminal -1 is ruled out before the cast, which would turn it into 65535. The group is
    // selected only once the terminal was found.
    if (auto* bound = dynamic_cast<TVisuParControl*>(target); bound && ParSelector && bound->GetTerminalID() != -1 &&
                                                               ParSelector->SelectTerminal(
                                                                   static_cast<std::uint16_t>(bound->GetTerminalID())))
        ParSelector->SelectScadaGroup(bound->GetScadaGroupID());
    grdProperties->setEnabled(true);
}

// Must run while the Parent links from the control's children are still intact, because pointers
// to anything inside it are dropped as well as pointers to the control itself.
void TFrameVisual::ForgetControl(TBox* dying)
{
    // Climbs from the box to its outermost parent. A null box gives false, so unset pointers can
    // be passed in.
    const auto within = [dying](const TBox* box) {
        for (; box; box = box->Parent)
            if (box == dying)
                return true;
        return false;
    };
    if (within(PressedControl))
        PressedControl = nullptr;
    if (within(copySource))
        copySource = nullptr;
    ReleaseSelectionOf(within);
    ForgetInLayoutPass(dying);
}

// ---- moves and resizes ----

void TFrameVisual::ControlResized(TVisuBase* control)
{
    if (!DesignMode || !CurrentResizer || !CurrentResizer->Target || !control || !viewInfo)
        return;
    // The background and its picture are saved with the form's properties, not as an object
    // record, and push no undo step here.
    if (control == Background || control == Background->Picture) {
        if (CurrentResizer->Moved)
            RenderBackground();
        SaveFormProperties(Background);
        return;
    }
    TObjectPerFormRecord* record = viewInfo->Objects->FindByID(control->ObjectID);
    // Pushed before the lines below are rewritten, while the record still holds the old geometry.
    PushUndo(1, record);
    if (!record)
        return;
    // Only the geometry lines change; every other line goes back as the server sent it.
    rtl::TStringList& lines = record->Properties;
    lines.SetValue(QStringLiteral("Left"), QString::number(control->GetLeft()));
    lines.SetValue(QStringLiteral("Top"), QString::number(control->GetTop()));
    lines.SetValue(QStringLiteral("Width"), QString::number(control->GetWidth()));
    lines.SetValue(QStringLiteral("Height"), QString::number(control->GetHeight()));
    // A balloon also keeps its tail point and a body size apart from the outer width and height.
    if (auto* balloon = dynamic_cast<TVisuBalloon*>(control)) {
        lines.SetValue(QStringLiteral("TailPtX"), QString::number(balloon->TailPtX));
        lines.SetValue(QStringLiteral("TailPtY"), QString::number(balloon->TailPtY));
        lines.SetValue(QStringLiteral("BWidth"), QString::number(balloon->GetBWidth()));
        lines.SetValue(QStringLiteral("BHeight"), QString::number(balloon->GetBHeight()));
    }
    viewInfo->Objects->UpdateRecord(record);
}

// ---- keys and the end of a press ----

void TFrameVisual::HostKeyDown(rtl::TObject* sender, std::uint16_t& key, ui::TShiftState shift)
{
    // A key that RootControl itself sent is not handed back to it.
    if (RootControl && sender != RootControl)
        RootControl->DoKeyDown(key, shift, true);
}

void TFrameVisual::DesignMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    TVisuBase* target = CurrentResizer ? CurrentResizer->Target : nullptr;
    const bool outside = x < 0 || y < 0 || x > width() || y > height();
    if (Resizers && BrakvelControls::TBrakvelControl::IsShowing(Resizers) && CurrentResizer->Moved && outside &&
        target && Background && (target == Background || target == Background->Picture)) {
        // Released beyond the frame, the frame's own release never came: the change is kept here.
        CurrentResizer->Moved = false;
        // Moved is already cleared, so ControlResized saves the form's properties without
        // rendering the background again.
        ControlResized(target);
    }
    // Ends the cursor change begun in PictureMouseMove; nothing happens unless a sizing cursor is
    // showing and the saved one is an ordinary cursor.
    if (UIHost && !IsSizingCursor(SavedCursor) && IsSizingCursor(UIHost->RequestedCursor)) {
        UIHost->RequestedCursor = SavedCursor;
        UIHost->setCursor(ui::ToQtCursor(SavedCursor));
    }
    if (shift.Contains(ui::ssCtrl) && button == ui::mbLeft && !DesignMode)
        SendFormMessage(parent(), WM_CTRL_RELEASED, reinterpret_cast<sys::WParam>(this), 0);
}

// ---- view-mode drags and panning ----

sys::TDragObject* TFrameVisual::StartViewDrag()
{
    // PressedControl comes from the last view-mode press; when it is null the cast gives null and
    // no drag starts.
    auto* control = dynamic_cast<TVisuParControl*>(PressedControl);
    if (DesignMode || !control)
        return nullptr;
    TImplScadaGroupItem* group = control->Binding().GetGroup();
    const TDefParameter* parameter = control->Binding().Definition;
    if (!group || !parameter)
        return nullptr;
    auto* dragObject = new TParameterDragObject(this);
    dragObject->Client = Session();
    dragObject->Parameters.Add(group, parameter, 0);
    return dragObject;
}

void TFrameVisual::HostMouseMove(rtl::TObject*, ui::TShiftState shift, int, int)
{
    if (!UIHost)
        return;
    // The position is the host's last one; the event's own coordinates are ignored.
    const QPoint at = UIHost->LastMousePos;
    // The selection frames show their handles under the pointer wherever the last press fell.
    if (DesignMode && Resizers && BrakvelControls::TBrakvelControl::IsShowing(Resizers) && !shift.Contains(ui::ssLeft))
        Resizers->DoMouseMove(shift, at.x(), at.y());
    PictureMouseMove(shift, at.x(), at.y());
}

void TFrameVisual::PictureMouseMove(ui::TShiftState shift, int x, int y)
{
    if (!shift.Contains(ui::ssLeft) || !Background || !RootControl || !UIHost)
        return;
    // With a control pressed in view mode, a move can only start a drag, never pan, even while the
    // distance is outside the range.
    if (!DesignMode && !(Resizers && BrakvelControls::TBrakvelControl::IsShowing(Resizers)) && PressedControl) {
        const int dx = std::abs(x - RootControl->MouseDownPoint.x());
        const int dy = std::abs(y - RootControl->MouseDownPoint.y());
        const auto near = [](int d) { return d >= DragStartNear && d <= DragStartFar; };
        if (near(dx) || near(dy))
            UIHost->BeginDragControl(RootControl, true, 0);
        return;
    }
    const bool horizontal = Background->HorzBar.Shown;
    const bool vertical = Background->VertBar.Shown;
    if ((!horizontal && !vertical) || (CurrentResizer && CurrentResizer->Target))
        return;
    // The cursor is saved on the first panning move only. Later moves find a sizing cursor already
    // set, and saving that would lose the one to restore.
    if (!IsSizingCursor(UIHost->RequestedCursor)) {
        SavedCursor = UIHost->RequestedCursor;
        UIHost->RequestedCursor = horizontal && vertical ? ui::crSizeAll : horizontal ? ui::crSizeWE : ui::crSizeNS;
    }
    TBox* parentBox = Background->Parent;
    if (!parentBox || Background->HorzBar.Hot || Background->VertBar.Hot)
        return;
    const double zoom = Background->Zoom;
    const QPoint press = RootControl->MouseDownPoint;
    bool changed = false;
    // Works from the press, not the previous move, so rounding does not add up. Size 3000, client
    // 1000 and zoom 1 give a range of 2000; pressed at 50 percent, the start is 1000, and dragging
    // 200 right gives 40 percent and an offset of 800.
    const auto pan = [&](TBoxScrollBar& bar, std::int32_t size, std::int32_t client, int delta,
                         std::int32_t pressPercent, std::int32_t& offset) {
        const std::int32_t range = static_cast<std::int32_t>(std::trunc(size - zoom * client));
        // Nothing to scroll, and the division below needs a range other than zero.
        if (range == 0)
            return;
        const std::int32_t start = range * pressPercent / 100;
        // The clamp holds the picture at its edges and keeps the value within the byte that
        // Position is cast to.
        const std::int32_t percent =
            std::clamp(static_cast<std::int32_t>(std::trunc((start - zoom * delta) * 100 / range)), 0, 100);
        changed |= percent != bar.Position;
        bar.Position = static_cast<std::uint8_t>(percent);
        // Taken from the whole percent, so bar and picture agree; a range of 2000 moves in steps
        // of 20.
        offset = static_cast<std::int32_t>(std::trunc(size - zoom * client)) * percent / 100;
    };
    if (horizontal)
        pan(Background->HorzBar, Background->GetWidth(), parentBox->GetClientWidth(), x - press.x(),
            Background->MouseDownScrollPos.Horizontal, Background->ScrollX);
    if (vertical)
        pan(Background->VertBar, Background->GetHeight(), parentBox->GetClientHeight(), y - press.y(),
            Background->MouseDownScrollPos.Vertical, Background->ScrollY);
    if (changed) {
        Background->Realign();
        Background->Invalidate();
    }
}

void TFrameVisual::HostMouseLeave(rtl::TObject*)
{
    PictureMouseLeave();
}

void TFrameVisual::PictureMouseLeave()
{
    if (!Background || (!Background->HorzBar.Shown && !Background->VertBar.Shown))
        return;
    // The pending timer is stopped first, so leaving again restarts the wait instead of adding a
    // second timer. Zero means none is pending.
    if (PictureTimer != 0)
        TBrakvelTimers::StopTimerByID(PictureTimer);
    PictureTimer = TBrakvelTimers::StartTimer(RestTimerMs, RestTimerValue, 0,
                                              TTimerCallback(this, &TFrameVisual::FrameTimer));
}

void TFrameVisual::RestScrollBars()
{
    // Cleared ahead of the early returns, so no exit leaves an old timer id behind.
    PictureTimer = 0;
    if (!Background || !UIHost)
        return;
    // The pointer is back over the host, so the bars keep their hot state.
    if (UIHost->rect().contains(UIHost->mapFromGlobal(ui::CursorPos())))
        return;
    // Tested before the flags are cleared, so bars already at rest cause no repaint.
    if (Background->HorzBar.Hot || Background->VertBar.Hot)
        Background->Invalidate();
    Background->HorzBar.Hot = false;
    Background->VertBar.Hot = false;
}
