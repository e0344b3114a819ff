#include "localdb/DefGroup.h"
#include "localdb/ListParameters.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Any stamp a write made while the file is open would be this one.
constexpr double OpeningTime = 47000.5;

QByteArray FileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// "table key" of every row that carries the opening time as its modified stamp.
QStringList RowsStampedAtOpening(const QString& path)
{
    db::TDatabase database;
    database.FileName = path;
    database.ReadOnly = true;
    database.Open();
    QStringList rows;
    for (const QString& table : database.TableNames()) {
        const auto schema = database.TableSchema(table);
        if (!schema || !schema->Columns.contains(QStringLiteral("Modified")))
            continue;
        db::TQuery query(&database);
        query.SQL = QStringLiteral("SELECT rowid FROM \"%1\" WHERE Modified = %2").arg(table).arg(OpeningTime);
        for (query.Open(); !query.Eof(); query.Next())
            rows << table + QLatin1Char(' ') + query.Fields(0).AsString();
    }
    return rows;
}

class OpeningDefinitions : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZUR_SYSDB_FILE), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        rtl::SetClock([] { return OpeningTime; });
    }
    void TearDown() override { rtl::SetClock({}); }

    // As the program opens its definitions at the start: the object, then the user's language.
    std::unique_ptr<TSysDB> OpenAsAtStart(bool readOnly)
    {
        auto sysDB = std::make_unique<TSysDB>(readOnly, path);
        sysDB->SetLanguage(1);
        return sysDB;
    }

    QTemporaryDir folder;
    QString path;
};

// The installation's definitions, opened and switched between the languages, are the same file
// afterwards: the versions that groups stored without them get on loading stay in memory.
TEST_F(OpeningDefinitions, LeavesTheInstallationsFileAsItWas)
{
    const QByteArray before = FileHash(path);
    QStringList groupsWithoutVersions;
    {
        const std::unique_ptr<TSysDB> sysDB = OpenAsAtStart(false);
        sysDB->SetLanguage(2);
        for (int i = 0; i < sysDB->Groups->Count(); ++i)
            if (const auto* group = static_cast<TDefGroup*>(sysDB->Groups->Get(i));
                group->Parameters->Count() != 0 && group->Versions.Count() == 0)
                groupsWithoutVersions << QString::number(group->ID);
    }
    EXPECT_EQ(RowsStampedAtOpening(path).join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_EQ(FileHash(path), before);
    // Still, every group with parameters has its versions in memory.
    EXPECT_EQ(groupsWithoutVersions.join(QStringLiteral(", ")).toStdString(), "");
}

// A copy of the installation in a write-protected folder, opened by a user who may not write
// there (the test runs as a user without privileges when it runs with them, since those ignore
// file permissions): the definitions load read-only, and an edit is refused and writes nothing.
TEST_F(OpeningDefinitions, AWriteProtectedInstallationOpensReadOnlyAndRefusesEdits)
{
    const QByteArray before = FileHash(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::ExeOther);
    enum { Refused = 0, NotReadOnly = 1, EditWritten = 2, NoGroup = 3, NoUserSwitch = 4, Failed = 5 };
    const pid_t child = ::fork();
    if (child == 0) {
        int result = Failed;
        try {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(NoUserSwitch);
            const std::unique_ptr<TSysDB> sysDB = OpenAsAtStart(false);
            auto* group = sysDB->Groups->Count() ? static_cast<TDefGroup*>(sysDB->Groups->Get(0)) : nullptr;
            if (!sysDB->ReadOnly)
                result = NotReadOnly;
            else if (!group)
                result = NoGroup;
            else
                result = sysDB->Groups->SaveItem(group) ? EditWritten : Refused;
        } catch (...) {
        }
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), Refused);
    EXPECT_EQ(FileHash(path), before);
}

} // namespace
