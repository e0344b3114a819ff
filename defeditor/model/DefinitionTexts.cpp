#include "defeditor/model/DefinitionTexts.h"

#include "defeditor/model/CommittedListChanges.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One language's row of a source text or memo, as read before anything is written: the source
// may be the very table the copy writes to.
struct TSourceRow {
    std::int32_t Language = 0;
    QByteArray Content;
    rtl::TDateTime Created = 0.0;
    rtl::TDateTime Modified = 0.0;
};

// Reads the rows that `filter` selects in the source's order, then switches filtering off again,
// also when the read fails.
std::vector<TSourceRow> ReadSourceRows(db::TTable& source, const std::vector<std::pair<QString, db::TDbValue>>& filter,
                                       const std::function<TSourceRow(db::TTable&)>& read)
{
    std::vector<TSourceRow> rows;
    try {
        source.SetFilter(filter);
        for (source.First(); !source.Eof(); source.Next())
            rows.push_back(read(source));
    } catch (...) {
        source.SetFilter({});
        throw;
    }
    source.SetFilter({});
    return rows;
}

[[noreturn]] void RaiseNotWritten(const char* what, std::int32_t id, std::int32_t language)
{
    throw db::EDatabaseError(std::string(what) + " " + std::to_string(id) + " could not be written in language " +
                             std::to_string(language) + ".");
}

QString StoredContent(const QString& sql, std::int32_t id, std::int32_t language)
{
    db::TQuery query(SysDB->Database.get());
    query.SQL = sql;
    query.Params = {id, language};
    query.Open();
    return query.Eof() ? QString() : QString::fromUtf8(query.Fields(0).AsUtf8());
}

} // namespace

