/*
 * Loads and posts the texts of records that may lack a text id. LoadLanguage fills one language
 * slot of a row. PostItem compares the row with the edit copy, handles the texts, then writes the
 * record and places the row in the list.
 */
#include "defeditor/model/OptionalTextsGridList.h"

#include "controls/VuskDrawGrid.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/BaseTableList.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"

void TOptionalTextsGridList::LoadLanguage(TRecordRow& row, int slot) const
{
    if (!Editor || !row.Record)
        return;
    const TTextFields fields = TextFields(*row.Record);
    if (*fields.TextID != 0)
        row.Text[slot] = LookupText(*Editor->EditorTextList(slot), *fields.TextID, &row.TextModified[slot]);
    else
        row.Text[slot] = *fields.Caption;
    // MemoID is null for record types without a memo field; the memo slot then stays as it was.
    if (fields.MemoID)
        row.Memo[slot] = LookupMemo(*Editor->EditorMemoList(slot), *fields.MemoID, &row.MemoModified[slot]);
}

bool TOptionalTextsGridList::PostItem(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    if (!row || !row->Record || IndexOf(row) < 0)
        return false;
    const TTextFields fields = TextFields(*row->Record);
    const TRecordRow& before = EditCopy();
    const bool hasTable = SysDB->Database->TableExists(TextTable);
    const std::int32_t ownLanguage = SysDB->Texts ? SysDB->Texts->Language : 0;
    for (int slot = 0; Editor && slot < LanguageCount; ++slot) {
        if (*fields.TextID != 0 && row->Text[slot] == before.Text[slot])
            continue;
        TTableStrings& list = *Editor->EditorTextList(slot);
        if (hasTable && !SaveLanguageText(list, *fields.TextID, row->Text[slot]))
            return false;
        row->TextModified[slot] = rtl::Now();
        if (list.Language == ownLanguage)
            *fields.Caption = row->Text[slot];
    }
    TBaseTableList& table = *RecordTable();
    const bool inserting = Grid && Grid->EditState() == 2;
    // State 2 is an insert, so the table does not hold the record yet and it is added instead of
    // saved. The record comes after the texts, so that a text id set while saving them is written
    // with it.
    if (!(inserting ? table.AddItem(row->Record) : table.SaveItem(row->Record)))
        return false;
    PlaceAfterPost(row);
    return true;
}
