/*
 * Keeps a registry of SQLite connections that are looked up by name, and answers questions about
 * each file's schema from caches. Open and OpenImage both store the connection before running
 * Configure, because its steps go through Handle, and both close it again when Configure fails.
 * Lookups of columns, indexes and query plans first compare the file's schema version, and a
 * change empties all the caches together. Callbacks tied to savepoints are queued on the innermost
 * one. BuildDatabaseFile fills a fresh file through a short-lived TDatabase before swapping it in.
 */
#include "platform/db/Database.h"

#include "platform/db/DbError.h"
#include "platform/db/RowsByKey.h"
#include "platform/db/Statement.h"
#include "platform/db/StatementCache.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace db {

namespace {

// Databases by name; used from the main thread only, as the tables and queries that find them.
std::vector<TDatabase*>& Registry()
{
    // Built on first use, so a TDatabase with static lifetime can register during start-up, and
    // the vector then outlives it. The pointers are not owned: each constructor adds one and the
    // destructor takes it out.
    static std::vector<TDatabase*> databases;
    return databases;
}

// A connection is used by one thread only (the one that finds it in the registry), so SQLite
// need not lock it on every call: a row written takes dozens of calls.
constexpr int ConnectionFlags = SQLITE_OPEN_NOMUTEX;

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TDatabase::TDatabase(const QString& databaseName) : databaseName(databaseName)
{
    Registry().push_back(this);
}

TDatabase::~TDatabase()
{
    // Closing comes first, while the object is still registered, and also closes the tables that
    // are still open on it.
    Close();
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TDatabase::SetDatabaseName(const QString& name)
{
    // The registry holds pointers and compares names at lookup, so a new name counts at once
    // without registering again.
    databaseName = name;
}

TDatabase* TDatabase::FindByName(const QString& name)
{
    // Matches by name alone, connected or not. Of two databases with the same name, the one
    // constructed first wins.
    for (TDatabase* database : Registry())
        if (SameName(database->databaseName, name))
            return database;
    return nullptr;
}

TDatabase& TDatabase::ByName(const QString& name)
{
    if (TDatabase* found = FindByName(name))
        return *found;
    throw EDatabaseError(("No database is named " + name).toStdString());
}

QString TDatabase::Describe() const
{
    return QStringLiteral("Database ") + (databaseName.isEmpty() ? FileName : databaseName);
}

sqlite3* TDatabase::Handle() const
{
    if (!connection)
        throw EDatabaseError((Describe() + " is not open").toStdString());
    return connection;
}

void TDatabase::Open()
{
    // Opening twice does nothing, so changed settings take effect only after a Close.
    if (connection)
        return;
    if (FileName.isEmpty())
        throw EDatabaseError((Describe() + ": no database file was named").toStdString());
    if (!CreateIfMissing && !QFileInfo::exists(FileName))
        throw EDatabaseError(("The database file " + FileName + " does not exist").toStdString());

    // With ReadOnly and CreateIfMissing both set, the existence check above is passed over but
    // SQLITE_OPEN_CREATE is not added, so a missing file fails in sqlite3_open_v2 instead.
    int flags = (ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | ConnectionFlags;
    if (CreateIfMissing && !ReadOnly)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray path = FileName.toUtf8();
    sqlite3* opened = nullptr;
    const int code = sqlite3_open_v2(path.constData(), &opened, flags, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. The message belongs to
        // it and must be copied before the close; without a connection only the code's general
        // text is left.
        const QString message = QString::fromUtf8(opened ? sqlite3_errmsg(opened) : sqlite3_errstr(code));
        sqlite3_close(opened);
        throw EDatabaseError(("The database file " + FileName + " cannot be opened: " + message).toStdString());
    }
    // Set before Configure, whose scripts reach the connection through Handle. SQLite reads the
    // file lazily, so a file that is no database passes the open above and fails only in
    // Configure; the handler then closes the connection so that Connected stays false.
    connection = opened;
    TStatementCache::Admit(connection);
    try {
        Configure();
    } catch (...) {
        Close();
        throw;
    }
}

bool TDatabase::OpenedReadOnly() const
{
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown schema name, hence the
    // comparison with 1.
    return sqlite3_db_readonly(Handle(), "main") == 1;
}

void TDatabase::OpenImage(const QByteArray& image)
{
    if (connection)
        return;
    sqlite3* opened = nullptr;
    int code = sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE | ConnectionFlags, nullptr);
    if (code == SQLITE_OK) {
        // SQLite takes the copy and frees it with the connection.
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(image.size())));
        if (!copy && !image.isEmpty())
            code = SQLITE_NOMEM;
        else {
            // The buffer comes from sqlite3_malloc64 because SQLITE_DESERIALIZE_FREEONCLOSE makes
            // SQLite release it with its own allocator, even when sqlite3_deserialize fails. For
            // that reason no path here frees it.
            std::copy(image.begin(), image.end(), copy);
            code = sqlite3_deserialize(opened, "main", copy, image.size(), image.size(),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
        }
    }
    if (code != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_close(opened);
        throw EDatabaseError((Describe() + " cannot be opened in memory: " + message).toStdString());
    }
    connection = opened;
    TStatementCache::Admit(connection);
    try {
        Configure();
    } catch (...) {
        Close();
        throw;
    }
}

// Runs once per new connection. The locking mode must be set before the first read, since that
// read takes the lock which exclusive mode then keeps. The negative cache_size counts KiB, so
// -32768 allows 32 MiB.
void TDatabase::Configure()
{
    sqlite3_extended_result_codes(connection, 1);
    // Another connection's lock is waited for up to 2000 ms before a call fails as busy.
    sqlite3_busy_timeout(connection, 2000);
    // MultiUser overrides Exclusive, and it defaults to true: setting Exclusive alone leaves the
    // locking mode NORMAL.
    const bool exclusive = Exclusive && !MultiUser;
    ExecuteScript(exclusive ? QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")
                            : QStringLiteral("PRAGMA locking_mode=NORMAL"));
    // Reading the schema proves the file is an SQLite database (and takes the lock when exclusive).
    const QString context = "The database file " + FileName;
    TStatement check(connection, QStringLiteral("SELECT count(*) FROM sqlite_master"), context);
    check.Step();
    // Room for every page a bulk import touches (SQLite's default holds 2 MiB): a transaction
    // that outgrows the cache writes pages out early and reads them back, syncing the journal
    // each time. Pages are only taken as they are read, so small files stay small in memory.
    ExecuteScript(QStringLiteral("PRAGMA cache_size=-32768"));
}

void TDatabase::Close()
{
    if (!connection)
        return;
    // Each table takes itself off the list as it closes.
    while (!openTables.empty())
        openTables.back()->Close();
    // The caches describe this file only; the next Open may use another FileName.
    ForgetSchema();
    TStatementCache::Forget(connection);
    // Unlike sqlite3_close, the v2 call accepts statements that are not yet finalized and puts off
    // the release until they are gone.
    sqlite3_close_v2(connection);
    connection = nullptr;
    savepointDepth = 0;
    // Actions still waiting are dropped here without being run.
    pendingActions.clear();
}

void TDatabase::WhenCommitted(std::function<void()> action)
{
    // Outside savepoints the action runs before this call returns, so the caller's state must
    // already be ready for it.
    if (savepointDepth == 0 || pendingActions.empty())
        action();
    else
        pendingActions.back().Committed.push_back(std::move(action));
}

void TDatabase::WhenRolledBack(std::function<void()> action)
{
    if (savepointDepth != 0 && !pendingActions.empty())
        pendingActions.back().RolledBack.push_back(std::move(action));
}

std::function<void()>* TDatabase::LastCommittedAction()
{
    if (savepointDepth == 0 || pendingActions.empty() || pendingActions.back().Committed.empty())
        return nullptr;
    // Points into a vector: registering another action in the same savepoint may move the
    // elements, so use the pointer at once and do not keep it.
    return &pendingActions.back().Committed.back();
}

// Statements run in order up to the first failure. Those before it stay in effect unless the
// caller opened a transaction, as BuildDatabaseFile does.
void TDatabase::ExecuteScript(const QString& sql)
{
    sqlite3* handle = Handle();
    char* error = nullptr;
    const QByteArray text = sql.toUtf8();
    const int code = sqlite3_exec(handle, text.constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (code != SQLITE_OK)
        RaiseSqliteError(handle, code, Describe());
}

void TDatabase::ExecuteKept(const QString& sql)
{
    TStatement statement(Handle(), sql, Describe());
    // One step runs a statement that returns no rows to its end.
    statement.Step();
}

QStringList TDatabase::TableNames()
{
    // An underscore in LIKE matches any character, so it is escaped: sqlite_sequence is left out,
    // while a table named sqliteXdata is still listed.
    TStatement statement(Handle(),
                         QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
                         Describe());
    QStringList names;
    while (statement.Step())
        names << statement.Column(0).ToString();
    return names;
}

bool TDatabase::TableExists(const QString& tableName)
{
    TStatement statement(
        Handle(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        Describe());
    statement.Bind(1, tableName);
    return statement.Step();
}

// Also drops the keyed rows. Callers that hold a shared pointer from RowsByKey keep their copy
// alive.
void TDatabase::ForgetSchema()
{
    schemaVersion = -1;
    schemas.clear();
    indexColumns.clear();
    scanningSelects.clear();
    keyedRows.clear();
}

void TDatabase::CheckSchemaVersion()
{
    // SQLite raises this number with every schema change, including those made by other
    // connections. With 5 remembered and 6 read, the caches are emptied and 6 is kept; the
    // assignment must follow ForgetSchema, which resets the number to -1.
    TStatement version(Handle(), QStringLiteral("PRAGMA schema_version"), Describe());
    version.Step();
    const std::int64_t current = version.Column(0).ToInt64();
    if (current != schemaVersion) {
        ForgetSchema();
        schemaVersion = current;
    }
}

bool TDatabase::ScansTable(const QString& select)
{
    CheckSchemaVersion();
    const auto known = scanningSelects.find(select);
    if (known != scanningSelects.end())
        return known->second;
    TStatement plan(Handle(), QStringLiteral("EXPLAIN QUERY PLAN ") + select, Describe());
    bool scans = false;
    // Column 3 of the plan is its description, such as "SCAN t" or "SEARCH t USING INDEX i". One
    // scanning step anywhere in a join is enough for true. The select is only planned, not run, so
    // its parameters may stay unbound.
    while (plan.Step())
        scans = scans || plan.Column(3).ToString().startsWith(QLatin1String("SCAN"));
    scanningSelects[select] = scans;
    return scans;
}

std::shared_ptr<const TRowsByKey> TDatabase::RowsByKey(const QString& table, const QStringList& columns,
                                                       const QString& orderBy)
{
    // The parts are used as spelled, so the same table written in another case gets an entry of
    // its own.
    const QString key = table + QLatin1Char('\n') + columns.join(QLatin1Char(',')) + QLatin1Char('\n') + orderBy;
    auto& rows = keyedRows[key];
    if (!rows || !rows->Current()) {
        // Lets go of the outdated rows before reading the new ones, so the cache does not hold
        // both in memory. If the read throws, the entry stays null and the next call tries again.
        rows.reset();
        rows = std::make_shared<const TRowsByKey>(Handle(), table, columns, orderBy);
    }
    return rows;
}

std::optional<TTableSchema> TDatabase::TableSchema(const QString& tableName)
{
    CheckSchemaVersion();
    const QString key = tableName.toCaseFolded();
    const auto known = schemas.find(key);
    // An absent table is remembered too, as an empty optional. Creating it later changes the
    // schema version, which clears that answer.
    if (known != schemas.end())
        return known->second;
    auto& schema = schemas[key];
    schema = ReadTableSchema(tableName);
    return schema;
}

std::optional<TTableSchema> TDatabase::ReadTableSchema(const QString& tableName)
{
    TStatement master(Handle(),
                      QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                                     "COLLATE NOCASE"),
                      Describe());
    master.Bind(1, tableName);
    if (!master.Step())
        return std::nullopt;
    TTableSchema schema;
    schema.Name = master.Column(0).ToString();
    const bool autoIncrement = master.Column(1).ToString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    TStatement info(Handle(), QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"),
                    Describe());
    info.Bind(1, schema.Name);
    QString keyColumn;
    int keyCount = 0;
    while (info.Step()) {
        schema.Columns << info.Column(0).ToString();
        schema.DeclaredTypes << info.Column(1).ToString();
        // pk is 0 for ordinary columns and otherwise the column's position in the primary key,
        // counted from 1, so a key over two columns gives keyCount 2 and no AutoIncrementColumn.
        if (info.Column(2).ToInt64() > 0) {
            ++keyCount;
            keyColumn = schema.Columns.last();
        }
    }
    if (autoIncrement && keyCount == 1)
        schema.AutoIncrementColumn = keyColumn;
    return schema;
}

QStringList TDatabase::CreateStatements(const QString& tableName)
{
    // The comparison type = 'index' yields 0 for the table and 1 for its indexes, which puts the
    // table first; an index cannot be created before its table.
    TStatement master(Handle(),
                      QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE AND "
                                     "type IN ('table', 'index') AND sql IS NOT NULL "
                                     "ORDER BY type = 'index', rowid"),
                      Describe());
    master.Bind(1, tableName);
    QStringList statements;
    while (master.Step())
        statements << master.Column(0).ToString();
    return statements;
}

void TDatabase::CreateTableLike(TDatabase& source, const QString& tableName)
{
    // Only the name is compared: an existing table with other columns is left as it is.
    if (TableExists(tableName))
        return;
    const QStringList statements = source.CreateStatements(tableName);
    if (statements.isEmpty())
        throw EDatabaseError((source.Describe() + QStringLiteral(" has no table ") + tableName).toStdString());
    // SQLite stores each statement without its closing semicolon, so the join supplies the
    // separators.
    ExecuteScript(statements.join(QStringLiteral(";\n")));
}

std::optional<QStringList> TDatabase::IndexColumns(const QString& tableName, const QString& indexName)
{
    CheckSchemaVersion();
    const QString key = (tableName + QLatin1Char('_') + indexName).toCaseFolded();
    const auto known = indexColumns.find(key);
    if (known != indexColumns.end())
        return known->second;
    auto& columns = indexColumns[key];
    columns = ReadIndexColumns(tableName, indexName);
    return columns;
}

std::optional<QStringList> TDatabase::ReadIndexColumns(const QString& tableName, const QString& indexName)
{
    TStatement master(Handle(),
                      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE "
                                     "NOCASE AND name = ? COLLATE NOCASE"),
                      Describe());
    master.Bind(1, tableName);
    // For table Item and index name ByName this looks for Item_ByName, in any case. The table must
    // match as well, so an index of that name on another table is not found.
    master.Bind(2, tableName + QLatin1Char('_') + indexName);
    if (!master.Step())
        return std::nullopt;
    const QString name = master.Column(0).ToString();
    TStatement info(Handle(), QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), Describe());
    info.Bind(1, name);
    QStringList columns;
    // Ordered by seqno, so the columns come in their order within the index, not in the table.
    while (info.Step())
        columns << info.Column(0).ToString();
    return columns;
}

