/*
 * Reads a table once and groups its rowids by the integer values of chosen columns, so that a
 * later lookup is a map search instead of a scan. The constructor fills the map and then takes a
 * stamp of the connection's change counters. Nothing refreshes the map afterwards, so a caller
 * asks Current before relying on Rows.
 */
#include "platform/db/RowsByKey.h"

#include "platform/db/Statement.h"

#include <sqlite3.h>

#include <cmath>

namespace db {

namespace {

// The key part a stored value gives, or false when it can equal no integer.
bool KeyPart(sqlite3_stmt* statement, int column, std::int64_t& part)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        part = sqlite3_column_int64(statement, column);
        return true;
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, column);
        // Casting a double outside the 64-bit range is undefined, so the bounds are tested along
        // with wholeness: 3.0 gives the part 3, while 3.5 and 1e19 give none.
        if (value != std::trunc(value) || value < -9.2e18 || value > 9.2e18)
            return false;
        part = static_cast<std::int64_t>(value);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

TRowsByKey::TRowsByKey(sqlite3* connection, const QString& table, const QStringList& columns, const QString& orderBy)
    : connection(connection)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << QuoteName(column);
    TStatement read(connection,
                    "SELECT rowid, " + quoted.join(QLatin1String(", ")) + " FROM " + QuoteName(table) + " ORDER BY " +
                        orderBy,
                    "Table " + table);
    std::vector<std::int64_t> key(static_cast<std::size_t>(columns.size()));
    while (read.Step()) {
        bool matchable = true;
        // Column 0 is the rowid, so part i comes from column i + 1; the first part that cannot
        // match drops the row.
        for (std::size_t i = 0; i < key.size() && matchable; ++i)
            matchable = KeyPart(read.Handle(), static_cast<int>(i) + 1, key[i]);
        if (matchable)
            rows[key].push_back(sqlite3_column_int64(read.Handle(), 0));
    }
    stamp = ReadStamp();
}

TRowsByKey::TStamp TRowsByKey::ReadStamp() const
{
    TStatement version(connection, QStringLiteral("PRAGMA data_version"), QStringLiteral("Database"));
    version.Step();
    // The first counter moves with this connection's own row changes, the second when another
    // connection commits.
    return {sqlite3_total_changes64(connection), version.Column(0).ToInt64()};
}

bool TRowsByKey::Current() const
{
    return ReadStamp() == stamp;
}

const std::vector<std::int64_t>& TRowsByKey::Rows(const std::vector<std::int64_t>& key) const
{
    static const std::vector<std::int64_t> none;
    const auto found = rows.find(key);
    return found == rows.end() ? none : found->second;
}

bool TRowsByKey::ComparesAsNumber(const QString& declaredType)
{
    const QString type = declaredType.toUpper();
    // INT wins over the text markers, as in SQLite's affinity rules: CHARINT is an integer column.
    if (type.contains(QLatin1String("INT")))
        return true;
    return !type.contains(QLatin1String("CHAR")) && !type.contains(QLatin1String("CLOB")) &&
           !type.contains(QLatin1String("TEXT"));
}

} // namespace db
