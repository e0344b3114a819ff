/*
 * Reads, caches and writes definition texts, one language per list. SetLanguage and SetLanguages
 * first let BindLanguage try the rows the database object's own texts list holds; the lists that
 * still need reading go to ReadLanguages, which fills them from one query. GetFallbackText covers
 * ids missing in the list's language by looking in the table itself and caching what it finds.
 * Saving addresses a row by text id plus language, deleting by text id alone.
 */
#include "localdb/TableStrings.h"

#include "localdb/BaseRecordItem.h"
#include "localdb/SysDB.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QStringList>

namespace {

const QString TextsTable = QStringLiteral("Texts");
const QString TextsIndex = QStringLiteral("idxPrimaryKey");

// The record a texts row gives: columns 0, 2 and 3 by position.
TStringRecord* ReadTextRow(db::TDataSet& row)
{
    // The caller owns the new record until a list takes it. Created stays 0, since the row's
    // columns are not read for it.
    auto* record = new TStringRecord;
    record->ID = row.Fields(0).AsInteger();
    record->Stamp = row.Fields(2).AsDateTime();
    record->Text = row.Fields(3).AsUtf8();
    return record;
}

// The file keeps its rows mostly in id order: such a row goes behind the last one without a search.
void AddLoadedText(TTableStrings& list, TStringRecord* record)
{
    // The shortcut needs a strictly higher id and a single view. With ids 3 and 7 listed, a row
    // with id 9 is appended, while 5 or a second 7 goes through InsertSorted.
    const int count = list.Count();
    if (count > 0 && list.ViewCount == 1 && static_cast<TStringRecord*>(static_cast<rtl::TObject*>(list.Get(count - 1)))->ID < record->ID)
        list.Add(record);
    else
        list.InsertSorted(record);
}

} // namespace

void TStringRecord::AssignTo(rtl::TObject* destination) const
{
    // A null destination fails this cast too and ends in the same error as a wrong class.
    auto* target = dynamic_cast<TStringRecord*>(destination);
    if (!target)
        RaiseCannotAssign(*this, destination);
    target->ID = ID;
    target->Created = Created;
    target->Stamp = Stamp;
    target->Text = Text;
}

void TTableStrings::Load()
{
    Table->TableName = TextsTable;
    Table->IndexName = TextsIndex;
}

void TTableStrings::LoadLanguage()
{
    ReadLanguages({this});
}

void TTableStrings::ReadLanguages(const std::vector<TTableStrings*>& lists)
{
    // Without a list there is no database to query, and the IN clause would be empty.
    if (lists.empty())
        return;
    db::TQuery query(lists.front()->Database);
    query.RequestLive = lists.front()->LiveQueries;
    QStringList marks;
    // Marks and parameters grow in step: three lists give "IN (?,?,?)" with their languages in
    // list order.
    for (const TTableStrings* list : lists) {
        marks << QStringLiteral("?");
        query.Params.push_back(list->Language);
    }
    query.SQL = QStringLiteral("SELECT * FROM Texts WHERE FK_LangID IN (%1)").arg(marks.join(QLatin1Char(',')));
    query.Open();
    // The lists are emptied only once the query is open, so a query that fails to open does not
    // cost them their rows.
    for (TTableStrings* list : lists) {
        list->BeginUpdate();
        list->Clear();
    }
    try {
        for (; !query.Eof(); query.Next()) {
            // Each matching list gets a record of its own, so no record is shared. The loop does
            // not stop at the first match because two lists may have the same language.
            const std::int32_t language = query.Fields(1).AsInteger();
            for (TTableStrings* list : lists)
                if (list->Language == language)
                    AddLoadedText(*list, ReadTextRow(query));
        }
    } catch (...) {
        // Every BeginUpdate above needs its EndUpdate on this path as well; rows added before the
        // failure stay listed.
        for (TTableStrings* list : lists)
            list->EndUpdate();
        throw;
    }
    for (TTableStrings* list : lists)
        list->EndUpdate();
}

void TTableStrings::SetLanguage(std::int32_t language)
{
    BindLanguage(Language, language, SysDB ? SysDB->Texts.get() : nullptr, [this] { LoadLanguage(); });
}

void TTableStrings::SetLanguages(const std::vector<TTableStrings*>& lists, const std::vector<std::int32_t>& languages)
{
    // Collects the lists BindLanguage wants read, so that one query serves them all. Surplus
    // entries in the longer vector are ignored.
    std::vector<TTableStrings*> unread;
    for (std::size_t k = 0; k < lists.size() && k < languages.size(); ++k) {
        TTableStrings* list = lists[k];
        list->BindLanguage(list->Language, languages[k], SysDB ? SysDB->Texts.get() : nullptr,
                           [&] { unread.push_back(list); });
    }
    ReadLanguages(unread);
}

QString TTableStrings::GetFallbackText(std::int32_t id)
{
    if (id == 0 || Language == 1)
        return {};
    TStringRecord* found = nullptr;
    Load();
    try {
        Table->Open();
        // Language 5 tries 2 and then 1; language 2 tries only 1.
        const std::int32_t fallback = Language > 2 ? 2 : 1;
        bool located = Table->Locate(QStringLiteral("TextID;FK_LangID"), {id, fallback});
        if (!located && Language > 2)
            located = Table->Locate(QStringLiteral("TextID;FK_LangID"), {id, 1});
        if (located)
            found = ReadTextRow(*Table);
    } catch (...) {
        Table->Close();
        throw;
    }
    Table->ReleaseRow();
    if (!found)
        return {};
    // The list's Language does not change, so from now on FindText returns this fallback text
    // under the id as if it were the list's own.
    WithinUpdate([&] { InsertSorted(found); });
    return found->DecodedText();
}

bool TTableStrings::SaveRecord(TBaseListItem* record)
{
    auto* text = static_cast<TStringRecord*>(record);
    // A new id may be assigned during the write. Putting the old one back after a failure keeps a
    // new record at 0, so the next attempt draws an id again.
    const std::int32_t givenID = text->ID;
    const bool written = WriteSingleRow([&] {
        // An id alone does not identify a row. If text 40 exists only in language 1 and this list
        // has language 3, a second row (40, 3) is appended.
        if (text->ID == 0 || !Table->Locate(QStringLiteral("TextID;FK_LangID"), {text->ID, Language})) {
            if (text->ID == 0)
                text->ID = SysDB->NextTextID();
            Table->Append();
            Table->Fields(0).SetAsInteger(text->ID);
            Table->Fields(1).SetAsInteger(Language);
        } else {
            Table->Edit();
        }
        Table->Fields(3).SetAsUtf8(text->Text);
        Table->Fields(2).SetAsDateTime(text->Stamp);
    });
    if (!written)
        text->ID = givenID;
    return written;
}

bool TTableStrings::DeleteRecord(TBaseListItem* record)
{
    return DeleteEveryRow(QStringLiteral("TextID"), {record->ID});
}

void TTableStrings::StampRecord(TBaseListItem* record, bool adding)
{
    auto* text = static_cast<TStringRecord*>(record);
    // One clock reading serves both fields, so a new text starts with Created equal to Stamp.
    // SaveRecord writes only Stamp.
    const rtl::TDateTime now = rtl::Now();
    if (adding)
        text->Created = now;
    text->Stamp = now;
}
