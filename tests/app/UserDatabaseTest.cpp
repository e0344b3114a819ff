#include "AppFixtures.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/IdleEngine.h"

#include <QFileInfo>

namespace {

class UserDatabaseTest : public CoreFixture {};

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
