// The picture's menus: what they show by mode, level and selection, the drawing-order and cell
// commands, choosing a control from the order list, and the links to a value's graph and to its
// group's table.
#include "views/synoptic/FrameVisual.h"

#include "app/core/ParameterSelector.h"
#include "app/core/VuskCore.h"
#include "client/ObjectsPerFormExList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuCanPN.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParControl.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

namespace {

constexpr unsigned WM_CLOSE_OTHER_VIEWS = sys::WM_APP + 507;
constexpr unsigned WM_OPEN_CONTENT = sys::WM_APP + 536;
// Goes as the LParam of WM_OPEN_CONTENT, beside the object to open in the WParam.
constexpr sys::LParam GraphViewID = 201;
// The lowest session level that is offered deleting a control and changing the drawing order.
constexpr std::int32_t DesignerLevel = 20;
// A parameter of a 64-bit type cannot be drawn in a graph.
constexpr std::uint16_t WideTypeMask = 0x000E;
// Under the mask, bits 1 and 3 must be set and bit 2 clear, while bit 0 plays no part: 0x000A and
// 0x000B match, 0x000E does not.
constexpr std::uint16_t WideTypeBits = 0x000A;

// The cell moves beyond one step.
constexpr int ToFirstPlace = -1000;
// This and ToFirstPlace are markers that MoveSelectedCell compares with; they are not added to a
// cell's place.
constexpr int ToLastPlace = 1000;

} // namespace

