// Building a picture: new control records from the palette and from drops, controls dropped into
// balloons, and the undo journal of what each change overwrites.
#include "views/synoptic/FrameVisual.h"

#include "app/core/VuskCore.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/explorer/VuskTreeView.h"
#include "client/FormsList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ObjectsPerFormExList.h"
#include "client/ParameterDragObject.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "localdb/DefParameter.h"
#include "platform/ui/DragManager.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuClickRegion.h"
#include "views/synoptic/VisuControlDragObject.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuPaletteEntry.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuSwitch.h"
#include "views/synoptic/VisualControl.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QCheckBox>
#include <QListWidget>

#include <typeinfo>

namespace {

// Turns palette picks and drops of palette entries, groups, parameters and tree nodes into control
// records, and journals what a change overwrites. PictureDragDrop sorts a drop by what is carried
// and hands it on, and new controls on the canvas go through CreateControlRecord, while a
// balloon's child gets its record in AddControlFromDrag. An existing record is journaled before
// its properties change, and a new canvas record only once the object list has accepted it. The
// methods share undoList, which is capped at UndoLimit, and the object list of viewInfo, whose
// UpdateRecord call closes each change to a record.
constexpr std::int32_t FirstPlace = 20;
constexpr std::int32_t PlaceStep = 20;
// This has the same value as the two distances above but is compared with a control's Kind, so
// changing one must not change the other.
constexpr std::int32_t PictureKind = 20;

// The keys a new control takes from the values last chosen in the property editor.
const QStringList RememberedKeys{
    QStringLiteral("Align"),       QStringLiteral("AlignV"),    QStringLiteral("AutoSize"),
    QStringLiteral("BackgroundColor"), QStringLiteral("DrawBorder"), QStringLiteral("FontColor"),
    QStringLiteral("FontName"),    QStringLiteral("FontSize"),  QStringLiteral("FontStyle"),
    QStringLiteral("Height"),      QStringLiteral("RoundedCorners"), QStringLiteral("ShowName"),
    QStringLiteral("ShowUnit"),    QStringLiteral("SwitchType"), QStringLiteral("Transparent"),
    QStringLiteral("Width")};

// The palette entry's type at a row of the list box; 0 for none.
std::int32_t PaletteType(const rtl::TStringList& types, int row);

} // namespace

// ---- the undo journal ----

void TFrameVisual::PushUndo(std::int32_t kind, TObjectPerFormRecord* record)
{
    // Kind 2 copies the form's own keys and needs no record. The other kinds describe a record, so
    // a null one leaves the journal as it was.
    if (kind != 2 && !record)
        return;
    // The oldest entry gives way before the new one is added, so the list does not grow past
    // UndoLimit.
    if (undoList.size() >= static_cast<std::size_t>(UndoLimit))
        undoList.pop_front();
    TUndoEntry entry;
    entry.Kind = kind;
    if (kind == 2) {
        // FormProperties must still hold the old values at this point, so a caller loads the
        // stored keys, pushes, and only then writes new ones.
        entry.CommaText = FormProperties.CommaText();
    } else {
        entry.RecordID = record->ID;
        // Only the low byte of the type is kept: an ObjectNo of 300 (0x012C) would be journaled as
        // 44 (0x2C).
        entry.ObjectType = static_cast<std::uint8_t>(record->ObjectNo & 0xFF);
        // The properties are copied as text, so later edits of the record do not reach the entry.
        entry.CommaText = record->Properties.CommaText();
    }
    undoList.push_back(std::move(entry));
}

// Journals the background picture ahead of a change to it. The entry holds just its kind, and the
// pixels go to BackgroundSnapshot, which has room for one picture.
void TFrameVisual::PushBackgroundUndo()
{
    const QImage* image = Background ? Background->GetPictureImage() : nullptr;
    // Only a picture held whole is kept: undoing to fewer pixels would store a poorer picture.
    if (!image || image->isNull() || image->size() != Background->GetPictureOwnSize())
        return;
    // One picture is kept: the entry of an earlier load gives way to the newer one.
    for (auto it = undoList.rbegin(); it != undoList.rend(); ++it)
        if (it->Kind == 3) {
            // A reverse iterator's base() points one element further on, so stepping once first
            // gives the element itself: with A, B, C and the iterator at B, it.base() is C and
            // next(it).base() is B. Erasing invalidates the iterators, which is why the loop must
            // end here.
            undoList.erase(std::next(it).base());
            break;
        }
    // This check comes after the erase, so replacing an earlier picture entry does not also cost
    // the oldest entry its place.
    if (undoList.size() >= static_cast<std::size_t>(UndoLimit))
        undoList.pop_front();
    TUndoEntry entry;
    entry.Kind = 3;
    undoList.push_back(std::move(entry));
    // QImage shares its pixels between plain copies, and copy() makes the snapshot a separate
    // picture.
    BackgroundSnapshot = image->copy();
}

