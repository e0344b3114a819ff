/*
 * Keeps a grid's rows tied to database records and carries an edit through to the tables. A row
 * shares the record object it was given, so an edit changes that object directly. EditItem
 * therefore saves the old state in the edit copy first; CancelItem writes it back, and PostItem
 * compares with it to find the changed texts. The grid's EditState steers this: 0 is browsing, 1
 * editing an existing row, 2 inserting a new one. While the model writes, `storing` holds off the
 * table's notification, because a refresh then would free the row in hand.
 */
#include "defeditor/model/BrakvelExDrawGridList.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "app/core/DeletionQuestion.h"
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"

#include <algorithm>

namespace {

constexpr std::int32_t DeleteRecordQuestion = 28796;

// The language slot a column id names in a family: 0..4, else -1.
int SlotOf(int columnID, int baseID)
{
    // With base 2000, id 2003 gives slot 3, while 2005 and 2103 lie past the last slot and give
    // -1.
    const int slot = columnID - baseID;
    return slot >= 0 && slot < TLanguageTexts::Slots ? slot : -1;
}

// Marks the model's own write for as long as it runs.
class TStoring {
public:
    // Guards must not be nested: the end of an inner one sets the flag to false, not back to what
    // it was, and the outer write would go on unguarded.
    explicit TStoring(bool& flag) : flag(flag) { flag = true; }
    ~TStoring() { flag = false; }
    TStoring(const TStoring&) = delete;
    TStoring& operator=(const TStoring&) = delete;

private:
    bool& flag;
};

bool InFamily(int columnID, int baseID)
{
    return columnID >= baseID && columnID <= baseID + 99;
}

} // namespace

TBrakvelExDrawGridList::TBrakvelExDrawGridList(TVuskDrawGrid* grid, IDefinitionsEditor* editor) : Editor(editor)
{
    if (grid)
        grid->SetDataList(this);
}

TBrakvelExDrawGridList::~TBrakvelExDrawGridList()
{
    // Table and grid let go of the list first, so neither calls into it while its rows are freed.
    // The clearing has to happen in this destructor: from a base destructor the Notify override,
    // which releases the records, is no longer reached.
    if (watchedTable)
        watchedTable->UnregisterOwner(this);
    if (Grid)
        Grid->SetDataList(nullptr);
    // The rows and their record references go with the list.
    rtl::TList::Clear();
    // The edit copy was never in the list, so Notify does not see it and its record reference is
    // given back by hand.
    if (editCopy && editCopy->Record)
        editCopy->Record->Release();
}

TRecordRow& TBrakvelExDrawGridList::EditCopy()
{
    // Made on first use and kept for later edits. CreateRecord is pure virtual here, so the
    // constructor could not build the copy.
    if (!editCopy) {
        editCopy.reset(CreateRow());
        editCopy->Record = CreateRecord()->AddRef();
    }
    return *editCopy;
}

void TBrakvelExDrawGridList::WatchTable(TBaseTableList* table)
{
    watchedTable = table;
    table->RegisterNotify(TListNotifyMethod(this, &TBrakvelExDrawGridList::TableChanged));
}

void TBrakvelExDrawGridList::TableChanged(TNotificationList*)
{
    if (!storing && (!Grid || Grid->EditState() == 0))
        Refresh();
}

// Ends a row's life: on deletion the record reference is released and the row object deleted.
// After Remove or Clear a pointer to the row must not be used again.
void TBrakvelExDrawGridList::Notify(void* item, rtl::TListNotification action)
{
    if (Grid)
        Grid->SetShowClickNewLine(Count() == 0);
    TVuskDrawGridList::Notify(item, action);
    if (action == rtl::lnDeleted && item) {
        auto* row = static_cast<TRecordRow*>(item);
        if (row->Record)
            row->Record->Release();
        delete row;
    }
}

TRecordRow* TBrakvelExDrawGridList::AddRecordRow(TBaseListItem* record)
{
    auto* row = CreateRow();
    row->Record = record->AddRef();
    // Texts are loaded before Add, because the place Add finds can depend on a caption.
    for (int slot = 0; slot < LanguageCount; ++slot)
        LoadLanguage(*row, slot);
    Add(row);
    return row;
}