std::int32_t SaveMemos(IDefinitionsEditor* editor, std::int32_t target, db::TTable& source, std::int32_t sourceID)
{
    if (sourceID == 0)
        return 0;
    const std::vector<TSourceRow> rows =
        ReadSourceRows(source, {{QStringLiteral("MemoID"), sourceID}, {QStringLiteral("Type"), 0}}, [](db::TTable& row) {
            TSourceRow read;
            read.Language = row.FieldByName(QStringLiteral("FK_LangID")).AsInteger();
            read.Content = row.FieldByName(QStringLiteral("Memo")).AsUtf8();
            if (db::TField* stamp = row.FindField(QStringLiteral("Stamp"))) {
                read.Created = read.Modified = stamp->AsDateTime();
            } else {
                read.Created = row.FieldByName(QStringLiteral("Created")).AsDateTime();
                read.Modified = row.FieldByName(QStringLiteral("Modified")).AsDateTime();
            }
            return read;
        });
    if (rows.empty())
        return 0;

    TSysDB& sys = *SysDB;
    db::TDatabase& database = *sys.Database;
    TTableMemos& own = *sys.Memos;
    db::TSavepoint savepoint(database);
    if (target != 0)
        sys.ExecSQL(QStringLiteral("DELETE FROM Memos WHERE Type = 0 AND MemoID = ?"), {target});
    else
        target = sys.NextMemoID(0);

    // Whatever the lists held of the target goes; each takes the copy of its own language.
    auto changes = std::make_shared<TCommittedListChanges>();
    std::vector<TTableMemos*> editorLists;
    changes->Replace(&own, target);
    if (editor) {
        for (int slot = 0; slot < IDefinitionsEditor::LanguageSlots; ++slot) {
            TTableMemos* list = editor->EditorMemoList(slot);
            if (list == &own)
                continue;
            changes->Replace(list, target);
            if (slot < editor->EditorLanguageCount())
                editorLists.push_back(list);
        }
    }

    for (const TSourceRow& row : rows) {
        TMemoRecord* stored = nullptr;
        if (row.Language == own.Language) {
            auto* record = new TMemoRecord;
            record->ID = target;
            record->Memo = row.Content;
            if (!own.WriteNewRecord(record)) {
                delete record;
                RaiseNotWritten("Memo", target, row.Language);
            }
            changes->Replace(&own, target, record);
            stored = record;
        } else {
            sys.ExecSQL(QStringLiteral("INSERT INTO Memos (MemoID, Type, FK_LangID, Memo, Created, Modified) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {target, 0, row.Language, db::TDbValue::Utf8(row.Content), row.Created, row.Modified});
        }
        for (TTableMemos* list : editorLists) {
            if (list->Language != row.Language)
                continue;
            TMemoRecord* record = stored;
            if (!record) {
                record = new TMemoRecord;
                record->ID = target;
                record->Memo = row.Content;
                record->Created = row.Created;
                record->Modified = row.Modified;
            }
            changes->Replace(list, target, record);
        }
    }
    TCommittedListChanges::ApplyWhenCommitted(database, changes);
    savepoint.Commit();
    return target;
}

std::int32_t SaveMemoAsNew(IDefinitionsEditor* editor, db::TTable& source, std::int32_t sourceID)
{
    return SaveMemos(editor, 0, source, sourceID);
}

std::int32_t SaveTexts(IDefinitionsEditor* editor, std::int32_t target, db::TTable& source, std::int32_t sourceID)
{
    const std::vector<TSourceRow> rows =
        ReadSourceRows(source, {{QStringLiteral("TextID"), sourceID}}, [](db::TTable& row) {
            TSourceRow read;
            read.Language = row.FieldByName(QStringLiteral("FK_LangID")).AsInteger();
            read.Modified = row.FieldByName(QStringLiteral("Stamp")).AsDateTime();
            read.Content = row.FieldByName(QStringLiteral("Text")).AsUtf8();
            return read;
        });
    if (rows.empty())
        return 0;

    TSysDB& sys = *SysDB;
    db::TDatabase& database = *sys.Database;
    TTableStrings& own = *sys.Texts;
    db::TSavepoint savepoint(database);
    if (target != 0)
        sys.ExecSQL(QStringLiteral("DELETE FROM Texts WHERE TextID = ?"), {target});
    else
        target = sys.NextTextID();

    // A copied text reaches every editor language list of its language, shown or not.
    auto changes = std::make_shared<TCommittedListChanges>();
    std::vector<TTableStrings*> editorLists;
    changes->Replace(&own, target);
    if (editor) {
        for (int slot = 0; slot < IDefinitionsEditor::LanguageSlots; ++slot) {
            TTableStrings* list = editor->EditorTextList(slot);
            if (list == &own)
                continue;
            changes->Replace(list, target);
            editorLists.push_back(list);
        }
    }

    for (const TSourceRow& row : rows) {
        TStringRecord* stored = nullptr;
        if (row.Language == own.Language) {
            auto* record = new TStringRecord;
            record->ID = target;
            record->Text = row.Content;
            record->Stamp = row.Modified;
            if (!own.WriteNewRecord(record)) {
                delete record;
                RaiseNotWritten("Text", target, row.Language);
            }
            changes->Replace(&own, target, record);
            stored = record;
        } else {
            sys.ExecSQL(QStringLiteral("INSERT INTO Texts (TextID, FK_LangID, Stamp, Text) VALUES (?, ?, ?, ?)"),
                        {target, row.Language, row.Modified, db::TDbValue::Utf8(row.Content)});
        }
        for (TTableStrings* list : editorLists) {
            if (list->Language != row.Language)
                continue;
            TStringRecord* record = stored;
            if (!record) {
                record = new TStringRecord;
                record->ID = target;
                record->Text = row.Content;
                record->Stamp = row.Modified;
            }
            changes->Replace(list, target, record);
        }
    }
    TCommittedListChanges::ApplyWhenCommitted(database, changes);
    savepoint.Commit();
    return target;
}

std::int32_t SaveTextAsNew(IDefinitionsEditor* editor, db::TTable& source, std::int32_t sourceID)
{
    return SaveTexts(editor, 0, source, sourceID);
}

std::int32_t CopyMemoAsNew(IDefinitionsEditor* editor, std::int32_t memoID)
{
    if (memoID == 0)
        return 0;
    db::TTable source(SysDB->Database.get());
    source.TableName = QStringLiteral("Memos");
    source.IndexName = QStringLiteral("idxPrimaryKey");
    source.Open();
    return SaveMemos(editor, 0, source, memoID);
}

std::int32_t CopyTextAsNew(IDefinitionsEditor* editor, std::int32_t textID)
{
    if (textID == 0)
        return 0;
    db::TTable source(SysDB->Database.get());
    source.TableName = QStringLiteral("Texts");
    source.IndexName = QStringLiteral("idxPrimaryKey");
    source.Open();
    return SaveTexts(editor, 0, source, textID);
}

QString LookupText(TTableStrings& list, std::int32_t textID, rtl::TDateTime* stamp)
{
    const TStringRecord* record = textID != 0 ? list.FindText(textID) : nullptr;
    if (stamp)
        *stamp = record ? record->Stamp : 0.0;
    return record ? record->DecodedText() : QString();
}

QString LookupMemo(TTableMemos& list, std::int32_t memoID, rtl::TDateTime* stamp)
{
    const TMemoRecord* record = memoID != 0 ? list.FindMemo(memoID) : nullptr;
    if (stamp)
        *stamp = !record ? 0.0 : std::trunc(record->Modified) != 0.0 ? record->Modified : record->Created;
    return record ? record->DecodedMemo() : QString();
}

bool SaveLanguageText(TTableStrings& list, std::int32_t& textID, const QString& text)
{
    TStringRecord* stored = textID > LastReservedTextID ? list.FindText(textID) : nullptr;
    if (stored) {
        const QByteArray oldText = stored->Text;
        const rtl::TDateTime oldStamp = stored->Stamp;
        stored->Text = text.toUtf8();
        if (!list.SaveItem(stored)) {
            stored->Text = oldText;
            stored->Stamp = oldStamp;
            return false;
        }
    } else {
        auto* record = new TStringRecord;
        record->ID = textID > LastReservedTextID ? textID : 0;
        record->Text = text.toUtf8();
        if (!list.AddItem(record)) {
            delete record;
            return false;
        }
        textID = record->ID;
        stored = record;
    }
    // The database object keeps the texts of its language for every caption lookup.
    TTableStrings* own = SysDB ? SysDB->Texts.get() : nullptr;
    if (own && own != &list && own->Language == list.Language) {
        if (TStringRecord* mirrored = own->FindText(textID)) {
            if (mirrored != stored)
                stored->AssignTo(mirrored);
        } else {
            auto* copy = new TStringRecord;
            stored->AssignTo(copy);
            own->InsertSorted(copy);
        }
    }
    return true;
}

bool SaveLanguageMemo(TTableMemos& list, std::int32_t& memoID, const QString& memo)
{
    if (TMemoRecord* stored = memoID != 0 ? list.FindMemo(memoID) : nullptr) {
        const QByteArray oldMemo = stored->Memo;
        const rtl::TDateTime oldCreated = stored->Created;
        const rtl::TDateTime oldModified = stored->Modified;
        stored->Memo = memo.toUtf8();
        if (list.SaveItem(stored))
            return true;
        stored->Memo = oldMemo;
        stored->Created = oldCreated;
        stored->Modified = oldModified;
        return false;
    }
    auto* record = new TMemoRecord;
    record->ID = memoID;
    record->Memo = memo.toUtf8();
    if (!list.AddItem(record)) {
        delete record;
        return false;
    }
    memoID = record->ID;
    return true;
}

QString StoredText(std::int32_t textID)
{
    return StoredContent(QStringLiteral("SELECT Text FROM Texts WHERE TextID = ? AND FK_LangID = ?"), textID,
                         SysDB->Texts->Language);
}

QString StoredMemo(std::int32_t memoID)
{
    return StoredContent(QStringLiteral("SELECT Memo FROM Memos WHERE Type = 0 AND MemoID = ? AND FK_LangID = ?"),
                         memoID, SysDB->Memos->Language);
}
