#include "platform/db/BlobInPlace.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace db {

namespace {

// Opens the blob, runs `use` on it unless the opening failed, and closes it, also when `use`
// raises; raises the first error met.
void UseBlob(TDatabase& database, const QString& table, const QString& column, std::int64_t rowid, bool forWriting,
             const std::function<int(sqlite3_blob*)>& use)
{
    sqlite3* connection = database.Handle();
    sqlite3_blob* blob = nullptr;
    int code = sqlite3_blob_open(connection, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid,
                                 forWriting ? 1 : 0, &blob);
    if (code == SQLITE_OK) {
        try {
            code = use(blob);
        } catch (...) {
            sqlite3_blob_close(blob);
            throw;
        }
    }
    const int closed = sqlite3_blob_close(blob);
    if (code == SQLITE_OK)
        code = closed;
    if (code != SQLITE_OK)
        RaiseSqliteError(connection, code, database.Describe());
}

} // namespace

void WriteBlobInPlace(TDatabase& database, const QString& table, const QString& column, std::int64_t rowid,
                      const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    UseBlob(database, table, column, rowid, true, [&](sqlite3_blob* blob) {
        if (sqlite3_blob_bytes(blob) != bytes.size())
            throw EDatabaseError((database.Describe() + QStringLiteral(": the blob to write in place has another size"))
                                     .toStdString());
        return sqlite3_blob_write(blob, bytes.constData(), static_cast<int>(bytes.size()), 0);
    });
}

QByteArray ReadBlobInPlace(TDatabase& database, const QString& table, const QString& column, std::int64_t rowid)
{
    // Read in pieces, each piece's pages let go before the next: the pages of a large row would
    // otherwise fill the connection's cache beside the bytes, and stay there.
    constexpr int Piece = 1024 * 1024;
    QByteArray bytes;
    UseBlob(database, table, column, rowid, false, [&](sqlite3_blob* blob) {
        const int size = sqlite3_blob_bytes(blob);
        bytes.resize(size);
        int code = SQLITE_OK;
        for (int at = 0; at < size && code == SQLITE_OK; at += Piece) {
            code = sqlite3_blob_read(blob, bytes.data() + at, std::min(Piece, size - at), at);
            sqlite3_db_release_memory(database.Handle());
        }
        return code;
    });
    return bytes;
}

} // namespace db