// ---- new control records ----

void TFrameVisual::WriteParameterBinding(TObjectPerFormRecord* record, TImplScadaGroupItem* group)
{
    if (!record || !group)
        return;
    // The group's Terminal is stored under the CanID key. ParID is left to the caller, since a
    // group can be bound without a parameter.
    record->Properties.SetValue(QStringLiteral("Parameter.CanID"), QString::number(group->Terminal));
    record->Properties.SetValue(QStringLiteral("Parameter.ScadaGroupID"), QString::number(group->ScadaGroupID()));
    // Both group keys get the same number and must be changed together.
    record->Properties.SetValue(QStringLiteral("Parameter.SysGroupID"), QString::number(group->ScadaGroupID()));
}

// Builds a record from several sources and returns its ID, or 0 when there is no form or the list
// refuses it. The order of the writes sets their priority: the given properties come first, then
// position and binding, then the remembered values, and the linked form last. A key written later
// replaces the same key from an earlier step.
std::int32_t TFrameVisual::CreateControlRecord(std::int32_t type, std::int32_t x, std::int32_t y, bool recordUndo,
                                               const QString& properties, std::int32_t formID,
                                               TImplScadaGroupItem* group, const TDefParameter* parameter)
{
    TFormsRecord* form = FormRecord();
    if (!viewInfo || !form)
        return 0;
    auto* record = new TObjectPerFormRecord;
    // The list holds its own reference once it takes the record; a refused record goes here.
    record->AddRef();
    record->ID = 0;
    record->FormID = static_cast<std::uint32_t>(form->ID);
    record->ObjectNo = static_cast<std::uint16_t>(type);
    if (!properties.isEmpty())
        record->Properties.SetCommaText(properties);
    // Snapping cuts toward zero: with step 10, x = 47 gives 47 - 7 = 40 and x = -13 gives -13 + 3
    // = -10. With step 1 the remainder is 0 and the point stays as it is.
    const std::int32_t step = ckbSnapToGrid->isChecked() ? 10 : 1;
    record->Properties.SetValue(QStringLiteral("Left"), QString::number(x - x % step));
    record->Properties.SetValue(QStringLiteral("Top"), QString::number(y - y % step));
    // A parameter counts only together with its group; without a group it is ignored.
    if (group) {
        WriteParameterBinding(record, group);
        if (parameter)
            record->Properties.SetValue(QStringLiteral("Parameter.ParID"), QString::number(parameter->ParID));
    }
    // The values last chosen in the editor, for the keys this kind publishes.
    if (TVisuBase* probe = CreateVisuControl(type, 0, 0)) {
        // The probe is a temporary control that just tells which keys this type publishes. Without
        // that test a record would collect keys its control does not have, such as a SwitchType on
        // a control that is no switch.
        const rtl::TStringList& remembered = LastUsedPropertyValues();
        for (const QString& key : RememberedKeys) {
            // An empty text means nothing is remembered for the key, and the record keeps what it
            // has.
            const QString value = remembered.Values(key);
            if (!value.isEmpty() && probe->PublishedProperties().Find(key))
                record->Properties.SetValue(key, value);
        }
        delete probe;
    }
    // A formID of 0 or less means no linked form, and the key is not written.
    if (formID > 0)
        record->Properties.SetValue(QStringLiteral("FormID"), QString::number(formID));
    const std::int32_t id = viewInfo->Objects->AddRecord(record);
    // The entry copies the record's ID, which was set to 0 above, so it can be made only after the
    // list has taken the record. A refused record leaves no entry.
    if (id != 0 && recordUndo)
        PushUndo(0, record);
    // Gives back the reference taken at the start. A refused record may be destroyed here, so
    // nothing below may touch it.
    record->Release();
    return id;
}

