#include "AppFixtures.h"

#include "app/core/UserDatabaseUnavailable.h"
#include "app/core/UserSettings.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/IdleEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>


namespace {

class UserDatabaseTest : public CoreFixture {};

// A data folder the user may not write (a file stands where it should be, which stops every user
// alike): the start stops with a message in the language the user chose, naming the database and
// its folder and what to do, the database layer's words below it.
TEST_F(UserDatabaseTest, AnUnwritableDataFolderIsToldInTheUsersLanguageWithWhatToDo)
{
    QFile blocker(folder.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString dataFolder = folder.filePath("blocked/userdata");
    const struct {
        std::int32_t Language;
        QString Opening;
        QString WhatToDo;
    } cases[] = {
        {1, QStringLiteral("De viewer kan zijn gebruikersdatabase"), QStringLiteral("schrijfrecht op de map")},
        {2, QStringLiteral("The viewer cannot open or make its user database"),
         QStringLiteral("the right to write in the folder")},
    };
    for (const auto& c : cases) {
        WriteUserSetting(QString(), QStringLiteral("LanguageID"), c.Language);
        QString message;
        try {
            TVuskCore failing(TVuskCoreSetup{{}, dataFolder});
        } catch (const EUserDatabaseUnavailable& error) {
            message = QString::fromUtf8(error.what());
        }
        EXPECT_TRUE(message.startsWith(c.Opening)) << message.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(dataFolder + "/userDB.sqlite")));
        EXPECT_TRUE(message.contains(c.WhatToDo + QLatin1Char(' ') + QDir::toNativeSeparators(dataFolder)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("cannot be opened"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("%s"))) << message.toStdString();
        EXPECT_EQ(VuskCore, nullptr);
    }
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
