#pragma once
#include "app/core/CoreGlobals.h"
#include "app/core/EventChannels.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "platform/db/Database.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/Registry.h"
#include "tests/support/LoginPanelGuard.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// An application database made from the program's schema and languages plus the given text rows
// (SQL values lists), as the bytes the core opens.
inline QByteArray MakeAppDatabaseImage(const QTemporaryDir& folder, const QString& textRows)
{
    QFile schema(QStringLiteral(ZUR_APPDB_SQL));
    EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
    const QString path = folder.filePath(QStringLiteral("fixture-appDB.sqlite"));
    QStringList scripts{QString::fromUtf8(schema.readAll())};
    if (!textRows.isEmpty())
        scripts << QStringLiteral("INSERT INTO AppTexts (TextID, FK_LangID, Text) VALUES ") + textRows + ";";
    db::BuildDatabaseFile(path, scripts);
    QFile built(path);
    EXPECT_TRUE(built.open(QIODevice::ReadOnly));
    return built.readAll();
}

// A scratch registry and user data folder, a started core unit and no subscriptions; the core
// itself is made by the test (with the program's database unless given another). A login panel
// that opens fails the test unless the test said it answers one (`loginPanels.Expect()`).
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        ClearEventSubscriptions();
        UserSettingsList.clear();
        StationUserLevel = 0;
        previousHandler = sys::SetErrorMessageHandler([this](const QString& text) { errors << text; });
    }

    void TearDown() override
    {
        core.reset();
        FreeEventChannels();
        UserSettingsList.clear();
        SetApplicationTerminating(false);
        sys::SetErrorMessageHandler(previousHandler);
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    TVuskCore& MakeCore(const QByteArray& appDatabase = {})
    {
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{appDatabase, folder.filePath("userdata")});
        return *core;
    }

    QTemporaryDir folder;
    std::unique_ptr<TVuskCore> core;
    QStringList errors;
    sys::ErrorMessageHandler previousHandler;
    LoginPanelGuard loginPanels;
};
