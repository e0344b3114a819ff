#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

struct sqlite3;

namespace db {

// The rows of one table by the integer values of some columns, each key's rows in the table's
// order, read in one pass. It stands in for an index the file lacks where a table is filtered on
// the same columns again and again (a file's parameters by group): a filter over unindexed columns
// would read the whole table every time. Valid while neither this connection nor another changed
// the file. Keys follow SQLite's equality of an integer with a column of integer, real, numeric
// or no affinity: an integer or a whole real matches, text, blobs and null never do.
class TRowsByKey {
public:
    // Reads `columns` of `table` (names as the file spells them) in the order `orderBy` gives.
    TRowsByKey(sqlite3* connection, const QString& table, const QStringList& columns, const QString& orderBy);

    bool Current() const;
    // The rowids of the rows whose columns equal `key`, in order; empty when none.
    const std::vector<std::int64_t>& Rows(const std::vector<std::int64_t>& key) const;

    // True when `declaredType` gives a column whose values compare with an integer as the keys do:
    // any affinity but text.
    static bool ComparesAsNumber(const QString& declaredType);

private:
    struct TStamp {
        std::int64_t Changes = 0;
        std::int64_t DataVersion = 0;
        bool operator==(const TStamp&) const = default;
    };
    TStamp ReadStamp() const;

    sqlite3* connection;
    TStamp stamp;
    std::map<std::vector<std::int64_t>, std::vector<std::int64_t>> rows;
};

} // namespace db
