#include "AppFixtures.h"

#include "app/core/UserDatabaseUnavailable.h"
#include "app/core/UserSettings.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/sys/Registry.h"
#include "platform/ui/IdleEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class UserDatabaseTest : public CoreFixture {};

// The message a core made over `dataFolder` fails with, in a process of its own run by a user
// without privileges (those ignore file permissions); empty when the core was made.
QString CoreFailureAsUnprivilegedUser(const QString& dataFolder)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string text = "not failed";
        // The user's settings file is his alone: read now, they stay loaded for the core.
        rtl::Variant language;
        ReadUserSetting(QString(), QStringLiteral("LanguageID"), language);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            text = "no user switch";
        else
            try {
                TVuskCore core(TVuskCoreSetup{{}, dataFolder});
            } catch (const EUserDatabaseUnavailable& error) {
                rtl::Variant seen;
                const bool got = ReadUserSetting(QString(), QStringLiteral("LanguageID"), seen);
                text = error.what() + std::string(" [debug ") + (got ? "read " : "unread ") + std::to_string(language.ToInt32()) + "/" + (got ? std::to_string(seen.ToInt32()) : std::string("-")) + "]";
            } catch (const std::exception& error) {
                text = std::string("other failure: ") + error.what();
            }
        const bool written = ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<int>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(text);
}

// A data folder the user may not write: the start stops with a message in the language the user
// chose, naming the database and its folder and what to do, the database layer's words below it.
TEST_F(UserDatabaseTest, AReadOnlyDataFolderIsToldInTheUsersLanguageWithWhatToDo)
{
    const QString dataFolder = folder.filePath("readonly");
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                          QFile::ExeOther;
    QFile::setPermissions(folder.path(), readable | QFile::WriteOwner);
    QFile::setPermissions(dataFolder, readable);
    const struct {
        std::int32_t Language;
        QString Opening;
        QString WhatToDo;
    } cases[] = {
        {1, QStringLiteral("De viewer kan zijn gebruikersdatabase"), QStringLiteral("schrijfrecht op de map")},
        {2, QStringLiteral("The viewer cannot open or make its user database"), QStringLiteral("the right to write in the folder")},
    };
    for (const auto& c : cases) {
        WriteUserSetting(QString(), QStringLiteral("LanguageID"), c.Language);
        // The unprivileged user may look at the settings file, not read it.
        QFile::setPermissions(QFileInfo(sys::RegistryFile(sys::HKEY_CURRENT_USER)).path(), readable | QFile::WriteOwner);
        const QString message = CoreFailureAsUnprivilegedUser(dataFolder);
        EXPECT_TRUE(message.startsWith(c.Opening)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.WhatToDo)) << message.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(dataFolder + "/userDB.sqlite")));
        EXPECT_TRUE(message.contains(c.WhatToDo + QLatin1Char(' ') + QDir::toNativeSeparators(dataFolder)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("cannot be opened"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("%s"))) << message.toStdString();
    }
    QFile::setPermissions(dataFolder, readable | QFile::WriteOwner);
    EXPECT_FALSE(QFileInfo::exists(dataFolder + "/userDB.sqlite"));
}

