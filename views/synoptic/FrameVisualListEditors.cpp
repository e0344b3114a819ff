// The lists that lie over a value cell of the property grid: what a pick writes to the selected
// controls and their records, Esc, and the drawn colour and switch-type items.
#include "views/synoptic/FrameVisual.h"

#include "app/core/VuskCore.h"
#include "client/ObjectsPerFormExList.h"
#include "controls/VuskDrawGrid.h"
#include "platform/ui/ComboBoxControl.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuBase.h"
#include "views/synoptic/VisuControlDragObject.h"
#include "views/synoptic/VisuPropertyLines.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QMetaObject>

// Each pick handler turns the chosen item of its list into the text form of a property value and
// hands it to WriteChosenValue, which puts it on the selected controls and then in their records.
// The child-type list is the exception: its pick adds a new control instead of writing a value.
// This set of lists is what HideListEditors closes and what the frame's event filter checks on
// Esc, so a list left out of it would answer to neither. The two draw handlers paint one item at a
// time, with its colour or switch picture to the left of the text.
std::vector<ui::TComboBox*> TFrameVisual::ListEditors() const
{
    return {cboAlign, cboColorProp, cboFalseTrue, cboFonts, cboSwitchType, cboFontStyle, cboChildType};
}

void TFrameVisual::HideListEditors()
{
    for (ui::TComboBox* list : ListEditors())
        list->hide();
}

void TFrameVisual::WriteChosenValue(const QString& valueText)
{
    // The grid's row number counts the fixed rows, the property rows do not: with one fixed row,
    // grid row 3 is property row 2.
    TVisuPropItem* item = PropertyRow(grdProperties->Row() - grdProperties->FixedRows());
    if (!item || !item->PropInfo || !Resizers)
        return;
    // The row's own property on each control: a dotted row path is the grid's, not the lists'.
    const QString name = item->PropInfo->Name;
    for (TVisuResizer* frame : Resizers->Frames()) {
        TVisuBase* target = frame->Target;
        if (!target)
            continue;
        LastUsedPropertyValues().SetValue(name, valueText);
        try {
            SetPropertyFromText(*target, name, valueText);
        } catch (const std::exception&) {
            // A value the control refuses stays off it; the record still takes the choice.
        }
        target->Notify(0);
        TObjectPerFormRecord* record = viewInfo ? viewInfo->Objects->FindByID(target->ObjectID) : nullptr;
        if (!record)
            continue;
        // The undo entry is pushed while the record still holds its old value, so this has to come
        // before SetValue.
        PushUndo(1, record);
        record->Properties.SetValue(name, valueText);
        viewInfo->Objects->UpdateRecord(record);
    }
    // Every selected control was given the same text, so the row no longer stands for differing
    // values.
    item->SameValue = true;
}

void TFrameVisual::cboAlignClick()
{
    // The item's data is the number of a core text; the value written is that text, not the
    // number.
    if (const int chosen = cboAlign->GetItemIndex(); chosen >= 0)
        WriteChosenValue(CoreText(cboAlign->ItemData(chosen)));
    cboAlign->hide();
}

void TFrameVisual::cboColorPropClick()
{
    // The colour is written as a signed 32-bit decimal, so item data 0xFF000005 becomes
    // "-16777211".
    if (const int chosen = cboColorProp->GetItemIndex(); chosen >= 0)
        WriteChosenValue(QString::number(static_cast<std::int32_t>(cboColorProp->ItemData(chosen))));
    cboColorProp->hide();
}

void TFrameVisual::cboFalseTrueClick()
{
    WriteChosenValue(cboFalseTrue->GetItemIndex() == 1 ? QStringLiteral("false") : QStringLiteral("true"));
}

void TFrameVisual::cboFontsClick()
{
    if (const int chosen = cboFonts->GetItemIndex(); chosen >= 0)
        WriteChosenValue(cboFonts->ItemText(chosen));
    cboFonts->hide();
}

void TFrameVisual::cboFontStyleClick()
{
    if (const int chosen = cboFontStyle->GetItemIndex(); chosen >= 0)
        WriteChosenValue(QString::number(chosen));
}

void TFrameVisual::cboSwitchTypeClick()
{
    // The index itself is the stored code, and cboSwitchTypeDrawItem picks the picture by the same
    // index, so reordering the items changes what a stored value means.
    if (const int chosen = cboSwitchType->GetItemIndex(); chosen >= 0)
        WriteChosenValue(QString::number(chosen));
    cboSwitchType->hide();
}

void TFrameVisual::cboChildTypeClick()
{
    const int chosen = cboChildType->GetItemIndex();
    if (PropertyRow(grdProperties->Row() - grdProperties->FixedRows()) && chosen >= 0) {
        // The drag object lives on the stack for this block alone; it carries the picked type
        // through the same path as a control dropped at 0,0 of the primary control.
        TVisuControlDragObject drag(this);
        drag.ControlType = cboChildType->ItemData(chosen);
        AddControlFromDrag(PrimaryControl(), &drag, 0, 0);
    }
    cboChildType->hide();
}

void TFrameVisual::grdPropertiesKeyPress(QWidget*, QChar& key)
{
    if (key.unicode() == 27)
        HideListEditors();
}

// The closing hide is queued because it would otherwise change the widget in the middle of its own
// painting. The list is the context of the queued call, so Qt drops the call if the list is
// destroyed first.
void TFrameVisual::cboColorPropDrawItem(QWidget*, int index, const rtl::TRect& rect, unsigned state)
{
    ui::TCanvas* canvas = cboColorProp->Canvas();
    if (!canvas || index < 0 || index >= cboColorProp->ShownCount())
        return;
    const auto colour = static_cast<rtl::TColor>(cboColorProp->ItemData(index));
    const bool selected = (state & ui::odSelected) != 0;
    canvas->Pen.Color = rtl::clBlack;
    if (selected) {
        canvas->Brush.Color = rtl::clHighlight;
        canvas->Font.Color = rtl::clWhite;
    }
    canvas->Brush.Style = ui::bsSolid;
    canvas->FillRect(rect);
    rtl::TRect textRect{rect.Left + 18, rect.Top, rect.Right, rect.Bottom};
    // The brush goes clear after the fill, so the text is drawn without painting over the row's
    // background.
    canvas->Brush.Style = ui::bsClear;
    canvas->DrawText(cboColorProp->ItemText(index), textRect, OneLine);
    DrawSwatch(*canvas, rect, colour, selected);
    // Only the open list shows the colours: the closed face goes once drawn.
    if (!cboColorProp->DroppedDown())
        QMetaObject::invokeMethod(cboColorProp, [list = cboColorProp] { list->hide(); }, Qt::QueuedConnection);
}

void TFrameVisual::cboSwitchTypeDrawItem(QWidget*, int index, const rtl::TRect& rect, unsigned)
{
    ui::TCanvas* canvas = cboSwitchType->Canvas();
    if (!canvas || index < 0 || index >= cboSwitchType->ShownCount())
        return;
    canvas->Brush.Style = ui::bsSolid;
    canvas->FillRect(rect);
    canvas->Brush.Style = ui::bsClear;
    canvas->TextOut(rect.Left + 18, rect.Top + 1, cboSwitchType->ItemText(index));
    // The picture gets a square as wide as the row is high: in a row of 16 pixels it ends at 16,
    // two short of the text at 18.
    DrawSwitchPicture(*canvas, index, rtl::TRect{rect.Left, rect.Top, rect.Left + rect.Height(), rect.Bottom});
}
