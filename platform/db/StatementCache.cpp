/*
 * Holds idle prepared statements per connection and SQL text, behind one lock shared by all
 * connections. Admit opens an entry for a connection, Take removes a statement from it, Keep puts
 * one back, and Forget removes the entry and finalizes what it held. A statement in use is not in
 * the cache, so two users never share one.
 */
#include "platform/db/StatementCache.h"

#include <sqlite3.h>

#include <QHash>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace db {

namespace {

// Enough for every statement the definitions lists and an import run; a connection running more
// distinct texts prepares the rest each time.
constexpr int KeptPerConnection = 256;

// One text can have several idle statements, as the same SQL may have been in use more than once
// at a time. Count totals them over all texts and has to change with each push and pop, since the
// limit is tested against it.
struct TKept {
    QHash<QByteArray, std::vector<sqlite3_stmt*>> BySql;
    int Count = 0;
};

std::mutex& CacheLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<sqlite3*, TKept>& Connections()
{
    static std::unordered_map<sqlite3*, TKept> connections;
    return connections;
}

} // namespace

void TStatementCache::Admit(sqlite3* connection)
{
    const std::lock_guard<std::mutex> guard(CacheLock());
    Connections()[connection];
}

sqlite3_stmt* TStatementCache::Take(sqlite3* connection, const QByteArray& sql)
{
    const std::lock_guard<std::mutex> guard(CacheLock());
    auto found = Connections().find(connection);
    if (found == Connections().end())
        return nullptr;
    auto statements = found->second.BySql.find(sql);
    if (statements == found->second.BySql.end() || statements->empty())
        return nullptr;
    sqlite3_stmt* statement = statements->back();
    statements->pop_back();
    --found->second.Count;
    return statement;
}

void TStatementCache::Keep(sqlite3* connection, const QByteArray& sql, sqlite3_stmt* statement)
{
    if (!statement)
        return;
    // Clearing the bindings also drops pointers bound without a copy, whose memory the previous
    // user may free from now on.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    {
        const std::lock_guard<std::mutex> guard(CacheLock());
        auto found = Connections().find(connection);
        if (found != Connections().end() && found->second.Count < KeptPerConnection) {
            found->second.BySql[sql].push_back(statement);
            ++found->second.Count;
            return;
        }
    }
    sqlite3_finalize(statement);
}

void TStatementCache::Forget(sqlite3* connection)
{
    TKept kept;
    {
        const std::lock_guard<std::mutex> guard(CacheLock());
        auto found = Connections().find(connection);
        if (found == Connections().end())
            return;
        // The entry is moved out under the lock and finalized after it, so other connections do
        // not wait. A Keep that comes later finds no entry and finalizes its statement itself.
        kept = std::move(found->second);
        Connections().erase(found);
    }
    for (const auto& statements : kept.BySql)
        for (sqlite3_stmt* statement : statements)
            sqlite3_finalize(statement);
}

} // namespace db