void BuildDatabaseFile(const QString& path, const QStringList& scripts)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString fresh = path + QStringLiteral(".new");
    // Leftovers of an interrupted run would make the scripts' CREATE statements fail.
    QFile::remove(fresh);
    try {
        // Lives only inside the try block: its destructor closes the file before the rename below,
        // or before the handler removes it. Windows refuses both on an open file.
        TDatabase database;
        database.FileName = fresh;
        database.CreateIfMissing = true;
        database.Open();
        // One transaction: a commit per statement would sync the file each time.
        database.ExecuteScript(QStringLiteral("BEGIN"));
        for (const QString& script : scripts)
            database.ExecuteScript(script);
        database.ExecuteScript(QStringLiteral("COMMIT"));
    } catch (...) {
        QFile::remove(fresh);
        throw;
    }
    std::error_code error;
    // The fresh file lies in the same folder, so this is a rename within one volume that replaces
    // an existing file. The error_code form returns a failure instead of throwing, which leaves
    // room to remove the fresh file.
    std::filesystem::rename(fresh.toStdString(), path.toStdString(), error);
    if (error) {
        QFile::remove(fresh);
        throw EDatabaseError(("Cannot replace " + path + ": " + QString::fromStdString(error.message())).toStdString());
    }
}

} // namespace db
