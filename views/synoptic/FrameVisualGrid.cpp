// The property grid of the selection: drawing a row's value by its kind, the text or list editor
// a value cell offers, writing a typed value to every selected control and its record, and the
// hint for long values.
#include "views/synoptic/FrameVisual.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/ObjectsPerFormExList.h"
#include "controls/VuskDrawGrid.h"
#include "gfx/ResourceImages.h"
#include "platform/ui/ComboBoxControl.h"
#include "platform/ui/GridInplaceEdit.h"
#include "platform/ui/HintManager.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuPaletteEntry.h"
#include "views/synoptic/VisuPropertyLines.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QPainter>

namespace {

// Shows the published properties of the selected controls in a two column grid and writes edits
// back. A grid row less the fixed rows is an index into PropertyList, and ResolveRow turns that
// index and a control into the object and property behind the row. Drawing and editing read from
// the primary control, while WritePropertyText goes through the targets of all selection frames
// and stores each change in the target's record. WireEditors connects the grid's events and the
// drop-down lists to these methods and has to run before any of them is called by the grid.
constexpr std::int32_t UnknownTextID = 2453;
constexpr std::int32_t InvalidValueTextID = 11013;
constexpr int NameColumn = 0;
// The length in characters from which a string value gets a hint.
constexpr int LongValue = 14;
// Width and height of one picture in the switch strip; a strip 700 wide has five side by side.
constexpr int SwitchPictureWidth = 140;
constexpr int SwitchPictureHeight = 113;
constexpr rtl::TColor ReadOnlyFill = 0xE5E5E5;
constexpr rtl::TColor ReadOnlyText = 0x3D3D3D;

// These names move or size a control, so its selection frame has to follow after a write.
bool IsGeometry(const QString& name)
{
    static const QStringList names{QStringLiteral("Left"),  QStringLiteral("Top"),   QStringLiteral("Right"),
                                   QStringLiteral("Bottom"), QStringLiteral("Width"), QStringLiteral("Height")};
    return names.contains(name);
}

// The item of a list whose number is `value`, or the unknown text.
QString ItemOrUnknown(const ui::TComboBox* list, std::int32_t value)
{
    // A number without an item, such as 4 in a list of 4, gives the unknown text.
    return value >= 0 && value < list->ShownCount() ? list->ItemText(value) : CoreText(UnknownTextID);
}

} // namespace

// ---- rows ----

TVisuPropItem* TFrameVisual::PropertyRow(int index) const
{
    // Callers pass the grid row less the fixed rows, so the heading row arrives here as -1 and
    // gets null.
    if (index < 0 || index >= PropertyList.Count())
        return nullptr;
    // The cast is unchecked: only TVisuPropItem objects may be attached to PropertyList.
    return static_cast<TVisuPropItem*>(PropertyList.Objects(index));
}

// Follows a dotted row name from the control to the inner object that holds the property. For
// "Parameter.ParID" it steps from the control into its Parameter object and looks up ParID there.
TFrameVisual::TResolvedRow TFrameVisual::ResolveRow(TVisuBase* control, int index) const
{
    const TVisuPropItem* row = PropertyRow(index);
    if (!control || !row || !row->PropInfo)
        return {};
    TVisuBase* object = control;
    const QStringList segments = PropertyList[index].split(QLatin1Char('.'));
    // The last segment is the property itself and is not walked. A segment that leads to no object
    // is passed over and the search stays where it is.
    for (int i = 0; i + 1 < segments.size(); ++i) {
        const TVisuPropInfo* holder = object->PublishedProperties().Find(segments[i]);
        if (holder && holder->Kind == tkClass && holder->GetObject)
            if (TVisuBase* inner = holder->GetObject(*object))
                object = inner;
    }
    // Info is null when this object lacks the property, which can happen when controls of
    // different classes are selected. Callers must test Info before using the object.
    return {object, object->PublishedProperties().Find(row->PropInfo->Name)};
}

