#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace db {

class TDatabase;

// Writes `bytes` into the blob column `column` of the row `rowid` of `table`, straight into the
// file's pages: the row must already hold a blob of exactly that size (zeroblob(N) in SQL), so
// that no record of the whole row is built in memory. Raises EDatabaseError.
void WriteBlobInPlace(TDatabase& database, const QString& table, const QString& column, std::int64_t rowid,
                      const QByteArray& bytes);

// The blob (or text) in the column `column` of the row `rowid` of `table`, read straight from the
// file's pages into the array returned, which is its only copy; the pages read are let go again.
// Raises EDatabaseError, also for a NULL or a number there.
QByteArray ReadBlobInPlace(TDatabase& database, const QString& table, const QString& column, std::int64_t rowid);

} // namespace db
