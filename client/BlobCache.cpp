#include "client/BlobCache.h"

#include "platform/db/BlobInPlace.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"

#include <QDebug>

#include <condition_variable>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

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

bool WriteRow(db::TDatabase& database, std::int32_t serverID, std::uint32_t blobID, rtl::TDateTime stamp,
              std::uint32_t size, const QByteArray& data)
{
    try {
        db::TSavepoint transaction(database);
        const std::vector<db::TDbValue> key{db::TDbValue(serverID), db::TDbValue(static_cast<std::int64_t>(blobID))};
        // The row takes room for the bytes first and the bytes then go straight into its pages:
        // a row built whole would hold the bytes once more.
        const db::TDbValue room(static_cast<std::int64_t>(data.size()));
        db::TQuery update(&database);
        update.SQL = QStringLiteral("UPDATE Blob SET Stamp = ?, Size = ?, Data = zeroblob(?) WHERE CanServerID = ? AND ID = ?");
        update.Params = {db::TDbValue(stamp), db::TDbValue(static_cast<std::int64_t>(size)), room, key[0], key[1]};
        update.ExecSQL();
        if (update.RowsAffected() == 0) {
            db::TQuery insert(&database);
            insert.SQL = QStringLiteral("INSERT INTO Blob (CanServerID, ID, Stamp, Size, Data) VALUES (?, ?, ?, ?, zeroblob(?))");
            insert.Params = {key[0], key[1], db::TDbValue(stamp), db::TDbValue(static_cast<std::int64_t>(size)), room};
            insert.ExecSQL();
        }
        db::TQuery row(&database);
        row.SQL = QStringLiteral("SELECT rowid FROM Blob WHERE CanServerID = ? AND ID = ?");
        row.Params = key;
        row.Open();
        if (row.Eof())
            throw db::EDatabaseError("the row written is not found");
        const std::int64_t rowid = row.Fields(0).AsLargeInt();
        row.Close();
        db::WriteBlobInPlace(database, QStringLiteral("Blob"), QStringLiteral("Data"), rowid, data);
        transaction.Commit();
        return true;
    } catch (const std::exception& error) {
        LogFailure("writing a row", error);
        return false;
    }
}

using TKey = std::pair<std::int32_t, std::uint32_t>;

// Writes rows of large blobs on a thread of its own, through a connection of its own to the
// cache's file, so that storing tens of megabytes never holds the main thread. Rows on their way
// are read back from here; once a row waits, every later row waits behind it, so that none
// overtakes an older one. The program's end waits for the rows still on their way.
class TBackgroundWriter {
public:
    // Main thread: the connection joins the registry of databases, which the main thread keeps.
    TBackgroundWriter() : connection(std::make_unique<db::TDatabase>()), worker([this] { Work(); }) {}
    ~TBackgroundWriter()
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        jobWaiting.notify_all();
        worker.join();
    }

    bool Busy()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return !jobs.empty() || writing;
    }

    void Post(const QString& fileName, std::int32_t serverID, std::uint32_t blobID, const TCachedBlob& row)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            jobs.push_back({fileName, {serverID, blobID}, row, ++posted});
            waiting[{serverID, blobID}] = {row, posted};
        }
        jobWaiting.notify_one();
    }

    // The row on its way for that key, if one is; `busy` tells whether any is.
    std::optional<TCachedBlob> Waiting(std::int32_t serverID, std::uint32_t blobID, bool& busy)
    {
        const std::lock_guard<std::mutex> hold(lock);
        busy = !jobs.empty() || writing;
        const auto found = waiting.find({serverID, blobID});
        if (found == waiting.end())
            return std::nullopt;
        return found->second.Row;
    }

    void WaitUntilWritten()
    {
        std::unique_lock<std::mutex> hold(lock);
        jobDone.wait(hold, [this] { return jobs.empty() && !writing; });
    }

