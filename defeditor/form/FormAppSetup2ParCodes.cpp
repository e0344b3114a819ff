// The parameter codes grid: each code's name, texts per language and whether it is offered
// (disabled codes written in silver).
#include "defeditor/form/FormAppSetup2.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/ParCodesInfoList.h"
#include "defeditor/model/StampText.h"
#include "localdb/DefParCode.h"
#include "localdb/SysDB.h"
#include "platform/ui/Canvas.h"

namespace {

// Serves the parameter codes grid from in-memory rows, choosing the field by ColumnID. The name
// and the language texts go through the usual edit text, while the Visible column is a drawn check
// box: its editor is closed at once, and a key or a mouse press flips Enabled directly. Both ways
// mark the row as modified, since no editor does it for them. Text columns are numbered 2000 plus
// the language slot.
constexpr int colParCodeNumber = 1;
constexpr int colParCodeName = 2;
constexpr int colParCodeVisible = 3;
constexpr rtl::TColor DisabledCodeColour = 0xC0C0C0;

} // namespace

void TfrmAppSetup::grdParCodesGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !row->Record || !column)
        return;
    const TDefParCode& code = TParCodesInfoList::ParCodeOf(*row);
    const int id = column->ColumnID;
    switch (id) {
    case colParCodeNumber: value = QString::number(code.ID); return;
    case colParCodeName: value = code.Name; return;
    case 115: value = QString::number(code.FK_TextID); return;
    case 111: value = StampText(code.Created); return;
    case 112: value = StampText(code.Modified); return;
    default: break;
    }
    // Column 2003 shows slot 3. Numbers between the last slot and 2099 leave the value as it came,
    // and the rest outside that range are cleared.
    if (id >= 2000 && id < 2000 + TLanguageTexts::Slots)
        value = row->Text[id - 2000];
    else if (id < 2000 || id > 2099)
        value.clear(); // the Visible box is drawn
}

void TfrmAppSetup::grdParCodesCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    // No row, no open database or a read-only one refuses the edit before the column is looked at.
    if (!ptr || !column || !SysDB || SysDB->ReadOnly) {
        allow = false;
        return;
    }
    const int id = column->ColumnID;
    allow = id == colParCodeName || id == colParCodeVisible || (id >= 2000 && id <= 2999);
}

// A check box has no text to edit, so opening its editor ends editor mode again; the toggling is
// done in the key and mouse handlers.
void TfrmAppSetup::grdParCodesGetBoundEditText(QWidget*, TVuskColumn* column, void*, QString&)
{
    if (column && column->ColumnID == colParCodeVisible)
        grdParCodes->SetEditorMode(false);
}

void TfrmAppSetup::grdParCodesSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !row->Record || !column)
        return;
    const int id = column->ColumnID;
    if (id == colParCodeName) {
        TParCodesInfoList::ParCodeOf(*row).Name = value;
    } else if (id >= 2000 && id < 2000 + TLanguageTexts::Slots) {
        row->Text[id - 2000] = value;
        // A stamp of 0 tells that this text was edited since it was last stamped.
        row->TextModified[id - 2000] = 0;
    }
}

void TfrmAppSetup::grdParCodesBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                            rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !row->Record || !column)
        return;
    const TDefParCode& code = TParCodesInfoList::ParCodeOf(*row);
    // The colour is set before the column is tested, so it applies to whichever cell of a disabled
    // code is being drawn, not just the box.
    if (!code.Enabled)
        canvas.Font.Color = DisabledCodeColour;
    if (column->ColumnID == colParCodeVisible)
        DrawCheckCell(grdParCodes, canvas, rect, code.Enabled);
}

void TfrmAppSetup::grdParCodesKeyPress(QWidget*, QChar& key)
{
    // A null row means that the key is not a toggle for this column; the record test then keeps
    // rows without a code from being flipped.
    if (auto* row = static_cast<TRecordRow*>(BeginCheckCellKey(grdParCodes, colParCodeVisible, key)); row && row->Record) {
        TDefParCode& code = TParCodesInfoList::ParCodeOf(*row);
        code.Enabled = !code.Enabled;
        grdParCodes->SetRowModified(true);
    }
}

void TfrmAppSetup::grdParCodesMouseDown(QWidget*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    if (auto* row = static_cast<TRecordRow*>(BeginCheckCellPress(grdParCodes, colParCodeVisible, x, y)); row && row->Record) {
        TDefParCode& code = TParCodesInfoList::ParCodeOf(*row);
        code.Enabled = !code.Enabled;
        grdParCodes->SetRowModified(true);
        // The flip happens outside an editor, so the row is repainted here to show the new box and
        // text colour.
        grdParCodes->InvalidateRow(grdParCodes->Row());
    }
}
