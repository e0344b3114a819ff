/*
 * Fills a grid with the application records of one class and keeps the grid's sorting, adding and
 * deleting tied to those records. Refresh walks the applications table and makes a row for each
 * record of the listed class; the base class then loads the row's texts, and LoadLanguage adds the
 * memo. Deleting goes through the shared confirmation first, and CompareRows orders the rows by
 * the column the grid is sorted on.
 */
#include "defeditor/model/AppInfoList.h"

#include "controls/VuskDrawGrid.h"
#include "defeditor/model/ApplicationDeletion.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/model/GridOrder.h"
#include "localdb/DefApplication.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"

TDefApplication& TAppInfoList::ApplicationOf(const TRecordRow& row)
{
    // The cast is unchecked: the row must have a record, so LoadLanguage and DeleteItem test
    // Record before they come here.
    return *static_cast<TDefApplication*>(row.Record);
}

TAppInfoList::TAppInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor) : TBrakvelExDrawGridList(grid, editor)
{
    OnCompare = TVuskCompareEvent(this, &TAppInfoList::CompareRows);
    WatchTable(SysDB->Applications.get());
}

TBaseTableList* TAppInfoList::RecordTable() const
{
    return SysDB->Applications.get();
}

TBaseRecordItem* TAppInfoList::CreateRecord() const
{
    auto* application = new TDefApplication;
    // Without the listed class the new record would fail the filter in Refresh and get no row at
    // the next rebuild.
    application->Class = ApplicationClass;
    return application;
}

TBrakvelExDrawGridList::TTextFields TAppInfoList::TextFields(TBaseListItem& record) const
{
    // The memo is shown but not stored by this grid.
    auto& application = static_cast<TDefApplication&>(record);
    return {&application.FK_TextID, nullptr, &application.Caption, nullptr};
}

void TAppInfoList::LoadLanguage(TRecordRow& row, int slot) const
{
    TBrakvelExDrawGridList::LoadLanguage(row, slot);
    if (Editor && row.Record)
        row.Memo[slot] = LookupMemo(*Editor->EditorMemoList(slot), ApplicationOf(row).FK_MemoID, &row.MemoModified[slot]);
}

void TAppInfoList::Refresh()
{
    TTableApplications& applications = *SysDB->Applications;
    Rebuild(applications.Count(), [&] {
        for (int i = 0; i < applications.Count(); ++i) {
            auto* application = static_cast<TDefApplication*>(applications.Get(i));
            if (application->Class == ApplicationClass)
                AddRecordRow(application);
        }
    });
}

bool TAppInfoList::NewItem(bool append, int index)
{
    // Class 0 is refused before the base class can start a row.
    return ApplicationClass != 0 && TBrakvelExDrawGridList::NewItem(append, index);
}

bool TAppInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    if (!row || !row->Record)
        return false;
    // The question comes first; a refusal short-circuits, and the record stays untouched.
    const bool deleted = ConfirmDeleteApplication(ApplicationOf(*row)) && DeleteRecordRow(row);
    if (Grid)
        Grid->setFocus();
    return deleted;
}

int TAppInfoList::CompareRows(void* a, void* b)
{
    const auto* left = static_cast<TRecordRow*>(a);
    const auto* right = static_cast<TRecordRow*>(b);
    const TDefApplication& x = ApplicationOf(*left);
    const TDefApplication& y = ApplicationOf(*right);
    const int column = SortColumnID(Grid);
    int result = 0;
    if (column == 120)
        result = CompareNewestFirst(x.GetLastUpdate(), y.GetLastUpdate());
    else if (column == 6)
        result = CompareNewestFirst(x.ExportedDate, y.ExportedDate);
    else if (column == 2)
        result = CompareNumbers(static_cast<std::uint16_t>(x.AT), static_cast<std::uint16_t>(y.AT));
    else if (const int slot = TextColumnSlot(column); slot >= 0)
        result = CompareTextNoCase(left->Text[slot], right->Text[slot]);
    // Ties, and columns with no rule above, fall back to the ID: two applications with equal AT
    // under column 2 stand in ID order.
    return result != 0 ? result : CompareNumbers(x.ID, y.ID);
}