TVisuBase* TFrameVisual::PrimaryControl() const
{
    // Null when nothing is selected; drawing and editing then stop early.
    return CurrentResizer ? CurrentResizer->Target : nullptr;
}

// ---- drawing ----

void TFrameVisual::grdPropertiesDrawCell(int col, int row, const rtl::TRect& rect, bool selected)
{
    const TVuskColumn* column = grdProperties->GetGridColumn(col);
    const int index = row - grdProperties->FixedRows();
    TVisuPropItem* item = PropertyRow(index);
    ui::TCanvas* canvas = grdProperties->Canvas();
    if (!column || !PrimaryControl() || row < grdProperties->FixedRows() || !item || !canvas)
        return;
    rtl::TRect textRect{rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom};
    canvas->Brush.Style = ui::bsClear;
    if (column->ColumnID == NameColumn) {
        canvas->DrawText(PropertyList[index], textRect, OneLine);
        return;
    }
    // When the selected controls disagree on a value the cell stays empty, since no single value
    // would be true for all of them.
    if (!item->SameValue || !item->PropInfo)
        return;
    canvas->Brush.Style = ui::bsSolid;
    if (item->Editable) {
        canvas->Brush.Color = rtl::clWhite;
        if (selected)
            canvas->Font.Color = rtl::clBlack;
    } else {
        canvas->Brush.Color = ReadOnlyFill;
        canvas->Font.Color = ReadOnlyText;
    }
    // The fill must come before DrawValue, which draws its text with a clear brush on top.
    canvas->FillRect(rect);
    DrawValue(*canvas, ResolveRow(PrimaryControl(), index), rect, selected);
}

// Gives the text to show, which may differ from the stored one: list names for numbers, and the
// translated yes and no for booleans. The editors start from GetPropertyText instead.
QString TFrameVisual::ValueText(const TResolvedRow& resolved) const
{
    if (!resolved.Info)
        return {};
    const TVisuPropInfo& info = *resolved.Info;
    const TVisuBase& object = *resolved.Object;
    switch (info.Kind) {
    case tkInteger: {
        const std::int32_t value = info.GetOrd ? info.GetOrd(object) : 0;
        if (info.TypeName == QLatin1String("TColor")) {
            for (int i = 0; i < cboColorProp->ShownCount(); ++i)
                if (static_cast<rtl::TColor>(cboColorProp->ItemData(i)) == static_cast<rtl::TColor>(value))
                    return cboColorProp->ItemText(i);
            // A colour outside the list has no name, so the cell shows just its swatch.
            return {};
        }
        if (info.TypeName == QLatin1String("SwitchType"))
            return value >= 0 && value < cboSwitchType->ShownCount() ? cboSwitchType->ItemText(value) : QString();
        if (info.TypeName == QLatin1String("FontStyle"))
            return ItemOrUnknown(cboFontStyle, value);
        return QString::number(value);
    }
    case tkChar: {
        // The mask keeps the type between 0 and 255 even if the character was read as signed: -56
        // becomes 200, which can be matched with a TypeID.
        const std::int32_t type = (info.GetOrd ? info.GetOrd(object) : 0) & 0xFF;
        for (int i = 0; i < controlTypes.Count(); ++i)
            if (const auto* entry = dynamic_cast<const TPaletteEntry*>(controlTypes.Objects(i));
                entry && entry->TypeID == type)
                return controlTypes[i];
        return CoreText(UnknownTextID);
    }
    case tkEnumeration: {
        // Booleans arrive as "true" or "false" and are translated; other enumerations show their
        // own value names.
        const QString name = GetPropertyText(object, info);
        if (info.TypeName == QLatin1String("bool") || info.TypeName == QLatin1String("Boolean")) {
            if (name == QLatin1String("true"))
                return CoreText(YesTextID);
            if (name == QLatin1String("false"))
                return CoreText(NoTextID);
        }
        return name;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        return GetPropertyText(object, info);
    default:
        // The kind's number is shown, so an unsupported property can be recognised in the grid.
        return QStringLiteral("Unknown TypeInfo->Type=%1").arg(static_cast<int>(info.Kind));
    }
}

void TFrameVisual::DrawValue(ui::TCanvas& canvas, const TResolvedRow& resolved, const rtl::TRect& rect,
                             bool selected)
{
    if (!resolved.Info)
        return;
    const TVisuPropInfo& info = *resolved.Info;
    rtl::TRect textRect{rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom};
    unsigned flags = OneLine;
    if (info.Kind == tkInteger && info.TypeName == QLatin1String("TColor")) {
        DrawSwatch(canvas, rect, static_cast<rtl::TColor>(info.GetOrd ? info.GetOrd(*resolved.Object) : 0), selected);
        // The swatch ends 14 from the left, so the text starts behind it at 18.
        textRect.Left = rect.Left + 18;
    } else if (info.Kind == tkInteger && info.TypeName == QLatin1String("SwitchType")) {
        DrawSwitchPicture(canvas, info.GetOrd ? info.GetOrd(*resolved.Object) : 0,
                          rtl::TRect{rect.Left, rect.Top, rect.Left + rect.Height(), rect.Bottom});
        // The picture is a square as high as the row: at a row height of 18 it ends at 18 and the
        // text starts at 25.
        textRect.Left = rect.Left + 25;
    } else if (info.Kind != tkInteger && info.Kind != tkChar && info.Kind != tkEnumeration && !info.IsString()) {
        // Kinds that are neither integer, character, enumeration nor string are set to the right.
        flags |= ui::DT_RIGHT;
    }
    // A clear brush keeps the text from painting over the cell's fill.
    canvas.Brush.Style = ui::bsClear;
    canvas.DrawText(ValueText(resolved), textRect, flags);
}

void TFrameVisual::DrawSwatch(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TColor colour, bool selected)
{
    // A white swatch keeps a black outline; a selected one stands out in white.
    canvas.Brush = {colour, ui::bsSolid};
    // White is tested first, so a white swatch keeps its black outline even when selected.
    canvas.Pen.Color = colour == 0xFFFFFF ? rtl::clBlack : selected ? rtl::clWhite : colour;
    canvas.Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + 14, rect.Top + 14);
}

