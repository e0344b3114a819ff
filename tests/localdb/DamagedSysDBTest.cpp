// Seven ways a definitions file arrives damaged. Each must stop the opening with an error the
// start-up can show, never leave a database object that runs on without definitions.
#include "SysDBFixture.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QRandomGenerator>
#include <functional>

namespace {

QByteArray ReadAll(const QString& path)
{
    // A file that cannot be opened reads as empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    // Starts from a new file, so nothing of the old content is left behind a shorter one. The
    // QFile closes when the function returns, before the database is opened.
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void RunSql(const QString& path, const QString& sql)
{
    db::TDatabase database(QStringLiteral("damage"));
    database.FileName = path;
    database.Open();
    // Declared after the database, so it is destroyed before it.
    db::TQuery query(&database);
    query.SQL = sql;
    query.ExecSQL();
}

class DamagedSysDB : public SysDBFixture {};

} // namespace

TEST_F(DamagedSysDB, EveryKindOfDamageStopsTheOpeningWithAnError)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> damage;
    };
    const Case cases[] = {
        {"empty", [](const QString& path) { WriteAll(path, {}); }},
        {"random", [](const QString& path) {
             QByteArray bytes(64 * 1024, 0);
             // A fixed seed gives the same bytes on every run, so a failure can be repeated.
             QRandomGenerator random(87);
             for (char& byte : bytes)
                 byte = static_cast<char>(random.bounded(256));
             WriteAll(path, bytes);
         }},
        {"truncated", [](const QString& path) {
             const QByteArray whole = ReadAll(path);
             WriteAll(path, whole.left(whole.size() / 3));
         }},
        {"zeroed pages", [](const QString& path) {
             QByteArray whole = ReadAll(path);
             // Keeps the first 4096 bytes, with SQLite's file header, and clears up to byte 16383
             // or the end of a shorter file. The file still looks like a database at its start.
             for (qsizetype i = 4096; i < std::min<qsizetype>(whole.size(), 4 * 4096); ++i)
                 whole[i] = 0;
             WriteAll(path, whole);
         }},
        {"a folder", [](const QString& path) {
             QFile::remove(path);
             QDir().mkpath(path);
         }},
        {"a dropped table", [](const QString& path) { RunSql(path, QStringLiteral("DROP TABLE Pars")); }},
        {"overwritten columns", [](const QString& path) {
             // The file stays a sound database here; the damage is a column that can no longer be
             // found by name.
             RunSql(path, QStringLiteral("ALTER TABLE Pars RENAME COLUMN ParID TO Overwritten"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets go of the fixture's own database object before its file is replaced.
        sysDB.reset();
        // Clears a directory left under this name, as the folder case makes one. It does nothing
        // to a plain file.
        QDir(folder.filePath(QStringLiteral("sysDB.sqlite"))).removeRecursively();
        const QString file = MakeFile({SchemaSql(), SampleSql()});
        c.damage(file);
        // Opening and choosing the language stand in one block, so the error may come from either
        // step.
        EXPECT_THROW(
            {
                TSysDB damaged(true, file);
                damaged.SetLanguage(2);
            },
            std::exception);
    }
}