void TBrakvelExDrawGridList::Rebuild(int expected, const std::function<void()>& fill)
{
    BeginUpdate();
    try {
        Clear();
        SetCapacity(expected);
        fill();
    } catch (...) {
        EndUpdate();
        throw;
    }
    // Before the grid takes the row count: the invitation line then stands in for the data row
    // an empty grid would otherwise show, and the first new row finds the grid as it expects.
    if (Grid)
        Grid->SetShowClickNewLine(Count() == 0);
    EndUpdate();
}

void TBrakvelExDrawGridList::LoadLanguage(TRecordRow& row, int slot) const
{
    if (!Editor || !row.Record)
        return;
    const TTextFields fields = TextFields(*row.Record);
    // A text id wins over the caption: the lookup gives the slot its own language, while a record
    // without a text id shows its one caption in whichever slot is loaded.
    if (fields.TextID)
        row.Text[slot] = LookupText(*Editor->EditorTextList(slot), *fields.TextID, &row.TextModified[slot]);
    else if (fields.Caption)
        row.Text[slot] = *fields.Caption;
    if (fields.MemoID)
        row.Memo[slot] = LookupMemo(*Editor->EditorMemoList(slot), *fields.MemoID, &row.MemoModified[slot]);
}

void TBrakvelExDrawGridList::LoadLanguageTexts(TLanguageTexts& row, std::int32_t textID) const
{
    for (int slot = 0; Editor && slot < LanguageCount; ++slot)
        row.Text[slot] = LookupText(*Editor->EditorTextList(slot), textID, &row.TextModified[slot]);
}

void TBrakvelExDrawGridList::LoadLanguageMemos(TLanguageTexts& row, std::int32_t memoID) const
{
    for (int slot = 0; Editor && slot < LanguageCount; ++slot)
        row.Memo[slot] = LookupMemo(*Editor->EditorMemoList(slot), memoID, &row.MemoModified[slot]);
}

void TBrakvelExDrawGridList::CopyLanguageTexts(TLanguageTexts& destination, const TLanguageTexts& source) const
{
    for (int k = 0; k < LanguageCount; ++k) {
        destination.Text[k] = source.Text[k];
        destination.TextModified[k] = source.TextModified[k];
        destination.Memo[k] = source.Memo[k];
        destination.MemoModified[k] = source.MemoModified[k];
    }
}

void TBrakvelExDrawGridList::GetLanguageText(const TLanguageTexts& row, int columnID, QString& text) const
{
    if (const int slot = SlotOf(columnID, TextColumnBase); slot >= 0)
        text = row.Text[slot];
    else if (const int memoSlot = SlotOf(columnID, MemoColumnBase); memoSlot >= 0)
        text = row.Memo[memoSlot];
}

bool TBrakvelExDrawGridList::SetLanguageText(TLanguageTexts& row, int columnID, const QString& text)
{
    if (const int slot = SlotOf(columnID, TextColumnBase); slot >= 0) {
        row.Text[slot] = text;
        row.TextModified[slot] = rtl::Now();
        return true;
    }
    if (const int slot = SlotOf(columnID, MemoColumnBase); slot >= 0) {
        row.Memo[slot] = text;
        row.MemoModified[slot] = rtl::Now();
        return true;
    }
    return false;
}

void TBrakvelExDrawGridList::SetLanguageCount(std::int32_t count)
{
    // A count of 0 becomes 1 and 9 becomes 5. Going from 1 to 3 loads slots 1 and 2; the loop
    // starts at the old count, so LanguageCount must be set after it. Going down loads nothing.
    count = std::clamp(count, 1, static_cast<std::int32_t>(TLanguageTexts::Slots));
    for (int slot = LanguageCount; slot < count; ++slot)
        for (int i = 0; i < Count(); ++i)
            LoadLanguage(*RowAt(i), slot);
    LanguageCount = count;
    UpdateLanguageColumns(TextColumnBase);
    UpdateLanguageColumns(MemoColumnBase);
}

void TBrakvelExDrawGridList::ReloadLanguage(int slot)
{
    if (slot < 0 || slot >= TLanguageTexts::Slots)
        return;
    for (int i = 0; i < Count(); ++i)
        LoadLanguage(*RowAt(i), slot);
    // The rows may be sorted by the language just replaced, so their old order may no longer hold.
    Sort();
}

