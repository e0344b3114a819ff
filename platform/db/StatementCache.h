#pragma once
#include <QByteArray>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Prepared statements a connection keeps once their user is done with them, by SQL text, so that
// code running the same statement row after row (a table opened per write, a filter set per
// group) pays for parsing and planning once. A kept statement is reset and holds no bindings;
// SQLite prepares it again by itself when the schema changed. The connection's statements are
// finalized before it closes.
class TStatementCache {
public:
    // The connection keeps statements from now on, until it is forgotten.
    static void Admit(sqlite3* connection);
    // A kept statement of this text, taken out of the cache; null when none is kept.
    static sqlite3_stmt* Take(sqlite3* connection, const QByteArray& sql);
    // Keeps the statement for the next user of the text, or finalizes it when the connection
    // keeps enough already or keeps none (not admitted, or forgotten as it closed).
    static void Keep(sqlite3* connection, const QByteArray& sql, sqlite3_stmt* statement);
    // Finalizes every statement kept for the connection.
    static void Forget(sqlite3* connection);
};

} // namespace db