void TFrameVisual::DrawSwitchPicture(ui::TCanvas& canvas, std::int32_t type, const rtl::TRect& square)
{
    const QImage* strip = GetResourceImage(QStringLiteral("VIS_SWITCHSTATES"), 700, 904);
    if (!strip || strip->isNull())
        return;
    // The type picks the column in the top row of the strip: type 2 reads the pixels from 280 up
    // to 420.
    const QRect source(type * SwitchPictureWidth, 0, SwitchPictureWidth, SwitchPictureHeight);
    canvas.Painter().drawImage(QRect(square.Left, square.Top, square.Width(), square.Height()), *strip, source);
}

// ---- editing ----

void TFrameVisual::grdPropertiesGetEditText(QWidget*, int, int row, QString& value)
{
    const int index = row - grdProperties->FixedRows();
    TVisuPropItem* item = PropertyRow(index);
    if (row < grdProperties->FixedRows() || !item)
        return;
    // A read-only row must not open an editor, so the grid goes back to browsing.
    if (!item->Editable || !item->PropInfo) {
        grdProperties->CheckBrowseMode();
        return;
    }
    TVisuBase* primary = PrimaryControl();
    if (!primary)
        return;
    const TResolvedRow resolved = ResolveRow(primary, index);
    if (!resolved.Info)
        return;
    const TVisuPropInfo& info = *resolved.Info;
    // Column 1 holds the values, and a list opens by that cell even if the call came for another
    // column.
    const rtl::TRect cell = grdProperties->CellRect(1, row);
    const auto openList = [this, &cell](void (TFrameVisual::*opener)(const QString&, const rtl::TRect&),
                                        const QString& text) {
        (this->*opener)(text, cell);
        // The drop-down takes over the input, so the grid's own text editor is closed once the
        // list is open.
        grdProperties->SetEditorMode(false);
    };
    switch (info.Kind) {
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        // When the selected controls hold different strings nothing is filled in and no list
        // opens. The kinds below do open their lists in that case.
        if (!item->SameValue)
            return;
        value = GetPropertyText(*resolved.Object, info);
        if (info.Name == QLatin1String("Align") || info.Name == QLatin1String("AlignV")) {
            const bool horizontal = info.Name == QLatin1String("Align");
            // One list serves both directions, so it is refilled each time with left, centre,
            // right or with top, centre, bottom. ShowAlignEditor relies on this order for its
            // indexes 0, 1 and 2.
            cboAlign->ClearItems();
            for (std::int32_t id : {horizontal ? AlignLeftTextID : AlignTopTextID, AlignCenterTextID,
                                    horizontal ? AlignRightTextID : AlignBottomTextID})
                cboAlign->AddItem(CoreText(id), id);
            openList(&TFrameVisual::ShowAlignEditor, value);
        } else if (info.Name == QLatin1String("FontName")) {
            openList(&TFrameVisual::ShowFontEditor, value);
        }
        return;
    case tkInteger:
        // A list opens at the primary control's value even when the others differ; a plain number
        // starts empty instead.
        value = GetPropertyText(*resolved.Object, info);
        if (info.TypeName == QLatin1String("TColor"))
            openList(&TFrameVisual::ShowColorEditor, value);
        else if (info.TypeName == QLatin1String("SwitchType"))
            openList(&TFrameVisual::ShowSwitchTypeEditor, value);
        else if (info.TypeName == QLatin1String("FontStyle"))
            openList(&TFrameVisual::ShowFontStyleEditor, value);
        else if (!item->SameValue)
            value.clear();
        return;
    case tkChar:
        value = GetPropertyText(*resolved.Object, info);
        if (info.Name == QLatin1String("ChildType"))
            openList(&TFrameVisual::ShowChildTypeEditor, value);
        else if (!item->SameValue)
            value.clear();
        return;
    case tkEnumeration:
        value = GetPropertyText(*resolved.Object, info);
        if (info.TypeName == QLatin1String("bool") || info.TypeName == QLatin1String("Boolean"))
            openList(&TFrameVisual::ShowFalseTrueEditor, value);
        else if (!item->SameValue)
            value.clear();
        return;
    default:
        // Other kinds cannot be edited as text, so the editor is closed again.
        grdProperties->SetEditorMode(false);
        return;
    }
}

