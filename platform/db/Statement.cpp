/*
 * Wraps SQLite's prepare, bind, step and column calls so that a failing result code surfaces as
 * EDatabaseError with the caller's context in front. A statement comes from TStatementCache when
 * one of the same text is kept and is prepared otherwise; the destructor hands it back. In
 * between, a user binds values, steps until false and reads columns of the current row. Once
 * stepped, a statement needs Reset before it accepts new bindings.
 */
#include "platform/db/Statement.h"

#include "platform/db/DbError.h"
#include "platform/db/StatementCache.h"

#include <sqlite3.h>

namespace db {

namespace {

QString ErrorText(sqlite3* connection, int code)
{
    // The connection's message describes its latest failed call, so it is used just when that call
    // gave this very code; otherwise the generic text for the code serves.
    if (connection && sqlite3_errcode(connection) == code)
        return QString::fromUtf8(sqlite3_errmsg(connection));
    return QString::fromUtf8(sqlite3_errstr(code));
}

} // namespace

void RaiseSqliteError(sqlite3* connection, int code, const QString& context)
{
    // The low byte is the primary code, so an extended code such as SQLITE_READONLY_DBMOVED (1032,
    // low byte 8) takes the SQLITE_READONLY case.
    switch (code & 0xFF) {
    case SQLITE_READONLY:
        throw EDatabaseError((context + " is opened read-only; the change was not saved.").toStdString());
    case SQLITE_NOTADB:
        throw EDatabaseError((context + " cannot be read: it is not an SQLite database (files of the "
                              "former database engine cannot be opened).").toStdString());
    case SQLITE_CORRUPT:
        throw EDatabaseError((context + " cannot be read: the database file is damaged.").toStdString());
    default:
        throw EDatabaseError((context + ": " + ErrorText(connection, code)).toStdString());
    }
}

QString QuoteName(const QString& name)
{
    QString quoted = name;
    // A quote inside the name is doubled, or it would end the identifier early: a"b becomes
    // "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

TStatement::TStatement(sqlite3* connection, const QString& sql, const QString& context)
    : connection(connection), text(sql.toUtf8()), context(context)
{
    statement = TStatementCache::Take(connection, text);
    if (statement)
        return;
    const int code = sqlite3_prepare_v2(connection, text.constData(), static_cast<int>(text.size()), &statement,
                                        nullptr);
    // The destructor does not run for a constructor that throws, so the handle is finalized here;
    // on null that does nothing.
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        RaiseSqliteError(connection, code, context);
    }
    // Empty text or a lone comment prepares without an error yet yields no statement.
    if (!statement)
        throw EDatabaseError((context + ": the SQL text holds no statement").toStdString());
}

TStatement::~TStatement()
{
    TStatementCache::Keep(connection, text, statement);
}

void TStatement::Bind(const std::vector<TDbValue>& values, int first, TBytes bytes)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        Bind(first + static_cast<int>(i), values[i], bytes);
}

void TStatement::Bind(int index, const TDbValue& value, TBytes bytes)
{
    // SQLITE_STATIC makes SQLite keep the caller's pointer, SQLITE_TRANSIENT makes it copy the
    // bytes before the bind call returns.
    const sqlite3_destructor_type keep = bytes == TBytes::Shared ? SQLITE_STATIC : SQLITE_TRANSIENT;
    int code = SQLITE_OK;
    switch (value.kind) {
    case TDbValue::Kind::Null:
        code = sqlite3_bind_null(statement, index);
        break;
    case TDbValue::Kind::Integer:
        code = sqlite3_bind_int64(statement, index, value.integer);
        break;
    case TDbValue::Kind::Real:
        code = sqlite3_bind_double(statement, index, value.real);
        break;
    case TDbValue::Kind::Text:
        code = sqlite3_bind_text64(statement, index, value.bytes.constData(),
                                   static_cast<sqlite3_uint64>(value.bytes.size()), keep, SQLITE_UTF8);
        break;
    case TDbValue::Kind::Blob:
        code = sqlite3_bind_blob64(statement, index, value.bytes.constData(),
                                   static_cast<sqlite3_uint64>(value.bytes.size()), keep);
        break;
    }
    if (code == SQLITE_RANGE)
        throw EDatabaseError((context + QStringLiteral(": the statement has no parameter %1").arg(index)).toStdString());
    if (code != SQLITE_OK)
        RaiseSqliteError(connection, code, context);
}

bool TStatement::Step()
{
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // Ends the failed run so that the statement can be bound and stepped again and holds no read
    // open.
    sqlite3_reset(statement);
    RaiseSqliteError(connection, code, context);
}

void TStatement::Reset()
{
    sqlite3_reset(statement);
}

int TStatement::ColumnCount() const
{
    return sqlite3_column_count(statement);
}

QString TStatement::ColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(statement, column));
}

TDbValue TStatement::Column(int column) const
{
    return ReadColumn(statement, column);
}

TDbValue ReadColumn(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return TDbValue(static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return TDbValue(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // The pointer is fetched before the length, so the length counts the UTF-8 form just
        // returned. The bytes are copied because SQLite's buffer lasts only until the statement
        // moves on.
        return TDbValue::Utf8(QByteArray(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return TDbValue::Blob(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default:
        return {};
    }
}

} // namespace db
