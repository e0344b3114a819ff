/*
 * Checks an import file before its content is used and stops at the first fault by throwing a
 * std::runtime_error with a translated reason. CheckImportFile tests the database as a whole, then
 * walks a list of expected tables, such as the two lists built here, for presence, index and text
 * content. TextFault judges a single value; RowName is asked only after a fault, to say which row
 * holds it. The file is only read.
 */
#include "defeditor/import/ImportFileCheck.h"

#include "app/core/VuskCore.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QStringDecoder>
#include <QStringList>

#include <stdexcept>

namespace {

constexpr std::int32_t DamagedText = 123001;
constexpr std::int32_t NoIndexText = 123002;
constexpr std::int32_t TooLongText = 123003;
constexpr std::int32_t NulText = 123004;
constexpr std::int32_t NotUtf8Text = 123005;
constexpr std::int32_t RowText = 123006;
constexpr std::int32_t NoTableText = 123009;

QString Text(std::int32_t textID)
{
    return VuskCore ? VuskCore->GetText(textID) : QString();
}

[[noreturn]] void Refuse(const QString& reason)
{
    throw std::runtime_error(reason.toStdString());
}

QString Quoted(const QString& name)
{
    // SQLite identifiers are quoted by doubling inner quotes: a"b becomes "a""b". Names come from
    // the file's own schema and cannot be bound as parameters.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

void CheckIntegrity(db::TDatabase& file)
{
    db::TQuery query(&file);
    query.SQL = QStringLiteral("PRAGMA integrity_check(1)");
    query.Open();
    // A sound database answers with the single row "ok"; no row at all counts as damaged too.
    if (query.Eof() || query.Fields(0).AsString() != QLatin1String("ok"))
        Refuse(Text(DamagedText));
}

// The columns that name a row of the table: those of its key index, else its row number.
QStringList KeyColumns(db::TDatabase& file, const TImportFileTable& table)
{
    // The first index found wins: the table's listed one, then the two usual names. An empty name
    // is skipped, and rowid serves when none exists.
    for (const QString& index : {table.Index, QStringLiteral("idxPrimaryKey"), QStringLiteral("idxPrimary")})
        if (!index.isEmpty())
            if (const auto columns = file.IndexColumns(table.Name, index))
                return *columns;
    return {QStringLiteral("rowid")};
}

// "TextID 600, FK_LangID 2" of the row.
QString RowName(db::TDatabase& file, const QString& tableName, const QStringList& keys, std::int64_t rowid)
{
    QStringList selected;
    for (const QString& key : keys)
        selected << Quoted(key);
    db::TQuery query(&file);
    query.SQL = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(selected.join(QLatin1String(", ")),
                                                                          Quoted(tableName));
    query.Params = {db::TDbValue(rowid)};
    query.Open();
    QStringList parts;
    // When the row is not found the loop does not run, and the message carries an empty row name.
    for (int i = 0; !query.Eof() && i < keys.size(); ++i)
        parts << keys[i] + QLatin1Char(' ') + query.Fields(i).AsString();
    return Text(RowText).arg(parts.join(QLatin1String(", ")), tableName);
}

int LimitOf(const QString& tableName, const QString& column)
{
    // The column is tested before the table, so an InternalName column has its own limit in
    // whatever table it stands. Case is ignored, as SQLite does for names.
    if (column.compare(QLatin1String("InternalName"), Qt::CaseInsensitive) == 0)
        return InternalNameLimit;
    if (tableName.compare(QLatin1String("Memos"), Qt::CaseInsensitive) == 0)
        return MemoLimit;
    return TextLimit;
}

// The reason text (one of the three) when the bytes break a rule; 0 when they keep them all.
std::int32_t TextFault(const QByteArray& bytes, int limit)
{
    // This must be tested on its own, since a NUL byte is valid UTF-8 and would pass the decoder
    // below.
    if (bytes.contains('\0'))
        return NulText;
    // Stateless makes a sequence cut off at the end of the value an error instead of a remainder
    // kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return NotUtf8Text;
    // The length counts UTF-16 units, not bytes: "é" is two bytes but counts 1, while an emoji
    // outside the basic plane counts 2. A value exactly at the limit passes.
    return decoded.size() > limit ? TooLongText : 0;
}

// Every value of the file's table that is held as text, whatever the column declares.
void CheckTexts(db::TDatabase& file, const TImportFileTable& table, const db::TTableSchema& schema)
{
    const QStringList keys = KeyColumns(file, table);
    for (const QString& column : schema.Columns) {
        const int limit = LimitOf(schema.Name, column);
        db::TQuery query(&file);
        // SQLite types each value, not the column, so typeof picks the text values wherever they
        // are. The cast hands over their raw bytes, so that TextFault sees NULs and broken
        // sequences undecoded.
        query.SQL = QStringLiteral("SELECT rowid, CAST(%1 AS BLOB) FROM %2 WHERE typeof(%1) = 'text'")
                        .arg(Quoted(column), Quoted(schema.Name));
        for (query.Open(); !query.Eof(); query.Next()) {
            const std::int32_t fault = TextFault(query.Fields(1).AsBlob().value_or(QByteArray()), limit);
            if (fault == 0)
                continue;
            const QString row = RowName(file, schema.Name, keys, query.Fields(0).AsLargeInt());
            Refuse(fault == TooLongText ? Text(fault).arg(column, row).arg(limit) : Text(fault).arg(column, row));
        }
    }
}

} // namespace

std::vector<TImportFileTable> ApplicationFileTables()
{
    const QString key = QStringLiteral("idxPrimaryKey");
    // Each entry holds the table name, the index it must have (empty for none) and whether the
    // table must exist.
    return {{QStringLiteral("Texts"), key, true},         {QStringLiteral("Memos"), {}, true},
            {QStringLiteral("Groups"), {}, true},         {QStringLiteral("Pars"), {}, false},
            {QStringLiteral("EnumItemsCache"), {}, false}, {QStringLiteral("EnumItems"), key, false},
            {QStringLiteral("DefEnums"), QStringLiteral("idxPrimary"), false},
            {QStringLiteral("Quantities"), key, false},   {QStringLiteral("Units"), key, false},
            {QStringLiteral("Applications"), {}, false},  {QStringLiteral("AppGroups"), {}, false},
            {QStringLiteral("Alarms"), {}, false}};
}

std::vector<TImportFileTable> DeviceFileTables()
{
    return {{QStringLiteral("Texts"), QStringLiteral("idxPrimaryKey"), true},
            {QStringLiteral("Memos"), {}, true},
            {QStringLiteral("Devices"), {}, true},
            {QStringLiteral("DeviceVersions"), {}, true}};
}

void CheckImportFile(db::TDatabase& file, const std::vector<TImportFileTable>& tables)
{
    // This goes first because the checks below read through the same pages and indexes.
    CheckIntegrity(file);
    for (const TImportFileTable& table : tables) {
        const std::optional<db::TTableSchema> schema = file.TableSchema(table.Name);
        if (!schema) {
            if (table.Required)
                Refuse(Text(NoTableText).arg(table.Name));
            continue;
        }
        // An optional table may be absent, but once present it must have its listed index: a file
        // without Units passes, one whose Units lacks idxPrimaryKey is refused.
        if (!table.Index.isEmpty() && !file.IndexColumns(table.Name, table.Index))
            Refuse(Text(NoIndexText).arg(table.Name, table.Index));
        CheckTexts(file, table, *schema);
    }
}