// Menu entries that need nothing but a click go in the table; the menus that adapt themselves
// before they show are connected one by one below it.
void TFrameVisual::WireMenus()
{
    const std::pair<QAction*, void (TFrameVisual::*)()> items[] = {
        {mnuDesignMode, &TFrameVisual::mnuDesignModeClick},
        {actOntwerpweergave1, &TFrameVisual::mnuDesignModeClick},
        {mnuUndo, &TFrameVisual::mnuUndoClick},
        {mnuDeleteControl, &TFrameVisual::mnuDeleteControlClick},
        {mnuMoveTop, &TFrameVisual::mnuMoveTopClick},
        {mnuMoveUp, &TFrameVisual::mnuMoveUpClick},
        {mnuMoveDown, &TFrameVisual::mnuMoveDownClick},
        {mnuMoveBottom, &TFrameVisual::mnuMoveBottomClick},
        {mnuMoveHoriFirst, &TFrameVisual::mnuMoveHoriFirstClick},
        {mnuMoveHoriLeft, &TFrameVisual::mnuMoveHoriLeftClick},
        {mnuMoveHoriRight, &TFrameVisual::mnuMoveHoriRightClick},
        {mnuMoveHoriLast, &TFrameVisual::mnuMoveHoriLastClick},
        {mnuCopy, &TFrameVisual::mnuCopyClick},
        {mnuPaste, &TFrameVisual::mnuPasteClick},
        {mnuCloseAllButThis, &TFrameVisual::mnuCloseAllButThisClick},
        {mnuShowScadaGroup, &TFrameVisual::mnuShowScadaGroupClick},
        {mnuShowGraph, &TFrameVisual::mnuShowGraphClick}};
    // Named copies, not a structured binding: older compilers cannot capture a binding.
    for (const auto& entry : items) {
        const auto handler = entry.second;
        QObject::connect(entry.first, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    }
    // Both menus hold entries set by the same method, so each refreshes them just before it opens.
    QObject::connect(PopupMenuFrame, &QMenu::aboutToShow, this, [this] { PopupMenuFramePopup(); });
    QObject::connect(mnuControl, &QMenu::aboutToShow, this, [this] { PopupMenuFramePopup(); });
    // The main window's bar triggers the entry before it lists the entry's items; a menu that
    // pops up itself announces its showing instead.
    QObject::connect(mnuBewerken1->menuAction(), &QAction::triggered, this, [this] { mnuBewerken1Click(); });
    // Running the handler twice for one opening does no harm, as it only sets an entry's
    // visibility from the present state.
    QObject::connect(mnuBewerken1, &QMenu::aboutToShow, this, [this] { mnuBewerken1Click(); });
    // itemClicked comes from the user's mouse alone. The setCurrentRow in MoveSelectedEntry does
    // not raise it, so moving an entry does not select its control anew.
    QObject::connect(lstZOrder, &QListWidget::itemClicked, this, [this] { lstZOrderClick(); });
}

void TFrameVisual::PopupMenuFramePopup()
{
    TVisuBase* selected = CurrentResizer ? CurrentResizer->Target : nullptr;
    mnuDesignMode->setVisible(mnuLoadBackground->isVisible() && !DesignMode);
    // The background can be selected like a control, but it is neither deleted nor moved in the
    // drawing order.
    const bool removable = DesignMode && selected && selected != Background && SessionLevel() >= DesignerLevel;
    mnuDeleteControl->setVisible(removable);
    mnuMoveZOrder->setVisible(removable);
    mnuMoveHori->setVisible(DesignMode && SelectedListCell());
    mnuCopy->setVisible(DesignMode);
    mnuCopy->setEnabled(selected != nullptr);
    mnuPaste->setVisible(DesignMode && copySource);
    mnuPaste->setEnabled(copySource != nullptr);
    // Both links start hidden, so each early return below leaves them hidden. They are offered
    // outside design mode only, for the control under the pointer.
    mnuShowGraph->setVisible(false);
    mnuShowScadaGroup->setVisible(false);
    if (DesignMode || !UIHost)
        return;
    auto* control = dynamic_cast<TVisuParControl*>(UIHost->HoverControl);
    if (!control)
        return;
    // A control bound to no group of the session (a hyperlink area) has no group to show.
    TVuskClient* session = Session();
    mnuShowScadaGroup->setVisible(session && session->ParametersClient &&
                                  session->ParametersClient->FindGroup(control->Binding().TerminalID,
                                                                      control->Binding().ScadaGroupID));
    // The graph needs a parameter definition. The control is remembered here because the pointer
    // has moved on to the menu by the time an entry is clicked.
    if (control->Binding().Definition) {
        mnuShowGraph->setVisible(true);
        PressedControl = control;
    }
}

void TFrameVisual::mnuBewerken1Click()
{
    // Undo needs both something on the undo list and a selected control.
    mnuUndo->setVisible(!undoList.empty() && CurrentResizer && CurrentResizer->Target);
}

void TFrameVisual::mnuCloseAllButThisClick()
{
    // The frame passes its own address, which tells the receiver which view asked.
    SendFormMessage(parent(), WM_CLOSE_OTHER_VIEWS, reinterpret_cast<sys::WParam>(this), 0);
}

void TFrameVisual::mnuDesignModeClick()
{
    ShowDesignPanel(tabBackground);
    // The selector ends folded, with the arrow that says so.
    if (auto* selector = dynamic_cast<QWidget*>(ParSelector)) {
        // ToggleSection flips whatever state it finds, so the selector is shown first to make the
        // flip a fold. The panel then ends at its title height with the arrow pointing right.
        selector->show();
        ToggleSection(selector, imgParArrow);
    }
}

// ---- the drawing order ----

void TFrameVisual::mnuMoveTopClick()
{
    // The direction codes are shared with the panel's buttons: 0 top, 1 up, 2 down, 3 bottom.
    MoveSelectedEntry(0);
}

void TFrameVisual::mnuMoveUpClick()
{
    MoveSelectedEntry(1);
}

void TFrameVisual::mnuMoveDownClick()
{
    MoveSelectedEntry(2);
}

void TFrameVisual::mnuMoveBottomClick()
{
    MoveSelectedEntry(3);
}

// Selects a control through its entry in the order list, which works even where the control lies
// hidden under others. The entry carries the control's id in its user data, and an id with no
// control behind it leaves the selection as it was.
void TFrameVisual::lstZOrderClick()
{
    QListWidgetItem* item = lstZOrder->currentItem();
    if (!item || !CurrentResizer)
        return;
    const std::int32_t id = item->data(Qt::UserRole).toInt();
    TVisuBase* control = FindControl(id);
    if (!control)
        return;
    CurrentResizer->SetTarget(control);
    if (Resizers)
        Resizers->SetVisible(DesignMode);
    // The record goes on the undo list at the moment of selection, before an edit in the property
    // list can change it.
    if (viewInfo)
        PushUndo(1, viewInfo->Objects->FindByID(id));
    BuildPropertyList();
    // The resize, canvas and crop modes hide the property section, so a selection has to bring it
    // back.
    if (panProp->isHidden())
        panProp->show();
}

// ---- cells of a parameter list ----

TVisuParCell* TFrameVisual::SelectedListCell() const
{
    auto* cell = dynamic_cast<TVisuParCell*>(CurrentResizer ? CurrentResizer->Target : nullptr);
    // A cell placed outside a parameter list does not count. Callers rely on this check when they
    // cast the parent without testing it.
    return cell && dynamic_cast<TVisuParList*>(cell->Parent) ? cell : nullptr;
}

void TFrameVisual::MoveSelectedCell(int step)
{
    TVisuParCell* cell = SelectedListCell();
    if (!cell)
        return;
    auto* list = static_cast<TVisuParList*>(cell->Parent);
    // The place is read before the drawing order changes, so the step counts from where the cell
    // stood: from place 3, a step of -1 gives 2.
    const int place = list->PlaceOf(cell);
    // The drawing order of the list's children follows the cells' places.
    switch (step) {
    case ToFirstPlace:
        list->SendToBack(cell);
        list->MoveCell(cell, 0);
        break;
    case ToLastPlace:
        list->BringToFront(cell);
        list->MoveCell(cell, list->CellCount() - 1);
        break;
    default:
        if (step < 0)
            list->SendBackward(cell);
        else
            list->BringForward(cell);
        list->MoveCell(cell, place + step);
        break;
    }
    // The property rows are rebuilt before the record is looked up, so they follow the move even
    // when there is nothing to store.
    BuildPropertyList();
    if (!viewInfo)
        return;
    // The order of the cells is stored with the list's own properties, so the list's record is
    // saved and not the cell's.
    TObjectPerFormRecord* record = viewInfo->Objects->FindByID(list->ObjectID);
    if (!record)
        return;
    PushUndo(1, record);
    list->SaveChildProperties(&record->Properties);
    viewInfo->Objects->UpdateRecord(record);
}

void TFrameVisual::mnuMoveHoriFirstClick()
{
    MoveSelectedCell(ToFirstPlace);
}

void TFrameVisual::mnuMoveHoriLeftClick()
{
    MoveSelectedCell(-1);
}

void TFrameVisual::mnuMoveHoriRightClick()
{
    MoveSelectedCell(1);
}

void TFrameVisual::mnuMoveHoriLastClick()
{
    MoveSelectedCell(ToLastPlace);
}

// ---- links to other views ----

void TFrameVisual::mnuShowGraphClick()
{
    auto* control = dynamic_cast<TVisuParControl*>(PressedControl);
    if (!control)
        return;
    // The frame owns the list because the message carries a bare pointer: the object stays alive
    // after this method returns, until the next request replaces it.
    graphParameters = std::make_unique<TParameterInfoList>();
    const TDefParameter* parameter = control->Binding().Definition;
    TVuskClient* session = Session();
    if (!parameter || !session || !session->ParametersClient)
        return;
    TScadaGroupItem* group =
        session->ParametersClient->FindGroup(control->Binding().TerminalID, control->Binding().ScadaGroupID);
    // Nothing is sent for a binding whose group is not found, for the database's placeholder for
    // unknown parameters, or for a type too wide to draw.
    if (!group || (SysDB && parameter == SysDB->UnknownParameter()) ||
        (parameter->Typedef & WideTypeMask) == WideTypeBits)
        return;
    graphParameters->Add(group, parameter, 1);
    // The pointer is turned into its TDragObject base before it becomes an integer, since a base
    // may sit at another address than the whole object and the integer no longer tells the type.
    SendFormMessage(parent(), WM_OPEN_CONTENT, reinterpret_cast<sys::WParam>(static_cast<sys::TDragObject*>(graphParameters.get())), GraphViewID);
}

void TFrameVisual::mnuShowScadaGroupClick()
{
    auto* control = dynamic_cast<TVisuParControl*>(PressedControl);
    TVuskClient* session = Session();
    if (!control || !session || !session->ParametersClient)
        return;
    TScadaGroupItem* group =
        session->ParametersClient->FindGroup(control->Binding().TerminalID, control->Binding().ScadaGroupID);
    if (!group)
        return;
    // As with the graph's list, the frame keeps the object alive beyond the call, and a new
    // request frees the one before.
    groupDrag = std::make_unique<TScadaGroupDragObject>(UIHost);
    groupDrag->Session = session;
    groupDrag->Groups.emplace_back(group);
    groupDrag->StartGroup = nullptr;
    SendFormMessage(parent(), WM_OPEN_CONTENT, reinterpret_cast<sys::WParam>(groupDrag.get()),
                    TScadaGroupDragObject::ParameterTableView);
}

// ---- the scroll box ----

void TFrameVisual::panAreaResize()
{
    if (!viewInfo || !Background)
        return;
    ShowImageSize();
    Background->Notify(0);
    if (!CurrentResizer)
        return;
    // The offsets add the scroll to the background's position, so a background at 10 scrolled by
    // 40 gives 50. They are kept current outside design mode too, ready for the next edit, but the
    // frame itself is realigned only in design mode.
    CurrentResizer->HoverOffsetX = Background->GetLeft() + Background->ScrollX;
    CurrentResizer->HoverOffsetY = Background->GetTop() + Background->ScrollY;
    if (DesignMode)
        CurrentResizer->Realign();
}
