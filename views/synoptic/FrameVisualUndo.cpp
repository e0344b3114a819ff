// Removing, duplicating and restoring the picture's controls: the design surface's editing keys,
// delete, copy and paste inside the view, and the undo of the journal's newest entry.
#include "views/synoptic/FrameVisual.h"

#include "client/FormsList.h"
#include "client/ObjectsPerFormExList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskDrawGrid.h"
#include "platform/ui/KeyCodes.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuPaletteEntry.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuPropertyLines.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualControl.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QStringList>
#include <QWidget>

namespace {

// Shift in pixels, right and down, of a keyboard paste against its source, so the copy does not
// cover it exactly.
constexpr int PasteOffset = 10;

bool IsKey(std::uint16_t key, std::uint16_t letter)
{
    // The letter's code and the lower-case code the platform may send for it.
    return key == letter || key == letter + 32;
}

// The balloon holding a control as its inner control, or none.
TVisuBalloon* BalloonOf(TVisuBase* control)
{
    // The balloon is two levels up: the inner control hangs in the balloon's box, and the box in
    // the balloon.
    return control && control->Parent ? dynamic_cast<TVisuBalloon*>(control->Parent->Parent) : nullptr;
}

} // namespace

// ---- keys ----

void TFrameVisual::GeneralKeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    const bool ctrl = shift.Contains(ui::ssCtrl);
    if (key == ui::VK_ESCAPE) {
        if (!Resizers)
            return;
        // The crop is restored while the selection still stands; DetachSelection comes after it.
        if (Background && Background->IsCropping())
            RestoreStoredCrop();
        DetachSelection();
        PressedControl = nullptr;
        panProp->hide();
    } else if (key == ui::VK_DELETE) {
        mnuDeleteControlClick();
    } else if (ctrl && IsKey(key, 'C')) {
        // Remembers the control itself, not a copy of its properties. With nothing selected the
        // earlier source is kept, whereas mnuCopyClick clears it.
        if (CurrentResizer && CurrentResizer->Target)
            copySource = CurrentResizer->Target;
    } else if (ctrl && IsKey(key, 'V')) {
        if (copySource && RootControl) {
            // mnuPasteClick places the copy at the last mouse point, so the keyboard path sets
            // that point first. A source at (40, 60) gives (50, 70), to which the paste adds the
            // scroll position.
            RootControl->MouseDownPoint =
                QPoint(copySource->GetLeft() + PasteOffset, copySource->GetTop() + PasteOffset);
            mnuPasteClick();
        }
    } else if (ctrl && IsKey(key, 'Z')) {
        if (!undoList.empty())
            mnuUndoClick();
    }
}

void TFrameVisual::DetachSelection()
{
    // The predicate accepts whatever box it is asked about, so the selection is released no matter
    // which control it belongs to.
    ReleaseSelectionOf([](const TBox*) { return true; });
    if (Resizers)
        Resizers->SetVisible(false);
}

// ---- delete, copy and paste ----

void TFrameVisual::mnuDeleteControlClick()
{
    TVisuBase* target = CurrentResizer ? CurrentResizer->Target : nullptr;
    if (!target)
        return;
    // Without view info there is no record to delete, but the selection and the property panel are
    // still cleared below.
    if (viewInfo) {
        TObjectsPerFormExList& records = *viewInfo->Objects;
        // A part of a parameter list is stored in the list's own record. Deleting it is therefore
        // a property change of the list, journalled as kind 1, and the record itself stays.
        if (auto* list = dynamic_cast<TVisuParList*>(target->Parent)) {
            if (TObjectPerFormRecord* record = records.FindByID(list->ObjectID)) {
                // Must come before the part goes, since the undo puts back the property lines the
                // record has now.
                PushUndo(1, record);
                list->DeleteSelectedPart();
                list->SaveChildProperties(&record->Properties);
                records.UpdateRecord(record);
            }
        } else {
            // Climbs from the clicked control to the one that owns the record: first to its cell,
            // then from there to the balloon around it. The order matters, because BalloonOf
            // counts exactly two levels up from what it is given.
            if (auto* cell = dynamic_cast<TVisuParCell*>(target->Parent))
                target = cell;
            if (TVisuBalloon* balloon = BalloonOf(target))
                target = balloon;
            if (TObjectPerFormRecord* record = records.FindByID(target->ObjectID)) {
                // The journal takes what it needs from the record before DeleteRecord, as the
                // deletion is undone by building a new control from it.
                PushUndo(4, record);
                records.DeleteRecord(record);
            }
        }
    }
    DetachSelection();
    if (Background)
        Background->Notify(0);
    panProp->hide();
    RebuildZOrderList();
}

