#include "defeditor/model/EnumItemsInfoList.h"

#include "controls/VuskDrawGrid.h"
#include "app/core/DeletionQuestion.h"
#include "defeditor/model/GridOrder.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"

namespace {

constexpr std::int32_t DeleteItemQuestion = 28796;

constexpr std::uint32_t ValueBits = 0x7FFF;
constexpr std::int32_t BitSetKind = 2;

// The item as its row shows it: the text in the first language column, else its internal name.
QString ItemShownName(const TEnumItemRow& row)
{
    const QString& text = row.Text[0];
    return text.isEmpty() ? TEnumItemsInfoList::ItemOf(row).InternalName : text;
}

} // namespace

TEnumItemRecord& TEnumItemsInfoList::ItemOf(const TRecordRow& row)
{
    return *static_cast<TEnumItemRecord*>(row.Record);
}

TEnumItemsInfoList::TEnumItemsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TBrakvelExDrawGridList(grid, editor)
{
    OnCompare = TVuskCompareEvent(this, &TEnumItemsInfoList::CompareRows);
    Refresh();
}

bool TEnumItemsInfoList::IsBitSet() const
{
    return Enum && Enum->Kind == BitSetKind;
}

TBaseTableList* TEnumItemsInfoList::RecordTable() const
{
    return SysDB->Enums.get();
}

TBaseRecordItem* TEnumItemsInfoList::CreateRecord() const
{
    auto* item = new TEnumItemRecord;
    item->ID = static_cast<std::int32_t>(NextItemID);
    item->EnumID = Enum ? Enum->ID : 0;
    item->Default = true;
    return item;
}

TBrakvelExDrawGridList::TTextFields TEnumItemsInfoList::TextFields(TBaseListItem& record) const
{
    auto& item = static_cast<TEnumItemRecord&>(record);
    return {&item.FK_TextID, nullptr, &item.Text, nullptr};
}

void TEnumItemsInfoList::CopyLanguageTexts(TLanguageTexts& destination, const TLanguageTexts& source) const
{
    TBrakvelExDrawGridList::CopyLanguageTexts(destination, source);
    static_cast<TEnumItemRow&>(destination).Default = static_cast<const TEnumItemRow&>(source).Default;
    static_cast<TEnumItemRow&>(destination).Selected = static_cast<const TEnumItemRow&>(source).Selected;
}

void TEnumItemsInfoList::Refresh()
{
    NextItemID = 0;
    if (Enum)
        EnumType = Enum->Kind;
    Rebuild(Enum ? Enum->Items.Count() : 0, [&] {
        for (int i = 0; Enum && i < Enum->Items.Count(); ++i) {
            TEnumItemRecord* item = Enum->Item(i);
            auto* row = static_cast<TEnumItemRow*>(AddRecordRow(item));
            row->Default = item->Default;
            row->Selected = item->Default;
            std::uint32_t id = static_cast<std::uint32_t>(item->ID);
            if (IsBitSet())
                id &= ValueBits;
            if (id >= NextItemID)
                NextItemID = id + 1;
        }
        CountUsages();
    });
}

void TEnumItemsInfoList::CountUsages()
{
    UsageCount = 0;
    if (!Enum)
        return;
    for (int i = 0; i < SysDB->Parameters->Count(); ++i)
        if (static_cast<TDefParameter*>(SysDB->Parameters->Get(i))->EnumListID() == Enum->ID)
            ++UsageCount;
}

bool TEnumItemsInfoList::NewItem(bool append, int index)
{
    if (!TBrakvelExDrawGridList::NewItem(append, index))
        return false;
    const int at = append || index < 0 || index >= Count() ? Count() - 1 : index;
    ItemRow(at)->Default = true;
    return true;
}

bool TEnumItemsInfoList::PostItem(void* item)
{
    auto* row = static_cast<TEnumItemRow*>(item);
    if (!row || !row->Record || IndexOf(row) < 0)
        return false;
    TEnumItemRecord& record = ItemOf(*row);
    if (!Enum) {
        // A refused store of the new enumeration shows at the store of its first item.
        Enum = SysDB->Enums->CreateEnum();
        SysDB->Enums->SaveItem(Enum);
        UsageCount = 1;
    }
    record.EnumID = Enum->ID;
    record.Default = row->Default;
    if (!PostTexts(*row, TextFields(record)))
        return false;
    const bool inserting = Grid && Grid->EditState() == 2;
    if (!(inserting ? Enum->Items.AddItem(&record) : Enum->Items.UpdateItem(&record)))
        return false;
    if (static_cast<std::uint32_t>(record.ID) >= NextItemID)
        NextItemID = static_cast<std::uint32_t>(record.ID) + 1;
    PlaceAfterPost(row);
    return true;
}

bool TEnumItemsInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TEnumItemRow*>(item);
    if (!row || !row->Record || !Enum || !DeletionConfirmed(DeleteItemQuestion, ItemShownName(*row)))
        return false;
    if (Grid)
        Grid->setFocus();
    if (!Enum->Items.DeleteItem(&ItemOf(*row)))
        return false;
    Remove(row);
    return true;
}

int TEnumItemsInfoList::CompareRows(void* a, void* b)
{
    const auto* left = static_cast<TRecordRow*>(a);
    const auto* right = static_cast<TRecordRow*>(b);
    const TEnumItemRecord& x = ItemOf(*left);
    const TEnumItemRecord& y = ItemOf(*right);
    const int column = SortColumnID(Grid);
    int result = 0;
    if (column == 3)
        result = CompareTextNoCase(x.InternalName, y.InternalName);
    else if (const int slot = TextColumnSlot(column); slot >= 0)
        result = CompareTextNoCase(left->Text[slot], right->Text[slot]);
    if (result == 0 && IsBitSet())
        result = CompareNumbers(static_cast<std::uint32_t>(x.ID) & ValueBits, static_cast<std::uint32_t>(y.ID) & ValueBits);
    return result != 0 ? result : CompareNumbers(x.ID, y.ID);
}