void TBrakvelExDrawGridList::UpdateLanguageColumns(int baseID)
{
    if (!Grid)
        return;
    TVuskGridColumns& columns = Grid->Columns();
    int base = -1;
    for (int i = 0; i < columns.Count() && base < 0; ++i)
        if (columns.GetItem(i)->ColumnID == baseID)
            base = i;
    if (base < 0)
        return;
    Grid->BeginColumnsUpdate();
    try {
        const TVuskColumn& model = *columns.GetItem(base);
        // With base 2000 at index 4 and three languages, indexes 5 and 6 are checked. If 2001 is
        // already at 5 it stays, and 2002 is inserted at 6 as a copy of the base column.
        for (int j = 1; j < LanguageCount; ++j) {
            const int at = base + j;
            if (at < columns.Count() && InFamily(columns.GetItem(at)->ColumnID, baseID))
                continue;
            TVuskColumn* copy = columns.Insert(at);
            copy->ColumnID = baseID + j;
            copy->AllowSorting = model.AllowSorting;
            copy->SetCaption(model.Caption());
            copy->EditControl = model.EditControl;
            copy->SetHeaderAlignment(model.HeaderAlignment());
            copy->MaxLength = model.MaxLength;
            copy->SetTextAlignment(model.TextAlignment());
            copy->TextID = model.TextID;
            copy->SetWidth(model.Width());
        }
        const int last = base + std::max(LanguageCount, 1) - 1;
        // In that example 6 is the last wanted index, so index 7 is deleted while a column of the
        // family stands there. The index does not advance, since a deletion moves the next column
        // into it.
        while (last + 1 < columns.Count() && InFamily(columns.GetItem(last + 1)->ColumnID, baseID))
            columns.Delete(last + 1);
    } catch (...) {
        Grid->EndColumnsUpdate();
        throw;
    }
    Grid->EndColumnsUpdate();
}

void TBrakvelExDrawGridList::InvalidateItem(void* row)
{
    const int index = IndexOf(row);
    // Grid rows count the fixed ones too: list index 3 under one fixed row is grid row 4.
    if (Grid && index >= 0)
        Grid->InvalidateRow(index + Grid->FixedRows());
}

void TBrakvelExDrawGridList::CopyLanguageColumn(TRecordRow* row, int fromColumnID, int toColumnID)
{
    if (!Grid || !row || IndexOf(row) < 0)
        return;
    const bool wasEditing = Grid->EditState() != 0;
    if (!wasEditing) {
        Grid->SetRow(IndexOf(row) + Grid->FixedRows());
        Grid->SetEditState(1);
    }
    QString text;
    GetLanguageText(*row, fromColumnID, text);
    const bool taken = SetLanguageText(*row, toColumnID, text);
    // An edit in progress keeps what it had changed before.
    if (taken || !wasEditing)
        Grid->SetRowModified(taken);
    if (wasEditing)
        return;
    if (taken)
        Grid->Post();
    else
        Grid->CancelEdit();
}

bool TBrakvelExDrawGridList::EditItem(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    if (!row || !row->Record)
        return false;
    TRecordRow& copy = EditCopy();
    // Assign fills the copy's private record, which keeps the old values while the row's record is
    // changed.
    static_cast<TBaseRecordItem*>(copy.Record)->Assign(*static_cast<TBaseRecordItem*>(row->Record));
    CopyLanguageTexts(copy, *row);
    return true;
}

void TBrakvelExDrawGridList::CancelItem(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    if (!row || !Grid)
        return;
    if (Grid->EditState() == 1 && editCopy) {
        // The old values are assigned back into the same record object, not swapped in, so other
        // holders of that record see them too.
        static_cast<TBaseRecordItem*>(row->Record)->Assign(*static_cast<TBaseRecordItem*>(editCopy->Record));
        CopyLanguageTexts(*row, *editCopy);
        InvalidateItem(row);
    } else if (Grid->EditState() == 2) {
        // A new row's record is not in the table yet, so dropping the row is the whole cancel;
        // Notify frees it.
        Remove(row);
    }
}

QString TBrakvelExDrawGridList::DeletionName(TRecordRow& row) const
{
    const QString* caption = TextFields(*row.Record).Caption;
    return caption && !caption->isEmpty() ? *caption : QString::number(row.Record->ID);
}