void TFrameVisual::grdPropertiesSetEditText(QWidget*, int, int row, const QString& value)
{
    // Calls that come while the grid is still in editor mode are ignored, and so is text that was
    // not modified. Without this, half typed values would be written to the controls and fill the
    // journal.
    if (row < grdProperties->FixedRows() || grdProperties->EditorMode() ||
        !PropertyRow(row - grdProperties->FixedRows()) || !grdProperties->InplaceEditor() ||
        !grdProperties->InplaceEditor()->Modified())
        return;
    WritePropertyText(row - grdProperties->FixedRows(), value);
}

// Writes one row's text to each selected control. The order per control matters: remember the
// text, set the property, refresh the control and its frame, then store the line in the record.
void TFrameVisual::WritePropertyText(int index, const QString& text)
{
    TVisuPropItem* item = PropertyRow(index);
    if (!item || !Resizers)
        return;
    for (TVisuResizer* frame : Resizers->Frames()) {
        TVisuBase* target = frame->Target;
        if (!target)
            continue;
        // The row is resolved again for each target, because the same name leads to a different
        // object in each control. A control without the property is skipped.
        const TResolvedRow resolved = ResolveRow(target, index);
        if (!resolved.Info)
            continue;
        const TVisuPropInfo& info = *resolved.Info;
        // CreateControlRecord reads these values to give a new control the looks last chosen here.
        LastUsedPropertyValues().SetValue(info.Name, text);
        // A control that did not take the value is left out of the journal and its record stays
        // unchanged, and the loop goes on with the next one.
        if (!WriteTypedValue(*resolved.Object, info, text, index))
            continue;
        if (IsGeometry(info.Name)) {
            // The bounds are read after the write, so they already contain the new value when they
            // are applied and the frame is told to follow.
            std::int32_t left = resolved.Object->GetLeft();
            std::int32_t top = resolved.Object->GetTop();
            std::int32_t width = resolved.Object->GetWidth();
            std::int32_t height = resolved.Object->GetHeight();
            resolved.Object->SetBounds(left, top, width, height);
            frame->Notify(0);
        }
        resolved.Object->Notify(0);
        // The control has changed by now but its record has not, so the undo entry made inside
        // still gets the old values.
        StoreEditedLine(target, index, info.Name, text);
    }
    // The row draws its value again instead of staying blank.
    item->SameValue = true;
}

