/*
 * Fills a grid with the colour values of SysDB, orders them by the chosen column and lets the user
 * change a colour. The constructor hooks up the compare and watches the table, so SysDB must exist
 * before the model is made. ChooseColor changes the record inside a grid edit and leaves the
 * storing to PostItem, which lets the base class write first and then completes the colour word
 * where that needs the stored id.
 */
#include "defeditor/model/ColorValuesInfoList.h"

#include "app/core/MessageDialogs.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/GridOrder.h"
#include "foundation/ColorWord.h"
#include "localdb/DefColorValue.h"
#include "localdb/SysDB.h"
#include "platform/ui/Canvas.h"

#include <QColorDialog>

#include <algorithm>

TColorValuesInfoList::TColorValuesInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TOptionalTextsGridList(grid, editor, QStringLiteral("ColorValues"))
{
    OnCompare = TVuskCompareEvent(this, &TColorValuesInfoList::CompareRows);
    WatchTable(SysDB->ColorValues.get());
}

TDefColorValue& TColorValuesInfoList::ColorValueOf(const TRecordRow& row)
{
    return *static_cast<TDefColorValue*>(row.Record);
}

TBaseTableList* TColorValuesInfoList::RecordTable() const
{
    return SysDB->ColorValues.get();
}

TBaseRecordItem* TColorValuesInfoList::CreateRecord() const
{
    auto* colour = new TDefColorValue;
    std::int32_t highest = 0;
    // A new colour goes behind the shown ones: sort indexes 3, 7 and 5 give 8, and an empty grid
    // gives 1. The new row is not in the list yet, so it does not count itself.
    for (int i = 0; i < Count(); ++i)
        highest = std::max(highest, ColorValueOf(*RowAt(i)).SortIndex);
    colour->SortIndex = highest + 1;
    return colour;
}

TBrakvelExDrawGridList::TTextFields TColorValuesInfoList::TextFields(TBaseListItem& record) const
{
    auto& colour = static_cast<TDefColorValue&>(record);
    return {&colour.FK_TextID, nullptr, &colour.Text, nullptr};
}

void TColorValuesInfoList::Refresh()
{
    // A refresh under an edit would drop the row being edited.
    if (Grid && Grid->EditState() != 0)
        return;
    TTableColorValues& colours = *SysDB->ColorValues;
    Rebuild(colours.Count(), [&] {
        for (int i = 0; i < colours.Count(); ++i)
            AddRecordRow(static_cast<TBaseListItem*>(colours.Get(i)));
    });
}

void TColorValuesInfoList::ChooseColor(TRecordRow* row)
{
    if (!row || !row->Record || IndexOf(row) < 0)
        return;
    TDefColorValue& colour = ColorValueOf(*row);
    const rtl::TColor present = colour.GetColor();
    QColorDialog dialog(Grid);
    dialog.setCurrentColor(ui::ToQColor(present));
    if (ShowDialogModal(dialog) != mrOk)
        return;
    const rtl::TColor chosen = ui::FromQColor(dialog.currentColor());
    if (chosen == present)
        return;
    if (Grid && Grid->EditState() == 0) {
        // The edit must be open before the record is touched, so that the copy kept for a cancel
        // still holds the old colour. A row already being edited or inserted goes on in its
        // present edit.
        Grid->SetRow(IndexOf(row) + Grid->FixedRows());
        Grid->SetEditState(1);
    }
    // The top bit of the 16-bit word marks a custom colour and makes the signed value negative:
    // 0x8005 sends the choice to CustomColor, while 0x1234 is replaced by the newly packed word.
    if (static_cast<std::int16_t>(colour.ColorValue) < 0)
        colour.CustomColor = static_cast<std::int32_t>(chosen);
    else
        colour.ColorValue = PackColor16(chosen);
    if (Grid)
        Grid->SetRowModified(true);
    InvalidateItem(row);
}

bool TColorValuesInfoList::PostItem(void* item)
{
    if (!TOptionalTextsGridList::PostItem(item))
        return false;
    TDefColorValue& colour = ColorValueOf(*static_cast<TRecordRow*>(item));
    constexpr std::uint16_t CustomBit = 0x8000;
    const auto ownBits = static_cast<std::uint16_t>(colour.ID & 0x7FFF);
    // Just a custom word with empty low bits is completed: 0x8000 on a record with id 5 becomes
    // 0x8005. A word that already has low bits is left alone, and so is one whose id has no low 15
    // bits to give.
    if (!(colour.ColorValue & CustomBit) || (colour.ColorValue & 0x7FFF) != 0 || ownBits == 0)
        return true;
    colour.ColorValue = CustomBit | ownBits;
    // The guard of the base post has ended by now, so this second write needs its own to keep the
    // rows from being rebuilt.
    return WriteQuietly([&] { return SysDB->ColorValues->SaveItem(&colour); });
}

int TColorValuesInfoList::CompareRows(void* a, void* b)
{
    const auto* left = static_cast<TRecordRow*>(a);
    const auto* right = static_cast<TRecordRow*>(b);
    const TDefColorValue& x = ColorValueOf(*left);
    const TDefColorValue& y = ColorValueOf(*right);
    const int column = SortColumnID(Grid);
    int result = 0;
    if (column == 2)
        result = CompareNumbers(x.SortIndex, y.SortIndex);
    else if (column == 111)
        result = CompareNewestFirst(x.Created, y.Created);
    else if (column == 112)
        result = CompareNewestFirst(x.Modified, y.Modified);
    else if (const int slot = TextColumnSlot(column); slot >= 0)
        result = CompareTextNoCase(left->Text[slot], right->Text[slot]);
    // Equal values fall back to the id, which gives ties a fixed order; a column without a case
    // above sorts by id alone.
    return result != 0 ? result : CompareNumbers(x.ID, y.ID);
}
