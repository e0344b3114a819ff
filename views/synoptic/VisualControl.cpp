/*
 * Handles input and the grid overlay for the synoptic design surface, with the picture and the
 * selection frames taken from fixed child positions. Most handlers first ask Designing: zooming
 * works only outside design mode, while editing keys and surface drops count only within it.
 * Editing itself is left to `Frame`, and drops go to the OnDragDrop callback.
 */
#include "views/synoptic/VisualControl.h"

#include "app/core/MessageForm.h"
#include "client/ParameterDragObject.h"
#include "client/ScadaGroupDragObject.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/ui/DragManager.h"
#include "platform/ui/KeyCodes.h"
#include "views/synoptic/FrameVisual.h"
#include "views/synoptic/VisuControlDragObject.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace {

// Drags a designer may drop on an empty spot of the picture: exactly these classes.
bool IsSurfaceDrag(sys::TDragObject* object)
{
    // The typeid test refuses classes derived from TScadaGroupDragObject, and it needs the null
    // check before it because it dereferences the object.
    return object && (AsParameterDragObject(object) || typeid(*object) == typeid(TScadaGroupDragObject) ||
                      AsVisuControlDragObject(object));
}

} // namespace

TVisualControl::TVisualControl(TFrameVisual* frame) : Frame(frame)
{
    SetHAlign(ui::alLeft);
    SetVAlign(ui::alTop);
    SetWidth(TBoxSize::FractionOf(1.0));
    SetHeight(TBoxSize::FractionOf(1.0));
}

TBox* TVisualControl::Picture() const
{
    return GetChildCount() > 0 ? Children[0] : nullptr;
}

// The position decides: the picture has to be added before the frames. A second child of another
// class gives null.
TVisuResizers* TVisualControl::Resizers() const
{
    return GetChildCount() > 1 ? dynamic_cast<TVisuResizers*>(Children[1]) : nullptr;
}

bool TVisualControl::Designing() const
{
    bool designMode = false;
    if (OnQueryDesignMode)
        OnQueryDesignMode(designMode);
    return designMode;
}

void TVisualControl::PaintScrollBars(QPainter& g, const ui::Region&)
{
    TBox* picture = Picture();
    if (!ShowGrid || !picture)
        return;
    const std::int32_t L = picture->GetLeft();
    const std::int32_t T = picture->GetTop();
    const std::int32_t W = picture->GetWidth();
    const std::int32_t H = picture->GetHeight();
    if (W < 1 || H <= 0)
        return;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(QColor(0xC0, 0xC0, 0xC0, 180), 1));
    // The lattice starts at the picture's corner, not at the surface's: a picture at 15 with width
    // 25 gets crosses at 15, 25 and 35.
    for (std::int32_t x = L; x < L + W; x += GridStep)
        for (std::int32_t y = T; y < T + H; y += GridStep) {
            g.drawLine(x - 1, y, x + 1, y);
            g.drawLine(x, y - 1, x, y + 1);
        }
    g.restore();
}

void TVisualControl::DoStartDrag(ui::TDragObject*& dragObject)
{
    dragObject = Frame ? Frame->StartViewDrag() : nullptr;
}

void TVisualControl::ZoomBy(int step)
{
    TBox* picture = Picture();
    // Clamped before the cast, since a negative percentage would become a huge unsigned one: 10
    // less 25 gives 0.
    if (picture)
        picture->SetZoom(static_cast<unsigned>(std::max(0, picture->GetZoomPercent() + step)));
}

void TVisualControl::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    TBrakvelControl::DoKeyDown(Key, Shift, passedUp);
    if (Shift.Contains(ui::ssCtrl) && Picture()) {
        switch (Key) {
        case 48:
        case 96:
            if (!Designing())
                Picture()->SetZoom(100);
            break;
        case ui::VK_OEM_PLUS:
            if (!Designing())
                ZoomBy(25);
            break;
        case ui::VK_OEM_MINUS:
            if (!Designing())
                ZoomBy(-25);
            break;
        case 67: case 99: case 86: case 118: case 90: case 122:
            if (OnQueryDesignMode && Designing() && Frame)
                Frame->GeneralKeyDown(Key, Shift);
            break;
        default:
            break;
        }
    }
    // Delete and Escape work with or without Ctrl; neither is a case of the switch above, so the
    // frame gets the key once.
    if (OnQueryDesignMode && Designing() && (Key == ui::VK_DELETE || Key == ui::VK_ESCAPE) && Frame)
        Frame->GeneralKeyDown(Key, Shift);
}

bool TVisualControl::DoMouseWheel(ui::TShiftState, int wheelDelta, const QPoint&)
{
    if (Picture() && !Designing())
        ZoomBy(wheelDelta > 0 ? 5 : -5);
    // The wheel counts as handled even in design mode, where nothing is zoomed.
    return true;
}

void TVisualControl::DragDrop(QObject* source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(this, source, X, Y);
}

void TVisualControl::DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept)
{
    TVisuResizers* frames = Resizers();
    // The frames cover the whole surface, so they are hidden while something is dragged over it.
    if (GetChildCount() >= 2 && frames && frames->GetChildCount() > 0)
        frames->SetVisible(false);
    TBrakvelControl::DragOver(source, X, Y, state, accept);
    // The base class answers first; this can only turn its refusal into acceptance.
    if (!accept && OnQueryDesignMode && Designing() && GetChildCount() > 0 &&
        IsSurfaceDrag(ui::DragManager::Object()))
        accept = true;
    if (state == ui::dsDragMove) {
        // The pointer rests when it moved at most 4 pixels on both axes since the previous move:
        // from (100, 100), the point (103, 98) counts and (105, 100) does not. The reference point
        // follows every move, so a slow drag also counts as resting.
        if (std::abs(X - LastDragPoint.x()) <= 4 && std::abs(Y - LastDragPoint.y()) <= 4 && Frame)
            SendFormMessage(Frame->parent(), WM_POINTER_RESTS, 0, reinterpret_cast<sys::LParam>(Frame));
        LastDragPoint = QPoint(X, Y);
    } else if (state == ui::dsDragEnter) {
        // Forgets where an earlier drag ended, so the first move is not compared with that point.
        LastDragPoint = QPoint(-1, -1);
    }
    if (BrakvelControls::TBrakvelUIHost* host = GetUIHost())
        host->SetSelectedControl(this);
}

void TVisualControl::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TVisuResizers* frames = Resizers();
    TVisuResizer* primary = frames ? frames->Primary() : nullptr;
    // Only a resize or tail handle of the primary frame takes the press here; with no handle or
    // the move handle active, the surface handles it as an ordinary press.
    if (GetChildCount() >= 2 && frames && IsShowing(frames) && primary && IsShowing(primary) &&
        !primary->IsNoHandle() && !primary->IsMoveHandle()) {
        primary->DoMouseDown(Button, Shift, X, Y);
        primary->MouseDownPoint = QPoint(X, Y);
    } else {
        TBrakvelControl::DoMouseDown(Button, Shift, X, Y);
    }
    MouseDownPoint = QPoint(X, Y);
    SelectionPen = QPen(QColor(0x66, 0x9C, 0x24, 255), 2, Qt::DotLine);
}

void TVisualControl::DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    // The base class finishes its own release handling before the frame reacts to it.
    TBrakvelControl::DoMouseUp(Button, Shift, X, Y);
    if (Frame)
        Frame->DesignMouseUp(Button, Shift, X, Y);
}
