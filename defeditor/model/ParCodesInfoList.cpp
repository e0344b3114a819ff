/*
 * Shows the parameter codes of SysDB as grid rows and tells the base list which table, record type
 * and text fields to work with. The constructor subscribes to the codes table, Refresh rebuilds
 * the rows from it, and CompareRows orders them by the grid's sort column.
 */
#include "defeditor/model/ParCodesInfoList.h"

#include "controls/VuskDrawGrid.h"
#include "defeditor/model/GridOrder.h"
#include "localdb/DefParCode.h"
#include "localdb/SysDB.h"

TParCodesInfoList::TParCodesInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TBrakvelExDrawGridList(grid, editor)
{
    OnCompare = TVuskCompareEvent(this, &TParCodesInfoList::CompareRows);
    WatchTable(SysDB->ParCodes.get());
}

TDefParCode& TParCodesInfoList::ParCodeOf(const TRecordRow& row)
{
    return *static_cast<TDefParCode*>(row.Record);
}

TBaseTableList* TParCodesInfoList::RecordTable() const
{
    return SysDB->ParCodes.get();
}

TBaseRecordItem* TParCodesInfoList::CreateRecord() const
{
    return new TDefParCode;
}

TBrakvelExDrawGridList::TTextFields TParCodesInfoList::TextFields(TBaseListItem& record) const
{
    auto& code = static_cast<TDefParCode&>(record);
    // The null entries are the memo id and memo text: these rows have no memo, so code that uses
    // the fields must test them before reading through them.
    return {&code.FK_TextID, nullptr, &code.Text, nullptr};
}

void TParCodesInfoList::LoadLanguage(TRecordRow& row, int slot) const
{
    const TDefParCode& code = ParCodeOf(row);
    if (code.FK_TextID != 0)
        TBrakvelExDrawGridList::LoadLanguage(row, slot);
    else
        row.Text[slot] = code.Text;
}

void TParCodesInfoList::Refresh()
{
    // A reload under an edit would drop the row being edited.
    if (Grid && Grid->EditState() != 0)
        return;
    TTableParCodes& codes = *SysDB->ParCodes;
    Rebuild(codes.Count(), [&] {
        for (int i = 0; i < codes.Count(); ++i)
            AddRecordRow(static_cast<TBaseListItem*>(codes.Get(i)));
    });
}

int TParCodesInfoList::CompareRows(void* a, void* b)
{
    const auto* left = static_cast<TRecordRow*>(a);
    const auto* right = static_cast<TRecordRow*>(b);
    int result = 0;
    if (const int slot = TextColumnSlot(SortColumnID(Grid)); slot >= 0 && slot < TLanguageTexts::Slots)
        result = CompareTextNoCase(left->Text[slot], right->Text[slot]);
    // The ID decides when the texts are equal or the sort column yields no valid slot: captions
    // Flow and flow compare as equal, so ID 3 goes before ID 7.
    return result != 0 ? result : CompareNumbers(ParCodeOf(*left).ID, ParCodeOf(*right).ID);
}