bool TFrameVisual::WriteTypedValue(TVisuBase& object, const TVisuPropInfo& info, const QString& text, int index)
{
    // Characters, classes and other kinds are refused here, so a row of such a kind cannot be
    // changed by typed text.
    const bool known = info.Kind == tkInteger || info.Kind == tkEnumeration || info.IsString();
    if (!known)
        return false;
    // Text that does not fit the property raises an exception, which becomes a message to the user
    // and a false result instead of leaving the grid's event.
    try {
        SetPropertyFromText(object, info.Name, text);
    } catch (const std::exception&) {
        ShowMessageText(CoreText(InvalidValueTextID));
        return false;
    }
    if (info.Kind == tkInteger) {
        if (info.Name == QLatin1String("ParID") || info.Name == QLatin1String("ScadaGroupID"))
            grdProperties->InvalidateRow(index + grdProperties->FixedRows() + 1);
        grdProperties->InvalidateGrid();
    } else if ((info.Kind == tkWString || info.Kind == tkUString) && info.Name == QLatin1String("Caption")) {
        // The drawing order list quotes the captions of labels, so it is rebuilt to show the new
        // one.
        RebuildZOrderList();
    }
    return true;
}

void TFrameVisual::StoreEditedLine(TVisuBase* target, int index, const QString& name, const QString& text)
{
    // A control without a record keeps the new value on screen, but nothing is stored or
    // journaled.
    TObjectPerFormRecord* record = viewInfo ? viewInfo->Objects->FindByID(target->ObjectID) : nullptr;
    if (!record)
        return;
    PushUndo(1, record);
    const QString& shown = PropertyList[index];
    const qsizetype dot = shown.indexOf(QLatin1Char('.'));
    // The prefix up to the dot is kept, so "Parameter.ParID" is stored under that full key and
    // "Caption" simply as "Caption".
    const QString key = dot >= 0 ? shown.left(dot + 1) + name : name;
    // An empty value would take the line out: a caption cleared on purpose keeps one blank.
    record->Properties.SetValue(key, text.isEmpty() && key == QLatin1String("Caption") ? QStringLiteral(" ") : text);
    viewInfo->Objects->UpdateRecord(record);
}

// ---- the list editors' openers ----

void TFrameVisual::PlaceListEditor(ui::TComboBox* list, const rtl::TRect& cell, bool dropFirst)
{
    // The cell's position counts from the grid's viewport, while the list is placed within
    // panPropDetails, so the point has to be converted first.
    const QPoint origin = grdProperties->viewport()->mapTo(panPropDetails, QPoint(cell.Left, cell.Top));
    // The list goes just under the cell: with the cell's top at 36 and a height of 18 it starts at
    // 56.
    list->setGeometry(origin.x() + 1, origin.y() + cell.Height() + 2, cell.Width(), list->height());
    // Only the colour list asks to be dropped before it is shown; the others are shown and raised
    // first.
    if (dropFirst)
        list->SetDroppedDown(true);
    list->show();
    list->raise();
    if (!dropFirst)
        list->SetDroppedDown(true);
}