void TFrameVisual::mnuCopyClick()
{
    // With nothing selected this empties the copy source, so a later paste does nothing.
    copySource = CurrentResizer ? CurrentResizer->Target : nullptr;
}

void TFrameVisual::mnuPasteClick()
{
    if (!copySource || !viewInfo || !Background || !RootControl)
        return;
    // Pasting is limited to kinds the palette list offers.
    bool known = false;
    for (int i = 0; i < controlTypes.Count(); ++i)
        if (const auto* entry = dynamic_cast<const TPaletteEntry*>(controlTypes.Objects(i)))
            known |= entry->TypeID == copySource->Kind;
    // The properties are read at paste time, so changes made to the source after copying are in
    // the copy too. A source without a record cannot be pasted.
    TObjectPerFormRecord* record = viewInfo->Objects->FindByID(copySource->ObjectID);
    if (!known || !record)
        return;
    const QPoint at = RootControl->MouseDownPoint;
    // The mouse point is relative to the visible part of the picture; adding the scroll position
    // turns it into a picture position. Point 50 with the view scrolled by 200 gives 250.
    CreateControlRecord(copySource->Kind, at.x() + Background->ScrollX, at.y() + Background->ScrollY, true,
                        record->Properties.CommaText(), 0, nullptr, nullptr);
}

// ---- undo ----

void TFrameVisual::mnuUndoClick()
{
    if (undoList.empty())
        return;
    // The entry leaves the journal whether or not it can be carried out: one whose record or
    // control is gone would otherwise stand in front of every older entry for good.
    const TUndoEntry entry = undoList.back();
    undoList.pop_back();
    UndoEntry(entry);
    ShowDebugInfo();
}

// Carries out one journal entry according to its kind. False means that nothing could be undone;
// mnuUndoClick ignores the result because the entry has already left the journal.
bool TFrameVisual::UndoEntry(const TUndoEntry& entry)
{
    if (!viewInfo || !Background)
        return false;
    TObjectsPerFormExList& records = *viewInfo->Objects;
    switch (entry.Kind) {
    // Undoes the making of a control by deleting its record. Parts of a parameter list are
    // refused, as they live in the list's record.
    case 0: {
        TVisuBase* control = FindControl(entry.RecordID);
        if (!control || dynamic_cast<TVisuParList*>(control->Parent))
            return false;
        if (TObjectPerFormRecord* record = records.FindByID(entry.RecordID))
            records.DeleteRecord(record);
        DetachSelection();
        Background->Notify(0);
        panProp->hide();
        RebuildZOrderList();
        // Older entries for the same control have nothing left to act on and would each use up an
        // undo step without effect.
        std::erase_if(undoList, [&entry](const TUndoEntry& older) { return older.RecordID == entry.RecordID; });
        return true;
    }
    // Puts back earlier property lines. The record is restored and posted even if no control shows
    // it at the moment.
    case 1: {
        TObjectPerFormRecord* record = records.FindByID(entry.RecordID);
        if (!record)
            return false;
        TVisuBase* control = FindControl(entry.RecordID);
        record->Properties.SetCommaText(entry.CommaText);
        records.UpdateRecord(record);
        if (control) {
            try {
                ApplyPropertyLines(*control, entry.CommaText);
            } catch (const EPropertyValueError&) {
                // The lines were the record's own before the change; what does not read stays.
            }
            control->Invalidate();
            // A nested control is drawn within its parent, which is repainted as well; the
            // background is left out here since it follows below.
            if (auto* parent = dynamic_cast<TVisuBase*>(control->Parent); parent && parent != Background)
                parent->Invalidate();
        }
        Background->Invalidate();
        grdProperties->update();
        if (CurrentResizer)
            CurrentResizer->Invalidate();
        RebuildZOrderList();
        return true;
    }
    case 2:
        UndoFormProperties(entry);
        return true;
    // The picture comes from the frame's single BackgroundSnapshot, not from the entry. Without a
    // snapshot or a picture object nothing is changed.
    case 3: {
        TRemoteGdiImageObject* blob = Background->GetPictureObject();
        if (BackgroundSnapshot.isNull() || !blob)
            return false;
        blob->StoreImage(BackgroundSnapshot);
        Background->Invalidate();
        return true;
    }
    case 4:
        return UndoDeletion(entry);
    default:
        return false;
    }
}