bool TBrakvelExDrawGridList::DeleteItem(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    if (!row || !row->Record)
        return false;
    const bool deleted = DeletionConfirmed(DeleteRecordQuestion, DeletionName(*row)) && DeleteRecordRow(row);
    if (Grid)
        Grid->setFocus();
    return deleted;
}

bool TBrakvelExDrawGridList::DeleteRecordRow(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    if (!row || !row->Record)
        return false;
    const TStoring guard(storing);
    // The row goes after the table has accepted the deletion; on a refusal it stays in the list.
    // The row's own reference keeps the record valid until Remove.
    if (!RecordTable()->DeleteItem(row->Record))
        return false;
    Remove(row);
    return true;
}

bool TBrakvelExDrawGridList::NewItem(bool append, int index)
{
    TBaseRecordItem* record = CreateRecord();
    if (!record)
        return false;
    auto* row = CreateRow();
    row->Record = record->AddRef();
    // The post compares with the edit copy: a new row starts from empty texts, so only the
    // languages typed into are written (and the first creates the text id).
    CopyLanguageTexts(EditCopy(), *row);
    // The plain list Add puts the row at the end without sorting; its sorted place is found when
    // it is posted. An index equal to Count() also inserts at the end.
    if (append || index < 0 || index > Count())
        rtl::TList::Add(row);
    else
        Insert(index, row);
    return true;
}

bool TBrakvelExDrawGridList::WriteQuietly(const std::function<bool()>& write)
{
    const TStoring guard(storing);
    return write();
}

bool TBrakvelExDrawGridList::PostTexts(TRecordRow& row, TTextFields fields)
{
    const TRecordRow& copy = EditCopy();
    const std::int32_t ownLanguage = SysDB ? SysDB->Texts->Language : 0;
    for (int slot = 0; slot < LanguageCount && Editor; ++slot) {
        // A text is written when it differs from the edit copy or when the record has no text id
        // yet. With id 57, three languages and a change in slot 1 alone, just that slot's list is
        // written. `fields` points into the record, so an id created here is already there when
        // PostItem stores the record.
        if (fields.TextID && (*fields.TextID == 0 || row.Text[slot] != copy.Text[slot])) {
            TTableStrings& list = *Editor->EditorTextList(slot);
            if (!SaveLanguageText(list, *fields.TextID, row.Text[slot]))
                return false;
            row.TextModified[slot] = rtl::Now();
            // The record itself carries the caption of one language, that of SysDB's texts; the
            // other slots are stored through their lists alone.
            if (fields.Caption && list.Language == ownLanguage)
                *fields.Caption = row.Text[slot];
        }
        if (fields.MemoID && (*fields.MemoID == 0 || row.Memo[slot] != copy.Memo[slot])) {
            TTableMemos& list = *Editor->EditorMemoList(slot);
            if (!SaveLanguageMemo(list, *fields.MemoID, row.Memo[slot]))
                return false;
            row.MemoModified[slot] = rtl::Now();
            if (fields.MemoText && list.Language == ownLanguage)
                *fields.MemoText = row.Memo[slot];
        }
    }
    return true;
}

bool TBrakvelExDrawGridList::PostItem(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    if (!row || !row->Record || IndexOf(row) < 0)
        return false;
    if (!PostTexts(*row, TextFields(*row->Record)))
        return false;
    TBaseTableList& table = *RecordTable();
    const bool inserting = Grid && Grid->EditState() == 2;
    const TStoring guard(storing);
    if (!(inserting ? table.AddItem(row->Record) : table.SaveItem(row->Record)))
        return false;
    PlaceAfterPost(row);
    return true;
}

void TBrakvelExDrawGridList::PlaceAfterPost(TRecordRow* row)
{
    const int current = IndexOf(row);
    if (!Grid || OnCompare.IsEmpty() || !Grid->SortColumn()) {
        InvalidateItem(row);
        return;
    }
    // Moving from index 2 to insert index 5 gives target 4; moving from 5 up to 2 keeps 2.
    const int place = FindInsertIndex(row);
    if (place == current) {
        InvalidateItem(row);
        return;
    }
    // The row leaves its place before it is put in again: a later place is one less.
    const int target = current < place ? place - 1 : place;
    Move(current, target);
    Grid->InvalidateGrid();
    Grid->SetRow(target + Grid->FixedRows());
}