void TFrameVisual::ShowAlignEditor(const QString& value, const rtl::TRect& cell)
{
    int chosen = -1;
    // The property holds the translated word itself, so it is compared with the texts in the
    // current language. A word from neither direction leaves nothing chosen.
    const auto is = [&value](std::int32_t id) { return value.compare(CoreText(id), Qt::CaseInsensitive) == 0; };
    if (is(AlignLeftTextID) || is(AlignTopTextID))
        chosen = 0;
    else if (is(AlignCenterTextID))
        chosen = 1;
    else if (is(AlignRightTextID) || is(AlignBottomTextID))
        chosen = 2;
    cboAlign->SetItemIndex(chosen);
    PlaceListEditor(cboAlign, cell, false);
    cboAlign->setFocus();
}

void TFrameVisual::ShowColorEditor(const QString& value, const rtl::TRect& cell)
{
    bool number = false;
    // The colour is read as a decimal number. The wide type also takes numbers above 2147483647,
    // and text that is no number skips the search and leaves nothing chosen.
    const auto colour = static_cast<rtl::TColor>(value.toLongLong(&number, 10));
    int chosen = -1;
    for (int i = 0; number && i < cboColorProp->ShownCount() && chosen < 0; ++i)
        if (static_cast<rtl::TColor>(cboColorProp->ItemData(i)) == colour)
            chosen = i;
    cboColorProp->SetItemIndex(chosen);
    PlaceListEditor(cboColorProp, cell, true);
}

void TFrameVisual::ShowFalseTrueEditor(const QString& value, const rtl::TRect& cell)
{
    // The list must hold the true item first and the false item second, since the indexes are
    // fixed here.
    cboFalseTrue->SetItemIndex(value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0    ? 0
                               : value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ? 1
                                                                                                  : -1);
    PlaceListEditor(cboFalseTrue, cell, false);
    cboFalseTrue->setFocus();
}

void TFrameVisual::ShowFontEditor(const QString& value, const rtl::TRect& cell)
{
    int chosen = -1;
    // Ends at the first match regardless of case; a font that is not in the list leaves nothing
    // chosen.
    for (int i = 0; i < cboFonts->ShownCount() && chosen < 0; ++i)
        if (cboFonts->ItemText(i).compare(value, Qt::CaseInsensitive) == 0)
            chosen = i;
    cboFonts->SetItemIndex(chosen);
    PlaceListEditor(cboFonts, cell, false);
    cboFonts->setFocus();
}

// Serves lists where the stored number is the item's index. With four items "2" chooses the third,
// while "9" or text that is no number chooses none.
void TFrameVisual::ShowNumberedEditor(ui::TComboBox* list, const QString& value, const rtl::TRect& cell)
{
    bool number = false;
    const int chosen = value.trimmed().toInt(&number, 10);
    list->SetItemIndex(number && chosen < list->ShownCount() ? chosen : -1);
    PlaceListEditor(list, cell, false);
    list->setFocus();
}

void TFrameVisual::ShowFontStyleEditor(const QString& value, const rtl::TRect& cell)
{
    ShowNumberedEditor(cboFontStyle, value, cell);
}

void TFrameVisual::ShowSwitchTypeEditor(const QString& value, const rtl::TRect& cell)
{
    ShowNumberedEditor(cboSwitchType, value, cell);
}

