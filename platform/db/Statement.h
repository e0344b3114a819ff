#pragma once
#include "platform/db/DbValue.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// One prepared SQL statement of a connection, taken from and given back to the connection's kept
// statements (TStatementCache). Values are only ever bound, never spliced into the text. Errors raise EDatabaseError with `context` (the database or table name) in the message.
class TStatement {
public:
    TStatement(sqlite3* connection, const QString& sql, const QString& context);
    ~TStatement();
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    // How a text or blob is bound: copied, or read where it is, which the caller keeps alive and
    // unchanged until this statement is destroyed (the kept statements drop their bindings).
    enum class TBytes { Copied, Shared };
    // Binds values to the placeholders from `first` (1-based) on.
    void Bind(const std::vector<TDbValue>& values, int first = 1, TBytes bytes = TBytes::Copied);
    void Bind(int index, const TDbValue& value, TBytes bytes = TBytes::Copied);
    // True when a row is ready.
    bool Step();
    void Reset();

    sqlite3_stmt* Handle() const { return statement; }
    int ColumnCount() const;
    QString ColumnName(int column) const;
    TDbValue Column(int column) const;

private:
    sqlite3* connection;
    sqlite3_stmt* statement = nullptr;
    QByteArray text;
    QString context;
};

// The value of one column of the row `statement` stands on.
TDbValue ReadColumn(sqlite3_stmt* statement, int column);

// Raises the layer's error for an SQLite result code. A write refused because the file is open
// read-only gets the message "<context> is opened read-only; the change was not saved."
[[noreturn]] void RaiseSqliteError(sqlite3* connection, int code, const QString& context);

// An identifier from the schema, quoted for SQL text.
QString QuoteName(const QString& name);

} // namespace db