// Looks for a place down a diagonal from (20, 20) and starts the next diagonal 20 further right
// when the edge is near. On a 100 by 100 canvas the places tried are (20, 20), (40, 40), (60, 60),
// (80, 80) and then (40, 20).
QPoint TFrameVisual::NextFreePlace() const
{
    std::int32_t x = FirstPlace;
    std::int32_t y = FirstPlace;
    std::int32_t column = FirstPlace;
    // A place counts as taken only when a control's top left corner is exactly there. A control at
    // (21, 20) leaves (20, 20) free, so new controls may overlap older ones.
    const auto taken = [this](std::int32_t left, std::int32_t top) {
        for (TBox* child : Background->Children) {
            const auto* control = dynamic_cast<const TVisuBase*>(child);
            if (control && control->Kind != PictureKind && control != Background->Picture && child->GetLeft() == left &&
                child->GetTop() == top)
                return true;
        }
        return false;
    };
    const std::int32_t width = Background->GetWidth();
    const std::int32_t height = Background->GetHeight();
    // Every diagonal starts further right: past the last control a place is always free.
    while (taken(x, y)) {
        // Looks at the next place before going there: it must keep 20 to both edges. At 60 of 100
        // the next place is 80, which just fits; at 80 it would be 100, so the diagonal ends. Once
        // the column itself is past the edge, the search goes on along the top row.
        if (x + 2 * PlaceStep > width || y + 2 * PlaceStep > height) {
            column += PlaceStep;
            x = column;
            y = FirstPlace;
        } else {
            x += PlaceStep;
            y += PlaceStep;
        }
    }
    return {x, y};
}

void TFrameVisual::lstVisuControlsDblClick()
{
    // Without a current row Qt returns -1, which PaletteType turns into 0.
    const std::int32_t type = PaletteType(controlTypes, lstVisuControls->currentRow());
    if (type == 0)
        return;
    const QPoint place = NextFreePlace();
    // The place found is a multiple of 20, so snapping to the grid of 10 does not move it.
    CreateControlRecord(type, place.x(), place.y(), true, QString(), 0, nullptr, nullptr);
}

sys::TDragObject* TFrameVisual::lstVisuControlsStartDrag()
{
    const std::int32_t type = PaletteType(controlTypes, lstVisuControls->currentRow());
    if (type == 0)
        return nullptr;
    // The drag manager owns what it carries: the frame hands it a fresh object each time.
    auto* drag = new TVisuControlDragObject(lstVisuControls);
    // The type is copied when the drag starts, so a later change of the list's current row does
    // not affect the drop.
    drag->ControlType = type;
    return drag;
}

// On the root control a palette entry becomes a new record at the drop point. On a balloon it
// becomes the balloon's child and the drop point is not used. Other targets ignore it.
void TFrameVisual::AddControlFromDrag(BrakvelControls::TBrakvelControl* target, TVisuControlDragObject* drag, int x,
                                      int y)
{
    if (!drag || !target || !viewInfo)
        return;
    if (target == RootControl) {
        CreateControlRecord(drag->ControlType, x, y, true, QString(), 0, nullptr, nullptr);
        return;
    }
    // The type must match exactly, so a class derived from TVisuBalloon is turned away too. The
    // check also makes the static_cast below valid.
    if (typeid(*target) != typeid(TVisuBalloon))
        return;
    auto* balloon = static_cast<TVisuBalloon*>(target);
    TVisuBase* child = balloon->CreateChild(static_cast<std::uint8_t>(drag->ControlType));
    if (!child)
        return;
    child->SetClient(Session());
    TObjectPerFormRecord* record = nullptr;
    // A positive ObjectID means the child already has a record, which is then reused and
    // overwritten instead of a second one being added.
    if (child->ObjectID > 0) {
        record = viewInfo->Objects->FindByID(child->ObjectID);
        panProp->hide();
        if (!record)
            return;
    } else {
        record = new TObjectPerFormRecord;
        record->AddRef();
        record->ID = 0;
        if (TFormsRecord* form = FormRecord())
            record->FormID = static_cast<std::uint32_t>(form->ID);
        // The child must learn its ID here, because the record is the only lasting link between
        // the control and the object list.
        child->ObjectID = viewInfo->Objects->AddRecord(record);
        // Refused: the record goes, and the post below is refused the same way.
        if (child->ObjectID == 0) {
            record->Release();
            return;
        }
        // The list now holds its own reference, so the record can still be used below.
        record->Release();
    }
    // Journaled before the parent and type are written, so a reused record can get back the type
    // and properties it had.
    PushUndo(1, record);
    record->Properties.SetValue(QStringLiteral("ParentObjID"), QString::number(balloon->ObjectID));
    record->ObjectNo = static_cast<std::uint16_t>(drag->ControlType);
    viewInfo->Objects->UpdateRecord(record);
}