void TFrameVisual::ShowChildTypeEditor(const QString&, const rtl::TRect& cell)
{
    // The list is rebuilt on each opening because it depends on the primary control. For anything
    // but a balloon it stays empty.
    cboChildType->ClearItems();
    TVisuBase* primary = PrimaryControl();
    if (auto* balloon = dynamic_cast<TVisuBalloon*>(primary); balloon && primary->Kind == TVisuBase::KindBalloon) {
        int chosen = -1;
        // Entries are added from the palette's end, so an item's index is not the palette's index.
        for (int i = controlTypes.Count() - 1; i >= 0; --i) {
            const auto* entry = dynamic_cast<const TPaletteEntry*>(controlTypes.Objects(i));
            if (!entry || !TVisuBalloon::IsChildKindAllowed(static_cast<std::uint8_t>(entry->TypeID)))
                continue;
            cboChildType->AddItem(controlTypes[i], entry->TypeID);
            // The chosen index is the place of the item just added. With four palette entries and
            // entry 2 not allowed, the items are 3, 1, 0, and entry 0 is item 2.
            if (balloon->GetChildType() == entry->TypeID)
                chosen = cboChildType->ShownCount() - 1;
        }
        cboChildType->SetItemIndex(chosen);
    }
    PlaceListEditor(cboChildType, cell, false);
    cboChildType->setFocus();
}

// ---- the grid's other events ----

void TFrameVisual::grdPropertiesMouseMove(QWidget*, ui::TShiftState, int x, int y)
{
    const ui::TGridCoord cell = grdProperties->MouseCoord(x, y);
    const TVuskColumn* column = grdProperties->GetGridColumn(cell.X);
    const TVisuPropItem* item = PropertyRow(cell.Y - grdProperties->FixedRows());
    TVisuBase* primary = PrimaryControl();
    if (!column || column->ColumnID == NameColumn || cell.Y < grdProperties->FixedRows() || !item ||
        !item->PropInfo || !primary)
        return;
    // The hint reads the primary control itself, not a cell's sub-object.
    const TVisuPropInfo* info = primary->PublishedProperties().Find(item->PropInfo->Name);
    // Only strings get a hint; other kinds give an empty text, which the length test below turns
    // away.
    const QString text = info && info->IsString() ? GetPropertyText(*primary, *info) : QString();
    if (text.size() < LongValue)
        return;
    // The first move over a long value only sets the hint text. A later move finds it already set
    // and shows it at the pointer.
    const bool shownBefore = grdProperties->Hint().compare(text, Qt::CaseInsensitive) == 0;
    grdProperties->SetHintText(text);
    if (shownBefore)
        ui::HintManager::ActivateHint(grdProperties, grdProperties->viewport()->mapToGlobal(QPoint(x, y)), text);
}

void TFrameVisual::grdPropertiesSelectCell(QWidget*, int, int row, bool& canSelect)
{
    // An open list belongs to the row being left and would otherwise stay beside the wrong one.
    HideListEditors();
    // Read-only rows cannot be selected. For the heading and rows without an item the grid's own
    // answer stands.
    if (const TVisuPropItem* item = PropertyRow(row - grdProperties->FixedRows());
        item && row >= grdProperties->FixedRows())
        canSelect = item->Editable;
}

void TFrameVisual::grdPropertiesEdit(QWidget*, void*)
{
    TVisuBase* primary = PrimaryControl();
    if (primary && viewInfo && viewInfo->Objects->FindByID(primary->ObjectID) && !undoList.empty())
        ShowDebugInfo();
}

void TFrameVisual::grdPropertiesEditInsert(QWidget*, bool, bool& canInsert)
{
    // The rows come from PropertyList, so the user may not add any.
    canInsert = false;
}

// ---- binding ----

namespace {

// Fits the grid's draw event to grdPropertiesDrawCell: it drops the sender and reduces the cell
// state to whether the cell is selected.
void DrawPropertyCell(TFrameVisual* frame, QWidget*, int col, int row, rtl::TRect& rect, TVuskGridDrawState state)
{
    frame->grdPropertiesDrawCell(col, row, rect, state.Contains(vgdSelected));
}

} // namespace

