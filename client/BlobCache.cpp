#include "client/BlobCache.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"

#include <QDebug>

namespace blobcache {

namespace {

db::TDatabase* CacheDatabase()
{
    db::TDatabase* database = db::TDatabase::FindByName(QString::fromLatin1(DatabaseName));
    if (!database)
        qWarning("Blob cache: database \"%s\" is not open", DatabaseName);
    return database;
}

void LogFailure(const char* what, const std::exception& error)
{
    qWarning("Blob cache: %s failed: %s", what, error.what());
}

} // namespace

std::optional<TCachedBlob> Read(std::int32_t serverID, std::uint32_t blobID)
{
    db::TDatabase* database = CacheDatabase();
    if (!database)
        return std::nullopt;
    try {
        db::TQuery query(database);
        query.SQL = QStringLiteral("SELECT Stamp, Size, Data FROM Blob WHERE CanServerID = ? AND ID = ?");
        query.Params = {db::TDbValue(serverID), db::TDbValue(static_cast<std::int64_t>(blobID))};
        query.Open();
        if (query.Eof())
            return std::nullopt;
        TCachedBlob row;
        row.Stamp = query.Fields(0).AsDateTime();
        row.Size = static_cast<std::uint32_t>(query.Fields(1).AsLargeInt());
        row.Data = query.Fields(2).AsBlob();
        return row;
    } catch (const std::exception& error) {
        LogFailure("reading a row", error);
        return std::nullopt;
    }
}

bool Write(std::int32_t serverID, std::uint32_t blobID, rtl::TDateTime stamp, std::uint32_t size,
           const QByteArray& data)
{
    db::TDatabase* database = CacheDatabase();
    if (!database)
        return false;
    try {
        db::TSavepoint transaction(*database);
        const std::vector<db::TDbValue> key{db::TDbValue(serverID), db::TDbValue(static_cast<std::int64_t>(blobID))};
        db::TQuery update(database);
        update.SQL = QStringLiteral("UPDATE Blob SET Stamp = ?, Size = ?, Data = ? WHERE CanServerID = ? AND ID = ?");
        update.Params = {db::TDbValue(stamp), db::TDbValue(static_cast<std::int64_t>(size)), db::TDbValue::Blob(data),
                         key[0], key[1]};
        update.ExecSQL();
        if (update.RowsAffected() == 0) {
            db::TQuery insert(database);
            insert.SQL = QStringLiteral("INSERT INTO Blob (CanServerID, ID, Stamp, Size, Data) VALUES (?, ?, ?, ?, ?)");
            insert.Params = {key[0], key[1], db::TDbValue(stamp), db::TDbValue(static_cast<std::int64_t>(size)),
                             db::TDbValue::Blob(data)};
            insert.ExecSQL();
        }
        transaction.Commit();
        return true;
    } catch (const std::exception& error) {
        LogFailure("writing a row", error);
        return false;
    }
}

} // namespace blobcache