// The default folder is "Brakvel/ZURAROVO" in the user's data folder. A database an earlier
// version made below the program's own data folder is moved there, unless a journal beside it
// holds a cut-off write: then it is read where it lies. Either way its rows are kept.
TEST_F(UserDatabaseTest, TheDefaultFolderTakesOverTheDatabaseOfTheFormerFolder)
{
    const bool dataHomeSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    for (const bool journal : {false, true}) {
        const QString dataHome = folder.filePath(journal ? "data-journal" : "data");
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
        const QString expected = dataHome + "/Brakvel/ZURAROVO/userDB.sqlite";
        ASSERT_EQ(TVuskCore::UserDatabasePath(QString()), expected);
        const QString former = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                               "/Brakvel/ZURAROVO/userDB.sqlite";
        ASSERT_NE(former, expected);
        {
            // The former database with a row of its own.
            db::TDatabase earlier(QStringLiteral("earlier"));
            earlier.FileName = former;
            earlier.CreateIfMissing = true;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(former).path()));
            earlier.Open();
            earlier.ExecuteScript(QStringLiteral("CREATE TABLE Blob (ID INTEGER, CanServerID INTEGER, Size INTEGER, "
                                                 "Stamp REAL, Data BLOB); INSERT INTO Blob (ID, CanServerID, Size) "
                                                 "VALUES (7, 3, 0)"));
        }
        if (journal) {
            QFile cutOff(former + "-journal");
            ASSERT_TRUE(cutOff.open(QIODevice::WriteOnly));
        }
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{});
        EXPECT_EQ(core->userDB.FileName, journal ? former : expected);
        EXPECT_EQ(QFileInfo::exists(former), journal);
        db::TQuery count(&core->userDB);
        count.SQL = QStringLiteral("SELECT count(*) FROM Blob WHERE ID = 7");
        count.Open();
        EXPECT_EQ(count.Fields(0).AsInteger(), 1);
        count.Close();
        core.reset();
    }
    if (dataHomeSet)
        qputenv("XDG_DATA_HOME", previousDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
}

TEST_F(UserDatabaseTest, FirstStartMakesTheDatabaseAndBlobTableLaterStartsKeepThem)
{
    const QString path = TVuskCore::UserDatabasePath(folder.filePath("userdata"));
    ASSERT_FALSE(QFileInfo::exists(path));
    MakeCore();
    ASSERT_TRUE(QFileInfo::exists(path));
    const auto schema = core->userDB.TableSchema(QStringLiteral("Blob"));
    ASSERT_TRUE(schema.has_value());
    EXPECT_EQ(schema->Columns, QStringList({"ID", "CanServerID", "Size", "Stamp", "Data"}));
    EXPECT_EQ(core->userDB.IndexColumns(QStringLiteral("Blob"), QStringLiteral("idxPrimaryKey")),
              QStringList({"CanServerID", "ID"}));
    core->userDB.ExecuteScript(QStringLiteral("INSERT INTO Blob (ID, CanServerID, Size) VALUES (7, 3, 0)"));

    core.reset();
    MakeCore();
    db::TQuery count(&core->userDB);
    count.SQL = QStringLiteral("SELECT count(*) FROM Blob");
    count.Open();
    EXPECT_EQ(count.Fields(0).AsInteger(), 1);
}

TEST_F(UserDatabaseTest, AMissingBlobTableIsMadeAgainEmpty)
{
    MakeCore();
    core->userDB.ExecuteScript(QStringLiteral("DROP TABLE Blob"));
    core.reset();
    MakeCore();
    EXPECT_TRUE(core->userDB.TableExists(QStringLiteral("Blob")));
}

TEST_F(UserDatabaseTest, TheCoreIsReachableWhileItLivesAndLeavesNoIdleHandler)
{
    MakeCore();
    EXPECT_EQ(VuskCore, core.get());
    EXPECT_EQ(core->appDB.DatabaseName(), "appDB");
    EXPECT_EQ(db::TDatabase::FindByName(QStringLiteral("userDB")), &core->userDB);
    const ui::IdleHandler installed = ui::SetIdleHandler({});
    EXPECT_TRUE(installed);
    ui::SetIdleHandler(installed);
    core.reset();
    EXPECT_EQ(VuskCore, nullptr);
    EXPECT_EQ(db::TDatabase::FindByName(QStringLiteral("appDB")), nullptr);
    EXPECT_FALSE(ui::SetIdleHandler({}));
}

TEST_F(UserDatabaseTest, ABrokenApplicationDatabaseFailsTheStartAndLeavesNoCore)
{
    EXPECT_THROW(MakeCore(QByteArray("not a database at all, not even close")), std::exception);
    EXPECT_EQ(VuskCore, nullptr);
}

} // namespace
