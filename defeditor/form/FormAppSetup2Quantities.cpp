// The quantities grid's cells: texts, edit rules, the unit lists offered, hidden quantities in
// gray, the Visible check box switched by mouse or space bar, and the caution glyph of a visible
// quantity whose system unit is gone.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/CoreImages.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/QuantsInfoList.h"
#include "localdb/DefQuantity.h"
#include "localdb/SysDB.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Canvas.h"

#include <optional>

namespace {

// Answers the quantities grid's events, turning the untyped row pointer into a TFlaggedRow and
// leaving texts, edit rules and pick entries to FQuantsInfoList, addressed by column ID. A unit's
// value travels inside the pick list's object pointer: it is put there when the editor asks for
// its text and read back when the text is stored. The Visible flag takes another path: mouse and
// space bar both end in ToggleQuantityVisible, which changes the quantity directly and marks the
// grid's current row modified.
constexpr int QuantityIDColumn = 1;
constexpr int VisibleColumn = 3;
constexpr int UnitColumn = 6;
constexpr int ViewUnitColumn = 11;

// The cast is unchecked, and a null pointer stays null, so callers that dereference the result
// test the pointer first.
TFlaggedRow* QuantityRowOf(void* ptr)
{
    return static_cast<TFlaggedRow*>(ptr);
}

// Either flag is enough: 0 and 1 mark the row just as 1 and 0 do.
bool IsMarked(const TFlaggedRow& row)
{
    return row.ShownFlags[0] != 0 || row.ShownFlags[1] != 0;
}

// The result is a number in pointer form, not the address of an object, and must never be
// dereferenced or deleted.
rtl::TObject* ValueObject(std::int64_t value)
{
    return reinterpret_cast<rtl::TObject*>(static_cast<std::intptr_t>(value));
}

} // namespace

void TfrmAppSetup::grdQuantitiesGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    if (column && ptr)
        FQuantsInfoList->GetCellText(column->ColumnID, *QuantityRowOf(ptr), value, false);
}

void TfrmAppSetup::grdQuantitiesCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    // The handler only ever withdraws permission; when no condition applies, allow keeps the value
    // it came with. The null tests stand first because the later operands dereference.
    if (!SysDB || SysDB->ReadOnly || !column || !FQuantsInfoList->CanEditCell(QuantityRowOf(ptr), column->ColumnID))
        allow = false;
}

void TfrmAppSetup::grdQuantitiesGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    if (!column || !ptr)
        return;
    const int id = column->ColumnID;
    if (id == VisibleColumn) {
        // The flag is switched by mouse and space bar only.
        grdQuantities->SetEditorMode(false);
        return;
    }
    const TFlaggedRow& row = *QuantityRowOf(ptr);
    TVuskGridInplaceEdit* editor = grdQuantities->GetInplaceEditor();
    // The entries depend on the row as well as the column, so the list is rebuilt each time the
    // editor asks for its text.
    if ((id == UnitColumn || id == ViewUnitColumn) && editor && editor->PickList) {
        rtl::TStringList& items = editor->PickList->Items();
        items.BeginUpdate();
        items.Clear();
        for (const TPickItem& item : FQuantsInfoList->PickItems(id, row))
            items.AddObject(item.Text, ValueObject(item.Value));
        items.EndUpdate();
    }
    // The last argument is true here and false in grdQuantitiesGetBoundText, which separates the
    // text for editing from the text for display.
    FQuantsInfoList->GetCellText(id, row, value, true);
}

void TfrmAppSetup::grdQuantitiesSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    if (!column || !ptr)
        return;
    const int id = column->ColumnID;
    // Stays empty unless a unit column's editor holds a picked object; the model then has only the
    // text to go by. A value of 0 becomes a null pointer and therefore also arrives as no pick.
    std::optional<std::int64_t> picked;
    if (id == UnitColumn || id == ViewUnitColumn)
        if (const TVuskGridInplaceEdit* editor = grdQuantities->GetInplaceEditor(); editor && editor->PickedObject)
            picked = reinterpret_cast<std::intptr_t>(editor->PickedObject);
    FQuantsInfoList->SetCellText(id, QuantityRowOf(ptr), value, picked);
}

void TfrmAppSetup::grdQuantitiesBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                              rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    if (!ptr || !column)
        return;
    const TFlaggedRow& row = *QuantityRowOf(ptr);
    const TDefQuantity& quantity = TQuantsInfoList::QuantityOf(row);
    // Set before the column is looked at, so the gray applies to every cell of a hidden quantity's
    // row.
    if (!quantity.Visible)
        canvas.Font.Color = rtl::clGray;
    if (column->ColumnID == VisibleColumn) {
        // The box counts as hot only when the grid's hot rectangle equals it exactly, so both have
        // to be computed the same way.
        const rtl::TRect box = GetCenteredCheckRect(rect);
        DrawThemedCheckBox(canvas.Painter(), QRect(box.Left, box.Top, box.Width(), box.Height()), quantity.Visible,
                           grdQuantities->HotRect() == box);
    } else if (column->ColumnID == QuantityIDColumn && IsMarked(row)) {
        DrawCellGlyph(canvas, rect, FullOpacity);
    }
}

void TfrmAppSetup::grdQuantitiesKeyPress(QWidget*, QChar& key)
{
    const TVuskColumn* column = grdQuantities->GetGridColumn(grdQuantities->Col());
    void* ptr = grdQuantities->GetRowObject(grdQuantities->Row());
    if (key != QLatin1Char(' ') || !column || column->ColumnID != VisibleColumn || !ptr)
        return;
    ToggleQuantityVisible(ptr);
    // The key is passed by reference: whatever reads it after this handler finds a carriage return
    // instead of the space.
    key = QLatin1Char('\r');
}

void TfrmAppSetup::grdQuantitiesMouseDown(QWidget*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    int col = -1;
    int row = -1;
    grdQuantities->MouseToCell(x, y, col, row);
    const TVuskColumn* column = col >= 0 ? grdQuantities->GetGridColumn(col) : nullptr;
    // Row 0 and the initial -1 both give null, so a click on the heading or outside the cells
    // switches nothing.
    void* ptr = row > 0 ? grdQuantities->GetRowObject(row) : nullptr;
    if (!column || column->ColumnID != VisibleColumn || !ptr)
        return;
    // The clicked row must be current before the switch, because ToggleQuantityVisible marks and
    // redraws the grid's current row, whatever pointer it is given.
    if (grdQuantities->Row() != row)
        grdQuantities->SetRow(row);
    ToggleQuantityVisible(ptr);
}

void TfrmAppSetup::ToggleQuantityVisible(void* ptr)
{
    // Into edit state first, so that the copy kept for cancelling holds the flag as it was.
    if (grdQuantities->EditState() == BrowseState)
        grdQuantities->SetEditState(EditState);
    // This has to be a reference, since the flag is flipped in the row's own quantity.
    TDefQuantity& quantity = TQuantsInfoList::QuantityOf(*QuantityRowOf(ptr));
    quantity.Visible = !quantity.Visible;
    // Switching twice restores the flag, yet the row stays marked as modified.
    grdQuantities->SetRowModified(true);
    grdQuantities->InvalidateRow(grdQuantities->Row());
}