// ---- drops ----

std::int32_t TFrameVisual::ClickRegionType() const
{
    // Starting from the click region's own type, the search answers with that type for an empty
    // palette as well. A palette that has entries but no click region gives the type of its last
    // entry.
    std::int32_t last = TVisuBase::KindClickRegion;
    for (int i = 0; i < controlTypes.Count(); ++i)
        if (const auto* entry = dynamic_cast<const TPaletteEntry*>(controlTypes.Objects(i))) {
            if (entry->TypeID == TVisuBase::KindClickRegion)
                return entry->TypeID;
            last = entry->TypeID;
        }
    return last;
}

void TFrameVisual::PictureDragDrop(TVisuBase* target, QObject* source, int x, int y)
{
    if (!Background || !viewInfo)
        return;
    // A drag from the form tree may come without a drag object, in which case the source widget
    // tells what was dropped.
    sys::TDragObject* object = ui::DragManager::Object();
    auto* tree = dynamic_cast<TVuskTreeView*>(source);
    if (!object && !tree)
        return;
    // The point on the picture: a scrolled picture counts from its scroll offset.
    const std::int32_t px = Background->ScrollX != 0 ? x + Background->ScrollX : x - Background->GetLeft();
    // Each axis decides by itself. With ScrollY = 120 a drop at y = 30 lands at 150; with ScrollY
    // = 0 and the picture's top at 10 it lands at 20.
    const std::int32_t py = Background->ScrollY != 0 ? y + Background->ScrollY : y - Background->GetTop();
    // A drop beside the controls has no target and counts as one on RootControl, which is what
    // AddControlFromDrag tests for.
    BrakvelControls::TBrakvelControl* dropTarget = target ? static_cast<BrakvelControls::TBrakvelControl*>(target)
                                                          : RootControl;
    bool handled = false;
    if (TParameterDragObject* parameters = AsParameterDragObject(object)) {
        DropParameters(target, parameters, px, py);
        handled = true;
    } else if (TVisuControlDragObject* palette = AsVisuControlDragObject(object)) {
        AddControlFromDrag(dropTarget, palette, px, py);
        handled = true;
    } else if (TScadaGroupDragObject* groups = AsScadaGroupDragObject(object)) {
        auto* region = dynamic_cast<TVisuClickRegion*>(target);
        // Just one group dropped on a click region changes that region. In other cases each group
        // gets a new control, all at the same point.
        const bool binding = region && groups->Groups.size() == 1;
        for (const auto& group : groups->Groups) {
            if (!group)
                continue;
            if (!binding) {
                CreateControlRecord(ClickRegionType(), px, py, true, QString(), 0, group.get(), nullptr);
                continue;
            }
            TObjectPerFormRecord* record = viewInfo->Objects->FindByID(region->ObjectID);
            if (!record)
                continue;
            // The record must be journaled before the region or the record changes.
            PushUndo(1, record);
            region->SetTerminalID(static_cast<std::int32_t>(group->Terminal));
            region->SetScadaGroupID(static_cast<std::int32_t>(group->ScadaGroupID()));
            // The region now leads to a group, so its link to a form is cleared in the control,
            // and the key is deleted from the record below.
            region->SetFormID(-1);
            WriteParameterBinding(record, group.get());
            if (const int at = record->Properties.IndexOfName(QStringLiteral("FormID")); at >= 0)
                record->Properties.Delete(at);
            viewInfo->Objects->UpdateRecord(record);
            handled = true;
        }
    } else if (tree) {
        // The node comes from the tree's current item. Nodes other than TNodeForm, or without a
        // form record, drop nothing.
        auto* node = dynamic_cast<TNodeForm*>(TVuskTreeView::NodeOf(tree->currentItem()));
        TFormsRecord* linked = node ? node->FormRecord : nullptr;
        if (linked) {
            if (auto* region = dynamic_cast<TVisuClickRegion*>(target)) {
                if (TObjectPerFormRecord* record = viewInfo->Objects->FindByID(region->ObjectID)) {
                    PushUndo(1, record);
                    region->SetFormID(linked->ID);
                    record->Properties.SetValue(QStringLiteral("FormID"), QString::number(linked->ID));
                    viewInfo->Objects->UpdateRecord(record);
                    handled = DesignMode;
                }
            } else {
                // On anything but a click region the form gets a new control that carries only the
                // link to it.
                CreateControlRecord(ClickRegionType(), px, py, true, QString(), linked->ID, nullptr, nullptr);
            }
        }
    }
    // Only changes to what the property grid may be showing set the flag, and rebuilding is
    // skipped while the panel is hidden.
    if (handled && DesignMode && panProp->isVisible())
        BuildPropertyList();
    update();
}

