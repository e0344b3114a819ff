/*
 * Overwrites an existing blob through SQLite's incremental blob handle, which cannot change the
 * blob's size, so a differing size is refused before any byte is written.
 */
#include "platform/db/BlobWrite.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <sqlite3.h>

namespace db {

void WriteBlobInPlace(TDatabase& database, const QString& table, const QString& column, std::int64_t rowid,
                      const QByteArray& bytes)
{
    // Nothing is opened for empty input, so a missing row goes unreported here.
    if (bytes.isEmpty())
        return;
    sqlite3* connection = database.Handle();
    sqlite3_blob* blob = nullptr;
    int code = sqlite3_blob_open(connection, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid,
                                 1, &blob);
    if (code == SQLITE_OK) {
        if (sqlite3_blob_bytes(blob) != bytes.size()) {
            // The throw skips the common close below, so the handle is released first.
            sqlite3_blob_close(blob);
            throw EDatabaseError((database.Describe() + QStringLiteral(": the blob to write in place has another size"))
                                     .toStdString());
        }
        code = sqlite3_blob_write(blob, bytes.constData(), static_cast<int>(bytes.size()), 0);
    }
    // Closing can itself report a failure, which counts only if no earlier step failed. After a
    // failed open the handle is null and closing it does nothing.
    const int closed = sqlite3_blob_close(blob);
    if (code == SQLITE_OK)
        code = closed;
    if (code != SQLITE_OK)
        RaiseSqliteError(connection, code, database.Describe());
}

} // namespace db
