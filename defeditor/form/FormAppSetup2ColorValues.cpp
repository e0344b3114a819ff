// The colour values grid: names per language, the custom flag and a swatch of each colour.
#include "defeditor/form/FormAppSetup2.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/ColorValuesInfoList.h"
#include "defeditor/model/StampText.h"
#include "foundation/ColorWord.h"
#include "localdb/DefColorValue.h"
#include "localdb/SysDB.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/ui/Canvas.h"

namespace {

// Feeds the colour grid from its TDefColorValue records and writes edits back into them and into
// the row's language texts. The top bit of ColorValue tells two forms apart: when clear, the word
// is a packed 16-bit colour; when set, the low 15 bits come from the record's ID and the colour
// itself sits in CustomColor. A key press and a mouse press both end in ToggleCustomColor, which
// converts between the forms, and the row is then marked modified. The swatch and the custom flag
// have no text and are painted by the draw handler.
constexpr int colColourSwatch = 1;
constexpr int colColourOrder = 2;
constexpr int colColourCustom = 3;
constexpr std::uint16_t ColourCustomBit = 0x8000;

bool IsCustomColour(const TDefColorValue& colour)
{
    return (colour.ColorValue & ColourCustomBit) != 0;
}

} // namespace

void TfrmAppSetup::ToggleCustomColor(TDefColorValue& colour)
{
    // CustomColor has to be filled from ColorValue before that word is overwritten, or the colour
    // is lost. With ID 5 the word becomes 0x8005. The way back packs CustomColor into 16 bits
    // again.
    if (!IsCustomColour(colour)) {
        colour.CustomColor = static_cast<std::int32_t>(UnpackColor16(colour.ColorValue));
        colour.ColorValue = static_cast<std::uint16_t>(ColourCustomBit | (colour.ID & 0x7FFF));
    } else {
        colour.ColorValue = PackColor16(static_cast<rtl::TColor>(colour.CustomColor));
    }
}

void TfrmAppSetup::grdColorValuesGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !row->Record || !column)
        return;
    const TDefColorValue& colour = TColorValuesInfoList::ColorValueOf(*row);
    const int id = column->ColumnID;
    switch (id) {
    case 110: value = QString::number(colour.ID); return;
    case colColourOrder: value = QString::number(colour.SortIndex); return;
    case 115: value = QString::number(colour.FK_TextID); return;
    case 111: value = StampText(colour.Created); return;
    case 112: value = StampText(colour.Modified); return;
    default: break;
    }
    // A language column's ID is 2000 plus its slot, so 2003 shows Text[3]. IDs past the last slot
    // up to 2099 leave the value as it came in.
    if (id >= 2000 && id < 2000 + TLanguageTexts::Slots)
        value = row->Text[id - 2000];
    else if (id < 2000 || id > 2099)
        value.clear(); // the colour and the custom flag are drawn
}

void TfrmAppSetup::grdColorValuesCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    if (!ptr || !column || !SysDB || SysDB->ReadOnly) {
        allow = false;
        return;
    }
    const int id = column->ColumnID;
    // The answer is assigned outright, so whatever the grid passed in is replaced.
    allow = id == colColourSwatch || id == colColourOrder || id == colColourCustom || (id >= 2000 && id <= 2999);
}

void TfrmAppSetup::grdColorValuesGetBoundEditText(QWidget*, TVuskColumn* column, void*, QString&)
{
    // The flag is switched by key or mouse, so the text editor is closed as soon as the grid asks
    // for its text.
    if (column && column->ColumnID == colColourCustom)
        grdColorValues->SetEditorMode(false);
}

void TfrmAppSetup::grdColorValuesSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !row->Record || !column)
        return;
    TDefColorValue& colour = TColorValuesInfoList::ColorValueOf(*row);
    const int id = column->ColumnID;
    if (id == colColourOrder) {
        std::int32_t order = 0;
        // Text that is no number stores 0 instead of keeping the old order.
        colour.SortIndex = rtl::TryStrToInt(value, order) ? order : 0;
        return;
    }
    if (id < 2000 || id >= 2000 + TLanguageTexts::Slots)
        return;
    const int slot = id - 2000;
    if (slot == 0 && colour.FK_TextID == 0) {
        // A new name typed in the first language goes to every language still showing the same.
        const QString before = row->Text[0];
        // Slots are compared with the first text as it was before the edit, so Text[0] is replaced
        // after the loop. With Red, Red, Rot in the row, typing Blue gives Blue, Blue, Rot. Empty
        // slots match an empty first text and are filled too.
        for (int k = 1; k < FLanguageColumnCount && k < TLanguageTexts::Slots; ++k)
            if (row->Text[k] == before)
                row->Text[k] = value;
        row->Text[0] = value;
    } else {
        row->Text[slot] = value;
        row->TextModified[slot] = 0;
    }
    // One edit can change several language cells, so the whole row is repainted.
    grdColorValues->InvalidateRow(grdColorValues->Row());
}

void TfrmAppSetup::grdColorValuesBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                               rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !row->Record || !column)
        return;
    const TDefColorValue& colour = TColorValuesInfoList::ColorValueOf(*row);
    if (column->ColumnID == colColourSwatch) {
        canvas.Brush.Color = colour.GetColor();
        canvas.FillRect(rect);
    } else if (column->ColumnID == colColourCustom) {
        DrawCheckCell(grdColorValues, canvas, rect, IsCustomColour(colour));
    }
}

void TfrmAppSetup::grdColorValuesKeyPress(QWidget*, QChar& key)
{
    // A null row means the key was not meant for the flag, and nothing is toggled.
    if (auto* row = static_cast<TRecordRow*>(BeginCheckCellKey(grdColorValues, colColourCustom, key)); row && row->Record) {
        ToggleCustomColor(TColorValuesInfoList::ColorValueOf(*row));
        grdColorValues->SetRowModified(true);
    }
}

void TfrmAppSetup::grdColorValuesMouseDown(QWidget*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    if (auto* row = static_cast<TRecordRow*>(BeginCheckCellPress(grdColorValues, colColourCustom, x, y)); row && row->Record) {
        ToggleCustomColor(TColorValuesInfoList::ColorValueOf(*row));
        grdColorValues->SetRowModified(true);
    }
}