private:
    struct TJob {
        QString FileName;
        TKey Key;
        TCachedBlob Row;
        std::uint64_t Number = 0;
    };
    struct TWaiting {
        TCachedBlob Row;
        std::uint64_t Number = 0;
    };

    void Work()
    {
        for (;;) {
            TJob job;
            bool last = false;
            {
                std::unique_lock<std::mutex> hold(lock);
                jobWaiting.wait(hold, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty())
                    return;
                job = std::move(jobs.front());
                last = jobs.size() == 1;
                jobs.pop_front();
                writing = true;
            }
            Write(job);
            // Its pages go with the connection: a station keeps no copy of a large row.
            if (last)
                CloseAndGiveBack();
            // Nor its bytes once it is told written.
            job.Row = {};
            {
                const std::lock_guard<std::mutex> hold(lock);
                writing = false;
                const auto found = waiting.find(job.Key);
                if (found != waiting.end() && found->second.Number == job.Number)
                    waiting.erase(found);
            }
            jobDone.notify_all();
        }
    }

    // The pages of a row are many small blocks in this thread's heap: freed, the heap would
    // still hold them for the next row rather than give them back.
    void CloseAndGiveBack()
    {
        connection->Close();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    void Write(const TJob& job)
    {
        try {
            if (!connection->Connected() || connection->FileName != job.FileName) {
                connection->Close();
                connection->FileName = job.FileName;
                connection->Open();
                // A large row's pages go out to the file as they fill, rather than wait in memory
                // for the commit beside the bytes they hold: the station reads no row from the file
                // while one is written, so the file may be locked from the first page.
                connection->ExecuteScript(QStringLiteral("PRAGMA cache_size = -2048"));
            }
        } catch (const std::exception& error) {
            LogFailure("opening the cache for a large row", error);
            return;
        }
        WriteRow(*connection, job.Key.first, job.Key.second, job.Row.Stamp, job.Row.Size, job.Row.Data.value_or(QByteArray()));
    }

    std::unique_ptr<db::TDatabase> connection;
    std::mutex lock;
    std::condition_variable jobWaiting;
    std::condition_variable jobDone;
    std::deque<TJob> jobs;
    std::map<TKey, TWaiting> waiting;
    std::uint64_t posted = 0;
    bool writing = false;
    bool stopping = false;
    std::thread worker;
};

TBackgroundWriter& BackgroundWriter()
{
    static TBackgroundWriter writer;
    return writer;
}

} // namespace

std::optional<TCachedBlob> Read(std::int32_t serverID, std::uint32_t blobID)
{
    db::TDatabase* database = CacheDatabase();
    if (!database)
        return std::nullopt;
    bool writing = false;
    if (std::optional<TCachedBlob> waiting = BackgroundWriter().Waiting(serverID, blobID, writing))
        return waiting;
    // The file may be locked while a large row is committed: rather than wait for it, the
    // content comes from the server.
    if (writing)
        return std::nullopt;
    try {
        db::TQuery query(database);
        // The bytes are read straight from the file's pages: a value fetched whole would be held
        // once by the database and once more by the row. Its type is told by the row's header
        // alone, where a test of the value itself would load it whole.
        query.SQL = QStringLiteral(
            "SELECT Stamp, Size, rowid, typeof(Data) = 'null' FROM Blob WHERE CanServerID = ? AND ID = ?");
        query.Params = {db::TDbValue(serverID), db::TDbValue(static_cast<std::int64_t>(blobID))};
        query.Open();
        if (query.Eof())
            return std::nullopt;
        TCachedBlob row;
        row.Stamp = query.Fields(0).AsDateTime();
        row.Size = static_cast<std::uint32_t>(query.Fields(1).AsLargeInt());
        const std::int64_t rowid = query.Fields(2).AsLargeInt();
        const bool none = query.Fields(3).AsLargeInt() != 0;
        query.Close();
        if (!none)
            row.Data = db::ReadBlobInPlace(*database, QString::fromLatin1(TableName), QStringLiteral("Data"), rowid);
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
    TBackgroundWriter& writer = BackgroundWriter();
    if (data.size() >= BackgroundWriteBytes || writer.Busy()) {
        // The bytes are shared, not copied: the writer copies them into the file on its thread.
        writer.Post(database->FileName, serverID, blobID, TCachedBlob{stamp, size, data});
        return true;
    }
    return WriteRow(*database, serverID, blobID, stamp, size, data);
}

void WaitUntilWritten()
{
    BackgroundWriter().WaitUntilWritten();
}

} // namespace blobcache