void TFrameVisual::UndoFormProperties(const TUndoEntry& entry)
{
    TFormsRecord* form = FormRecord();
    if (!form)
        return;
    rtl::TStringList restored;
    restored.SetCommaText(entry.CommaText);
    // The server takes the restored lines back and loses the keys the change added.
    QStringList added;
    // Must run before the form's lines are replaced below. If the form now has A=1 and B=2 and the
    // entry holds A=0, B ends up in the list of added keys. Lines without a name are passed over.
    for (int i = 0; i < form->Properties.Count(); ++i) {
        const QString name = form->Properties.Names(i);
        if (!name.isEmpty() && restored.IndexOfName(name) < 0)
            added << name;
    }
    TVuskClient* session = Session();
    // Without a session or its tables the server calls are left out and just the local form record
    // goes back.
    if (session && session->Tables && session->Tables->Forms) {
        session->Tables->Forms->SendPropertiesChanged(form->ID, restored.Items());
        session->Tables->Forms->RemoveProperties(form->ID, added);
    }
    form->Properties.SetCommaText(entry.CommaText);
    BackgroundChanged(viewInfo->Blob.get());
}

bool TFrameVisual::UndoDeletion(const TUndoEntry& entry)
{
    TObjectsPerFormExList& records = *viewInfo->Objects;
    // Position 0, 0 is a placeholder: the entry's property lines are applied further down and
    // bring the old place with them. The control gets a new record and so a new id; 0 means it was
    // not made.
    const std::int32_t id = CreateControlRecord(entry.ObjectType, 0, 0, false, entry.CommaText, 0, nullptr, nullptr);
    if (id == 0)
        return false;
    TVisuBase* control = FindControl(id);
    TObjectPerFormRecord* record = records.FindByID(id);
    if (!control || !record) {
        // Nothing may stay of an undo that could not be carried out.
        if (record)
            records.DeleteRecord(record);
        return false;
    }
    // The stored lines replace whatever the creation wrote into the record, so record and control
    // both end with the deleted control's values.
    record->Properties.SetCommaText(entry.CommaText);
    records.UpdateRecord(record);
    try {
        ApplyPropertyLines(*control, entry.CommaText);
    } catch (const EPropertyValueError&) {
        // The lines were the deleted record's own; what does not read stays as made.
    }
    // Older entries still name the deleted id. If control 57 comes back as 91, its entries are
    // moved to 91; otherwise the next undo would look for 57 and fail.
    for (TUndoEntry& older : undoList)
        if (older.RecordID == entry.RecordID)
            older.RecordID = id;
    Background->Invalidate();
    RebuildZOrderList();
    return true;
}