// A single parameter dropped on a parameter control rebinds that control. In other cases each
// parameter gets a new control of its own.
void TFrameVisual::DropParameters(TVisuBase* target, TParameterDragObject* drag, int x, int y)
{
    if (!drag || !viewInfo || drag->Parameters.Count() == 0)
        return;
    const std::int32_t count = drag->Parameters.Count();
    auto* bound = dynamic_cast<TVisuParControl*>(target);
    if (count == 1 && bound) {
        const TParameterInfo& entry = drag->Parameters.GetItem(0);
        TImplScadaGroupItem* group = entry.Group.get();
        if (!group || !entry.Parameter)
            return;
        TVisuParList* list = nullptr;
        std::int32_t recordID = bound->ObjectID;
        // A list's cell has ObjectID 0 and no record of its own, so the record of the list around
        // it is changed instead.
        if (recordID == 0)
            if (auto* cell = dynamic_cast<TVisuParCell*>(bound))
                if ((list = dynamic_cast<TVisuParList*>(cell->Parent)))
                    recordID = list->ObjectID;
        TObjectPerFormRecord* record = viewInfo->Objects->FindByID(recordID);
        if (!record)
            return;
        PushUndo(1, record);
        bound->SetTerminalID(static_cast<std::int32_t>(group->Terminal));
        bound->SetScadaGroupID(static_cast<std::int32_t>(group->ScadaGroupID()));
        bound->SetParID(static_cast<std::int32_t>(entry.Parameter->ParID));
        // The list writes its cells' properties into its own record, so the setters above have to
        // run first.
        if (list) {
            list->SaveChildProperties(&record->Properties);
        } else {
            record->Properties.SetValue(QStringLiteral("Parameter.ParID"), QString::number(entry.Parameter->ParID));
            WriteParameterBinding(record, group);
        }
        // Only a switch that still has the stock caption takes over the parameter's name; a
        // caption somebody chose is kept.
        if (auto* knob = dynamic_cast<TVisuSwitch*>(bound); knob && knob->Caption == CoreText(NewSwitchTextID)) {
            const QString caption = const_cast<TDefParameter*>(entry.Parameter)->GetCaption();
            knob->SetCaption(caption);
            record->Properties.SetValue(QStringLiteral("Caption"), caption);
        }
        viewInfo->Objects->UpdateRecord(record);
        return;
    }
    if (controlTypes.Count() == 0)
        return;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int32_t last = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const TParameterInfo& entry = drag->Parameters.GetItem(i);
        // The high byte of Typedef decides: 0x0812 & 0xFF00 is 0x0800 and makes a switch, while
        // 0x1812 gives 0x1800 and makes a plain parameter control.
        const bool switchClass = entry.Parameter && (entry.Parameter->Typedef & 0xFF00) == 0x0800;
        // Each control shows its own entry's group: several groups may be dropped together.
        last = CreateControlRecord(switchClass ? TVisuBase::KindSwitch : TVisuBase::KindParameter, x + dx, y + dy,
                                   true, QString(), 0, entry.Group.get(), entry.Parameter);
        // The offsets run 0, 15 and so on up to 150, which is 11 controls, and the twelfth starts
        // again at the top, 30 further right.
        if (dy > 135) {
            dx += 30;
            dy = 0;
        } else {
            dy += 15;
        }
    }
    // A single new control is selected as if it had been clicked, provided both its record and its
    // control can be found.
    if (count == 1 && last != 0 && viewInfo->Objects->FindByID(last))
        if (TVisuBase* made = FindControl(last))
            ControlMouseDown(made, ui::mbLeft, ui::TShiftState(), 0, 0);
}

namespace {

// Maps a list row to the entry's TypeID. A row out of range or an object that is no palette entry
// gives 0, which callers take as nothing chosen.
std::int32_t PaletteType(const rtl::TStringList& types, int row)
{
    if (row < 0 || row >= types.Count())
        return 0;
    const auto* entry = dynamic_cast<const TPaletteEntry*>(types.Objects(row));
    return entry ? entry->TypeID : 0;
}

} // namespace
