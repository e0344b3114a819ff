#include "defeditor/model/DefinitionTexts.h"

#include "defeditor/model/CommittedListChanges.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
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

// The columns a memo copy reads, with the stamps as the source has them.
constexpr const char* MemoOneStamp = "FK_LangID, Memo, Stamp";
constexpr const char* MemoTwoStamps = "FK_LangID, Memo, Created, Modified";

// The SELECT of the rows of one key in the source's order; the text only depends on the table
// and its index (SQLite spells names in any case), so copies row after row build it once.
QString SelectText(const db::TTable& source, const char* select, const char* keyColumns)
{
    struct TMade {
        QString Table;
        QStringList Order;
        const char* Select = nullptr;
        const char* KeyColumns = nullptr;
        QString Text;
    };
    thread_local std::vector<TMade> made;
    const QStringList order = source.IndexFieldNames();
    for (const TMade& known : made)
        if (known.Select == select && known.KeyColumns == keyColumns && known.Table == source.TableName &&
            known.Order == order)
            return known.Text;
    QStringList ordering;
    for (const QString& column : order)
        ordering << db::QuoteName(column);
    ordering << QStringLiteral("rowid");
    QStringList terms;
    if (*keyColumns != '\0')
        for (const QString& column : QString::fromLatin1(keyColumns).split(QLatin1Char(',')))
            terms << db::QuoteName(column) + QStringLiteral(" = ?");
    const QString where = terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QLatin1String(" AND "));
    const QString text = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                             .arg(QString::fromLatin1(select), db::QuoteName(source.TableName), where,
                                  ordering.join(QLatin1String(", ")));
    made.push_back({source.TableName, order, select, keyColumns, text});
    return text;
}

// The rows of one text or memo of `source` in the source's order, read by a statement of their
// own before anything is written (the source may be the very table the copy writes to). The
// source's cursor and filter stay as they are: setting a filter twice per copied text cost more
// than the copy itself. `select` names the columns read, `keyColumns` those matched with `key`
// (none: every row).
class TSourceRows {
public:
    TSourceRows(db::TTable& source, const char* select, const char* keyColumns,
                const std::vector<db::TDbValue>& key)
    {
        if (!source.Active())
            throw db::EDatabaseError((source.Describe() + QStringLiteral(" is not open")).toStdString());
        statement = std::make_unique<db::TStatement>(source.Database()->Handle(),
                                                     SelectText(source, select, keyColumns), source.Describe());
        statement->Bind(key);
    }
    ~TSourceRows() { statement->Reset(); }
    TSourceRows(const TSourceRows&) = delete;
    TSourceRows& operator=(const TSourceRows&) = delete;

    bool Next() { return statement->Step(); }
    bool HoldsInteger(int column) const { return sqlite3_column_type(statement->Handle(), column) == SQLITE_INTEGER; }
    std::int64_t LargeInt(int column) const { return sqlite3_column_int64(statement->Handle(), column); }
    std::int32_t Integer(int column) const
    {
        return static_cast<std::int32_t>(sqlite3_column_int64(statement->Handle(), column));
    }
    double Real(int column) const { return sqlite3_column_double(statement->Handle(), column); }
    // The stored bytes of a text or blob, the number's text for a number.
    QByteArray Utf8(int column) const
    {
        const db::TDbValue value = db::ReadColumn(statement->Handle(), column);
        if (value.kind == db::TDbValue::Kind::Text || value.kind == db::TDbValue::Kind::Blob)
            return value.bytes;
        return value.ToString().toUtf8();
    }

private:
    std::unique_ptr<db::TStatement> statement;
};

[[noreturn]] void RaiseNotWritten(const char* what, std::int32_t id, std::int32_t language)
{
    throw db::EDatabaseError(std::string(what) + " " + std::to_string(id) + " could not be written in language " +
                             std::to_string(language) + ".");
}

// Read by a bare statement: imports look a text up for every record they copy.
QString StoredContent(const QString& sql, std::int32_t id, std::int32_t language)
{
    db::TDatabase& database = *SysDB->Database;
    db::TStatement read(database.Handle(), sql, database.Describe());
    read.Bind({id, language});
    if (!read.Step())
        return QString();
    const db::TDbValue value = read.Column(0);
    if (value.kind == db::TDbValue::Kind::Text || value.kind == db::TDbValue::Kind::Blob)
        return QString::fromUtf8(value.bytes);
    return value.ToString();
}

// The most rows one text insert writes: a text in every language slot.
constexpr std::size_t RowsPerTextInsert = IDefinitionsEditor::LanguageSlots;

