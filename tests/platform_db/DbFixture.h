#pragma once
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A database file in a private temporary folder, made from SQL and opened under a name.
class DbFixture : public ::testing::Test {
protected:
    QString MakeFile(const QString& sql, const QString& name = QStringLiteral("test.sqlite"))
    {
        const QString path = folder.filePath(name);
        db::BuildDatabaseFile(path, {sql});
        return path;
    }

    db::TDatabase& OpenDatabase(const QString& path, bool readOnly = false)
    {
        database = std::make_unique<db::TDatabase>(QStringLiteral("testDB"));
        database->FileName = path;
        database->ReadOnly = readOnly;
        database->Open();
        return *database;
    }

    QTemporaryDir folder;
    std::unique_ptr<db::TDatabase> database;
};
