/*
 * Opens the scratch database, building its file first when there is none. The tables are copied
 * from the connected definitions database, and the file is built under another name, so
 * OpenScratchDatabase finds either a finished file or none. Once the file exists, it is opened
 * without looking at the definitions database.
 */
#include "defeditor/import/ScratchDatabase.h"

#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString CacheTable = QStringLiteral("EnumItemsCache");

void AddCacheTable(db::TDatabase& database)
{
    if (!database.TableExists(CacheTable))
        database.ExecuteScript(QStringLiteral("CREATE TABLE EnumItemsCache (EnumID INTEGER, CommaText BLOB)"));
}

// Made beside the path and renamed into place, so that a failure leaves no half-made file.
void MakeScratchFile(const QString& path)
{
    if (!SysDB || !SysDB->Database || !SysDB->Database->Connected())
        throw db::EDatabaseError(("The scratch database " + path +
                                  " cannot be made without the definitions database")
                                     .toStdString());
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString fresh = path + QStringLiteral(".new");
    // A leftover of an interrupted run could already hold tables.
    QFile::remove(fresh);
    try {
        db::TDatabase made;
        made.FileName = fresh;
        made.CreateIfMissing = true;
        made.Open();
        made.ExecuteScript(QStringLiteral("BEGIN"));
        for (const QString& table : SysDB->Database->TableNames())
            made.CreateTableLike(*SysDB->Database, table);
        AddCacheTable(made);
        made.ExecuteScript(QStringLiteral("COMMIT"));
    } catch (...) {
        // Unwinding has destroyed `made` before this runs, so the file is removed only after its
        // database object is gone.
        QFile::remove(fresh);
        throw;
    }
    // QFile::rename does not overwrite: a file that has appeared at the path meanwhile makes it
    // fail and is kept.
    if (!QFile::rename(fresh, path)) {
        QFile::remove(fresh);
        throw db::EDatabaseError(("The scratch database " + path + " cannot be made").toStdString());
    }
}

} // namespace

QString ScratchDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Exporthost.sqlite");
}

void OpenScratchDatabase(db::TDatabase& database, const QString& path)
{
    if (!QFileInfo::exists(path))
        MakeScratchFile(path);
    database.FileName = path;
    database.Open();
    AddCacheTable(database);
}