void TFrameVisual::WireEditors()
{
    // The columns are replaced between the begin and end calls, so the grid takes them over as one
    // change.
    grdProperties->BeginColumnsUpdate();
    grdProperties->Columns().Clear();
    // Headed "Property" and "Value": the translation of the frame captions them by their text ids.
    struct TColumnSpec {
        int id;
        int width;
        int textID;
    };
    // The ids matter beyond this loop: drawing and hints tell the name column from the value
    // column by ColumnID.
    for (const TColumnSpec spec : {TColumnSpec{NameColumn, 94, 11014}, TColumnSpec{1, 88, 11015}}) {
        TVuskColumn* column = grdProperties->Columns().Add();
        column->ColumnID = spec.id;
        column->TextID = spec.textID;
        column->SetWidth(spec.width);
        // Sorting must stay off, because a row is matched to its property by position alone.
        column->AllowSorting = false;
        column->SetAutoStretch(spec.id != NameColumn);
    }
    grdProperties->EndColumnsUpdate();
    grdProperties->Loaded();
    grdProperties->SetFixedCols(0);
    // The single fixed row is the heading, and it is what FixedRows() subtracts in the other
    // methods.
    grdProperties->SetFixedRows(1);
    grdProperties->SetDefaultRowHeight(18);
    grdProperties->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdProperties->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt reports mouse moves without a pressed button only when tracking is on, and the hints
    // depend on them.
    grdProperties->setMouseTracking(true);
    ui::TGridOptions options;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goRangeSelect,
                        ui::goEditing})
        options.Include(option);
    grdProperties->SetOptions(options);
    grdProperties->OnDrawCell = TVuskDrawGrid::TVuskDrawCellEvent(this, &DrawPropertyCell);
    grdProperties->OnGetEditText = ui::TGetEditEvent(this, &TFrameVisual::grdPropertiesGetEditText);
    grdProperties->OnSetEditText = ui::TSetEditEvent(this, &TFrameVisual::grdPropertiesSetEditText);
    grdProperties->OnMouseMove = ui::TMouseMoveEvent(this, &TFrameVisual::grdPropertiesMouseMove);
    grdProperties->OnSelectCell = ui::TSelectCellEvent(this, &TFrameVisual::grdPropertiesSelectCell);
    grdProperties->OnEdit = TVuskDrawGrid::TEditEvent2(this, &TFrameVisual::grdPropertiesEdit);
    grdProperties->OnEditInsert = TVuskDrawGrid::TEditInsertEvent2(this, &TFrameVisual::grdPropertiesEditInsert);
    grdProperties->OnKeyPress = ui::TKeyPressEvent(this, &TFrameVisual::grdPropertiesKeyPress);

    const std::pair<ui::TComboBox*, void (TFrameVisual::*)()> picks[] = {
        {cboAlign, &TFrameVisual::cboAlignClick},         {cboColorProp, &TFrameVisual::cboColorPropClick},
        {cboFalseTrue, &TFrameVisual::cboFalseTrueClick}, {cboFonts, &TFrameVisual::cboFontsClick},
        {cboFontStyle, &TFrameVisual::cboFontStyleClick}, {cboSwitchType, &TFrameVisual::cboSwitchTypeClick},
        {cboChildType, &TFrameVisual::cboChildTypeClick}};
    for (auto [list, handler] : picks) {
        // The activated signal comes only from a choice by the user, so setting the index while a
        // list opens writes nothing. The handler is captured by an initializer because it is a
        // structured binding.
        QObject::connect(list, &QComboBox::activated, this, [this, handler = handler] { (this->*handler)(); });
        // The frame sees the list's events before the list does.
        list->installEventFilter(this);
    }
    for (ui::TComboBox* list : {cboColorProp, cboSwitchType})
        list->SetItemHeight(14);
    // These two lists draw their own items, with a handler in the frame for each.
    cboColorProp->OnDrawItem = ui::TDrawItemEvent(this, &TFrameVisual::cboColorPropDrawItem);
    cboSwitchType->OnDrawItem = ui::TDrawItemEvent(this, &TFrameVisual::cboSwitchTypeDrawItem);
}
