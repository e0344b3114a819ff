/*
 * Builds one row at a time and inserts it into a single table. Set and SetRequired look a column
 * up and store its value with a mark in `assigned`; Post turns those marks into a prepared insert,
 * binds the marked values in column order, clears the row and runs the insert. `columns`, `values`
 * and `assigned` run in parallel, so one index serves all three. A finished Post leaves no value
 * behind for the next row.
 */
#include "defeditor/import/XmlRowWriter.h"
#include "defeditor/import/XmlSteps.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr std::int32_t RowRefusedText = 131020;

} // namespace

TXmlRowWriter::TXmlRowWriter(db::TDatabase& database, const QString& tableName) : database(database)
{
    // The schema is read once here, so the column list stays as it was when the writer was made.
    const auto schema = database.TableSchema(tableName);
    if (!schema)
        throw db::EDatabaseError(("Table " + tableName + " does not exist in " + database.Describe()).toStdString());
    this->tableName = schema->Name;
    for (const QString& column : schema->Columns) {
        if (column == schema->AutoIncrementColumn)
            autoIncrement = static_cast<int>(columns.size());
        columns.push_back(column.toUtf8());
    }
    values.resize(columns.size());
    assigned.assign(columns.size(), false);
}

TXmlRowWriter::~TXmlRowWriter() = default;

// Tries an exact match first, going round from the column after the last hit: with 4 columns and
// lastFound 3, step 1 gives (3 + 1) % 4 = 0. Only then come the names known to be missing and a
// search that ignores case. A name missing from the table is remembered in `absent`, so asking for
// it again skips that last search.
int TXmlRowWriter::ColumnIndex(const char* column)
{
    // Rows set their columns mostly in the table's order: the search starts after the last found.
    const int count = static_cast<int>(columns.size());
    for (int step = 1; step <= count; ++step) {
        const int index = (lastFound + step) % count;
        if (std::strcmp(columns[static_cast<std::size_t>(index)].constData(), column) == 0)
            return lastFound = index;
    }
    for (const QByteArray& name : absent)
        if (name == column)
            return -1;
    for (int index = 0; index < count; ++index)
        if (qstricmp(columns[static_cast<std::size_t>(index)].constData(), column) == 0)
            return index;
    absent.emplace_back(column);
    return -1;
}

void TXmlRowWriter::Set(const char* column, const db::TDbValue& value)
{
    const int index = ColumnIndex(column);
    if (index < 0)
        return;
    values[static_cast<std::size_t>(index)] = value;
    assigned[static_cast<std::size_t>(index)] = true;
}

void TXmlRowWriter::SetRequired(const char* column, const db::TDbValue& value)
{
    if (ColumnIndex(column) < 0)
        throw db::EDatabaseError(("Table " + tableName + " has no column " + QString::fromUtf8(column)).toStdString());
    Set(column, value);
}

db::TStatement& TXmlRowWriter::InsertStatement()
{
    // The marks themselves are the key: rows that set the same columns share one statement,
    // whatever order they set them in. A new key starts with a null pointer, which is filled
    // below.
    auto& statement = statements[assigned];
    if (statement)
        return *statement;
    QStringList names;
    QStringList marks;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (assigned[i]) {
            names << db::QuoteName(QString::fromUtf8(columns[i]));
            marks << QStringLiteral("?");
        }
    const QString table = db::QuoteName(tableName);
    const QString sql = names.isEmpty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                        : "INSERT INTO " + table + " (" + names.join(QLatin1String(", ")) +
                                              ") VALUES (" + marks.join(QLatin1String(", ")) + ")";
    statement = std::make_unique<db::TStatement>(database.Handle(), sql, "Table " + tableName);
    return *statement;
}

std::int64_t TXmlRowWriter::Post(const QString& record)
{
    db::TStatement& insert = InsertStatement();
    insert.Reset();
    int place = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!assigned[i])
            continue;
        db::TDbValue& value = values[i];
        // A key of 0 would be stored as 0; only as null does SQLite hand out the next number.
        if (static_cast<int>(i) == autoIncrement && !value.IsNull() && value.ToInt64() == 0)
            value = db::TDbValue();
        insert.Bind(++place, value);
    }
    // Cleared before the insert runs, so a refused row leaves nothing in the one made after it.
    std::fill(values.begin(), values.end(), db::TDbValue());
    std::fill(assigned.begin(), assigned.end(), false);
    try {
        insert.Step();
    } catch (const db::EDatabaseError& error) {
        insert.Reset();
        qWarning("Definitions import: %s: %s", qUtf8Printable(record), error.what());
        throw std::runtime_error(XmlImportText(RowRefusedText).arg(record).toStdString());
    }
    // Read straight after the step, since any later insert on this connection would change it.
    const std::int64_t rowid = sqlite3_last_insert_rowid(database.Handle());
    insert.Reset();
    return rowid;
}