// The insert of `count` rows of "Texts", made once per count: texts are copied row after row.
const QString& TextInsert(std::size_t count)
{
    static const auto made = [] {
        std::array<QString, RowsPerTextInsert + 1> texts;
        QString values;
        for (std::size_t count = 1; count <= RowsPerTextInsert; ++count) {
            values += count == 1 ? QStringLiteral("(?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?)");
            // A row of the same text and language, left by no delete, is overwritten as an edit would.
            texts[count] = QStringLiteral("INSERT OR REPLACE INTO Texts (TextID, FK_LangID, Stamp, Text) VALUES ") + values;
        }
        return texts;
    }();
    return made[count];
}

// Writes the rows of text `target`, as many to a statement as it takes.
void InsertTextRows(db::TDatabase& database, TTextInserts& inserts, std::int32_t target,
                    const std::vector<TSourceRow>& rows)
{
    for (std::size_t first = 0; first < rows.size(); first += RowsPerTextInsert) {
        const std::size_t count = std::min(RowsPerTextInsert, rows.size() - first);
        db::TStatement& insert = inserts.Insert(database, count);
        int parameter = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            insert.Bind(++parameter, db::TDbValue(target));
            insert.Bind(++parameter, db::TDbValue(rows[i].Language));
            insert.Bind(++parameter, db::TDbValue(rows[i].Modified));
            insert.Bind(++parameter, db::TDbValue::Utf8(rows[i].Content));
        }
        insert.Step();
    }
}

constexpr const char* TextColumns = "TextID, FK_LangID, Stamp, Text";

// Whether the column has integer (or numeric) affinity: it then holds every value that equals an
// integer as an integer, so a row's key read as an integer is the id a read by key finds it by.
bool IntegerAffinity(db::TTable& table, const QString& column)
{
    const auto schema = table.Database()->TableSchema(table.TableName);
    if (!schema)
        return false;
    QString type;
    for (qsizetype i = 0; i < schema->Columns.size(); ++i)
        if (schema->Columns[i].compare(column, Qt::CaseInsensitive) == 0)
            type = schema->DeclaredTypes.value(i).toUpper();
    if (type.contains(QLatin1String("INT")))
        return true;
    for (const char* other : {"CHAR", "CLOB", "TEXT", "BLOB", "REAL", "FLOA", "DOUB"})
        if (type.contains(QLatin1String(other)))
            return false;
    return !type.isEmpty();
}

// The rows `read` gives (of TextColumns) with an integer key in the range of ids.
void AppendKeyedRows(TSourceRows& read, std::vector<TTableTexts::TRow>& rows)
{
    while (read.Next()) {
        const std::int64_t key = read.LargeInt(0);
        if (!read.HoldsInteger(0) || key != static_cast<std::int32_t>(key))
            continue;
        rows.push_back({static_cast<std::int32_t>(key), read.Integer(1), read.Real(2), read.Utf8(3)});
    }
}

// Writes the rows of a text read from a source under `target` (0: a new id) as SaveTexts does.
std::int32_t WriteTexts(IDefinitionsEditor* editor, TTextInserts& inserts, std::int32_t target,
                        std::vector<TSourceRow>& rows)
{
    if (rows.empty())
        return 0;

    TSysDB& sys = *SysDB;
    db::TDatabase& database = *sys.Database;
    TTableStrings& own = *sys.Texts;
    // A new text of a few languages is written by one statement, which SQLite keeps whole by
    // itself: a savepoint per text would have SQLite copy aside every page the rows touch.
    std::optional<db::TSavepoint> savepoint;
    if (target != 0 || rows.size() > RowsPerTextInsert)
        savepoint.emplace(database);
    if (target != 0)
        sys.ExecSQL(QStringLiteral("DELETE FROM Texts WHERE TextID = ?"), {target});
    else
        target = sys.NextTextID();
    if (database.ReadOnly)
        RaiseNotWritten("Text", target, own.Language);
    // The own language's row is stamped now, as any text the list adds, unless stamps are kept.
    const bool stampNow = !sys.KeepStamps;
    const rtl::TDateTime now = stampNow ? rtl::Now() : 0.0;

    // A copied text reaches every editor language list of its language, shown or not.
    TCommittedListChanges changes;
    std::vector<TTableStrings*> editorLists;
    changes.Replace(&own, target);
    if (editor) {
        for (int slot = 0; slot < IDefinitionsEditor::LanguageSlots; ++slot) {
            TTableStrings* list = editor->EditorTextList(slot);
            if (list == &own)
                continue;
            changes.Replace(list, target);
            editorLists.push_back(list);
        }
    }

    for (TSourceRow& row : rows) {
        TStringRecord* stored = nullptr;
        if (row.Language == own.Language) {
            auto* record = new TStringRecord;
            record->ID = target;
            record->Text = row.Content;
            record->Stamp = row.Modified;
            if (stampNow) {
                record->Created = now;
                record->Stamp = now;
                row.Modified = now;
            }
            changes.Replace(&own, target, record);
            stored = record;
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
            changes.Replace(list, target, record);
        }
    }
    InsertTextRows(database, inserts, target, rows);
    TCommittedListChanges::ApplyWhenCommitted(database, std::move(changes));
    if (savepoint)
        savepoint->Commit();
    return target;
}

} // namespace

