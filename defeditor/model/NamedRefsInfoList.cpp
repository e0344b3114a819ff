/*
 * Shows the records of the named-reference table in SysDB as grid rows and tells the base lists
 * which table, record type and text fields to work with. The constructor subscribes to that table,
 * and Refresh rebuilds the rows from it. Posting is left to the base class, while deletion adds a
 * message when the reference is still in use.
 */
#include "defeditor/model/NamedRefsInfoList.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/GridOrder.h"
#include "localdb/DefNamedRef.h"
#include "localdb/SysDB.h"

TNamedRefsInfoList::TNamedRefsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TOptionalTextsGridList(grid, editor, QStringLiteral("DefNamedRefs"))
{
    OnCompare = TVuskCompareEvent(this, &TNamedRefsInfoList::CompareRows);
    WatchTable(SysDB->NamedRefs.get());
}

namespace {

constexpr std::int32_t NamedReferenceInUseError = 10;
constexpr std::int32_t ReferenceInUseText = 28975;

} // namespace

bool TNamedRefsInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    if (!row || !row->Record)
        return false;
    // Taken while the row and its record still exist, because the message after the base call
    // needs it.
    const QString name = DeletionName(*row);
    // Cleared first, so that a code 10 left by an earlier call is not taken for the outcome of
    // this deletion.
    SysDB->LastError = 0;
    if (TBrakvelExDrawGridList::DeleteItem(item))
        return true;
    if (SysDB->LastError == NamedReferenceInUseError)
        ShowMessageText(CoreText(ReferenceInUseText).replace(QStringLiteral("%s"), name));
    return false;
}

TDefNamedRef& TNamedRefsInfoList::NamedRefOf(const TRecordRow& row)
{
    return *static_cast<TDefNamedRef*>(row.Record);
}

TBaseTableList* TNamedRefsInfoList::RecordTable() const
{
    return SysDB->NamedRefs.get();
}

TBaseRecordItem* TNamedRefsInfoList::CreateRecord() const
{
    return new TDefNamedRef;
}

TBrakvelExDrawGridList::TTextFields TNamedRefsInfoList::TextFields(TBaseListItem& record) const
{
    auto& reference = static_cast<TDefNamedRef&>(record);
    return {&reference.FK_TextID, &reference.FK_MemoID, &reference.Text, &reference.MemoText};
}

void TNamedRefsInfoList::Refresh()
{
    // A refresh under an edit would drop the row being edited.
    if (Grid && Grid->EditState() != 0)
        return;
    TTableNamedRefs& references = *SysDB->NamedRefs;
    Rebuild(references.Count(), [&] {
        for (int i = 0; i < references.Count(); ++i)
            AddRecordRow(static_cast<TBaseListItem*>(references.Get(i)));
    });
}

int TNamedRefsInfoList::CompareRows(void* a, void* b)
{
    const auto* left = static_cast<TRecordRow*>(a);
    const auto* right = static_cast<TRecordRow*>(b);
    int result = 0;
    if (const int slot = TextColumnSlot(SortColumnID(Grid)); slot >= 0)
        result = CompareTextNoCase(left->Text[slot], right->Text[slot]);
    // Equal texts, and sort columns that hold no text, fall back to the record ID, so records with
    // different IDs do not compare as equal.
    return result != 0 ? result : CompareNumbers(NamedRefOf(*left).ID, NamedRefOf(*right).ID);
}

QString TNamedRefsInfoList::DeletionName(TRecordRow& row) const
{
    return NamedRefOf(row).SystemName;
}
