#pragma once
#include "platform/db/DbValue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace db {

class TRowsByKey;
class TTable;

// The columns of one table as the file declares them, in declared order.
struct TTableSchema {
    QString Name;            // as spelled in the file
    QStringList Columns;     // as spelled in the file
    QStringList DeclaredTypes;
    QString AutoIncrementColumn; // the INTEGER PRIMARY KEY AUTOINCREMENT column, or empty
};

// A database file opened under a database name by which tables and queries find it. Opening never
// creates a file unless `CreateIfMissing` is set, and a file that is not SQLite raises an error
// saying it cannot be read. `ReadOnly`, `Exclusive` and `MultiUser` apply at the next `Open`: an
// exclusive single-user connection keeps the file locked against other processes until closed.
// Table, column and index names are looked up in the file's schema without regard to case.
class TDatabase {
public:
    explicit TDatabase(const QString& databaseName = {});
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    QString FileName;
    bool ReadOnly = false;
    bool Exclusive = false;
    bool MultiUser = true;
    bool CreateIfMissing = false;

    const QString& DatabaseName() const { return databaseName; }
    void SetDatabaseName(const QString& name);

    void Open();
    // Opens a read-only copy in memory of a database file's bytes (a database carried inside the
    // program); `FileName` only names it in messages. Bytes that are no SQLite database raise
    // an error saying they cannot be read.
    void OpenImage(const QByteArray& image);
    // Closes the tables open on the connection first (a table kept open would keep the file
    // open and locked), then the connection.
    void Close();
    bool Connected() const { return connection != nullptr; }
    // Whether the open connection can only read: asked for, or the file is write-protected, in
    // which case SQLite opens it for reading alone.
    bool OpenedReadOnly() const;

    bool TableExists(const QString& tableName);
    // The table's columns; none when the file has no such table.
    std::optional<TTableSchema> TableSchema(const QString& tableName);
    // The columns of the index that the file names "<table>_<indexName>"; none when absent.
    std::optional<QStringList> IndexColumns(const QString& tableName, const QString& indexName);
    // The two above are read from the file once per schema version: tables opened row after row
    // ask again and again.

    // Whether SQLite reads the whole table to run `select` (by EXPLAIN QUERY PLAN), asked once
    // per text and schema version.
    bool ScansTable(const QString& select);
    // The rows of `table` by the integer values of `columns` in `orderBy` order, read again only
    // once the file changed; kept while the connection is open.
    std::shared_ptr<const TRowsByKey> RowsByKey(const QString& table, const QStringList& columns,
                                                const QString& orderBy);
    QStringList TableNames();
    // The statements that made the table: its CREATE TABLE first, then its CREATE INDEX
    // statements (indexes SQLite makes by itself have none); empty when the table is absent.
    QStringList CreateStatements(const QString& tableName);
    // Makes the table of `source` here with the same columns and indexes, empty; nothing when
    // this database has the table already. Raises EDatabaseError when the source lacks it.
    void CreateTableLike(TDatabase& source, const QString& tableName);

    // Runs statements that take no parameters and return no rows (schema scripts).
    void ExecuteScript(const QString& sql);
    // Runs one such statement, kept prepared for the next time (savepoints, row after row).
    void ExecuteKept(const QString& sql);

    // Nesting depth of the open savepoints (TSavepoint).
    int SavepointDepth() const { return savepointDepth; }
    // Runs `action` once the change made so far is durable: at once outside savepoints, else when
    // the outermost savepoint is committed; dropped when its savepoint rolls back.
    void WhenCommitted(std::function<void()> action);
    // Runs `action` when the change made so far is undone: when the savepoint open now, or an
    // outer one, rolls back; dropped once the outermost savepoint is committed (and at once
    // outside savepoints, where nothing can be undone any more).
    void WhenRolledBack(std::function<void()> action);
    // The action registered last with WhenCommitted in the savepoint open now; null when it has
    // none or no savepoint is open. A caller may add its work to that action rather than register
    // one per row: both then wait on the same savepoint, in the same order.
    std::function<void()>* LastCommittedAction();

    // The open connection; raises EDatabaseError when the database is closed.
    sqlite3* Handle() const;
    // "Database <name>" (or the file name when the database has no name), for messages.
    QString Describe() const;

    // The open database registered under this name (case-insensitive), or null.
    static TDatabase* FindByName(const QString& name);
    // The same; raises EDatabaseError when no database has that name.
    static TDatabase& ByName(const QString& name);

private:
    friend class TSavepoint;
    friend class TTable;

    void Configure();
    // Forgets what was read of the schema when the file's schema version moved on.
    void CheckSchemaVersion();
    void ForgetSchema();
    std::optional<TTableSchema> ReadTableSchema(const QString& tableName);
    std::optional<QStringList> ReadIndexColumns(const QString& tableName, const QString& indexName);

    QString databaseName;
    sqlite3* connection = nullptr;
    int savepointDepth = 0;
    // The actions waiting on each open savepoint, the innermost last.
    struct TSavepointActions {
        std::vector<std::function<void()>> Committed;
        std::vector<std::function<void()>> RolledBack;
    };
    std::vector<TSavepointActions> pendingActions;
    std::vector<TTable*> openTables;
    std::int64_t schemaVersion = -1;
    std::map<QString, std::optional<TTableSchema>> schemas;
    std::map<QString, std::optional<QStringList>> indexColumns;
    std::map<QString, bool> scanningSelects;
    std::map<QString, std::shared_ptr<const TRowsByKey>> keyedRows;
};

// Makes the database file `path` from SQL scripts run in one transaction into a fresh file beside
// it, which then replaces `path`; a failure leaves no file behind and raises EDatabaseError.
void BuildDatabaseFile(const QString& path, const QStringList& scripts);

} // namespace db