std::int32_t SaveMemos(IDefinitionsEditor* editor, std::int32_t target, db::TTable& source, std::int32_t sourceID)
{
    if (sourceID == 0)
        return 0;
    // Exports of older versions stamp a memo once ("Stamp") instead of twice.
    const bool oneStamp = source.FindField(QStringLiteral("Stamp")) != nullptr;
    std::vector<TSourceRow> rows;
    {
        TSourceRows read(source, oneStamp ? MemoOneStamp : MemoTwoStamps, "MemoID,Type", {sourceID, 0});
        while (read.Next()) {
            TSourceRow row;
            row.Language = read.Integer(0);
            row.Content = read.Utf8(1);
            row.Created = read.Real(2);
            row.Modified = read.Real(oneStamp ? 2 : 3);
            rows.push_back(std::move(row));
        }
    }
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
    TCommittedListChanges changes;
    std::vector<TTableMemos*> editorLists;
    changes.Replace(&own, target);
    if (editor) {
        for (int slot = 0; slot < IDefinitionsEditor::LanguageSlots; ++slot) {
            TTableMemos* list = editor->EditorMemoList(slot);
            if (list == &own)
                continue;
            changes.Replace(list, target);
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
            changes.Replace(&own, target, record);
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
            changes.Replace(list, target, record);
        }
    }
    TCommittedListChanges::ApplyWhenCommitted(database, std::move(changes));
    savepoint.Commit();
    return target;
}

std::int32_t SaveMemoAsNew(IDefinitionsEditor* editor, db::TTable& source, std::int32_t sourceID)
{
    return SaveMemos(editor, 0, source, sourceID);
}

std::int32_t SaveTexts(IDefinitionsEditor* editor, std::int32_t target, db::TTable& source, std::int32_t sourceID)
{
    std::vector<TSourceRow> rows;
    {
        TSourceRows read(source, "FK_LangID, Stamp, Text", "TextID", {sourceID});
        while (read.Next()) {
            TSourceRow row;
            row.Language = read.Integer(0);
            row.Modified = read.Real(1);
            row.Content = read.Utf8(2);
            rows.push_back(std::move(row));
        }
    }
    TTextInserts inserts;
    return WriteTexts(editor, inserts, target, rows);
}

std::int32_t SaveTexts(IDefinitionsEditor* editor, std::int32_t target, TTableTexts& source, std::int32_t sourceID)
{
    std::vector<TSourceRow> rows;
    for (TTableTexts::TRow& text : source.Rows(sourceID)) {
        TSourceRow row;
        row.Language = text.Language;
        row.Modified = text.Stamp;
        row.Content = std::move(text.Content);
        rows.push_back(std::move(row));
    }
    return WriteTexts(editor, source.Inserts(), target, rows);
}

TTextInserts::TTextInserts() = default;
TTextInserts::~TTextInserts() = default;

db::TStatement& TTextInserts::Insert(db::TDatabase& database, std::size_t rows)
{
    if (madeOn != database.Handle()) {
        made.clear();
        made.resize(RowsPerTextInsert + 1);
        madeOn = database.Handle();
    }
    std::unique_ptr<db::TStatement>& insert = made.at(rows);
    if (insert)
        insert->Reset();
    else
        insert = std::make_unique<db::TStatement>(database.Handle(), TextInsert(rows), database.Describe());
    return *insert;
}

std::vector<TTableTexts::TRow> TTableTexts::Rows(std::int32_t textID)
{
    if (!read) {
        wholeTable = IntegerAffinity(table, QStringLiteral("TextID"));
        if (wholeTable) {
            TSourceRows all(table, TextColumns, "", {});
            AppendKeyedRows(all, rows);
            std::stable_sort(rows.begin(), rows.end(),
                             [](const TRow& a, const TRow& b) { return a.TextID < b.TextID; });
        }
        read = true;
    }
    if (!wholeTable) {
        std::vector<TRow> own;
        TSourceRows one(table, TextColumns, "TextID", {textID});
        while (one.Next())
            own.push_back({textID, one.Integer(1), one.Real(2), one.Utf8(3)});
        return own;
    }
    const auto first = std::lower_bound(rows.begin(), rows.end(), textID,
                                        [](const TRow& row, std::int32_t id) { return row.TextID < id; });
    const auto last = std::find_if(first, rows.end(), [&](const TRow& row) { return row.TextID != textID; });
    return {first, last};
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
