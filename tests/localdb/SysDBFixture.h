#pragma once
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A definitions file in a private folder, made from the schema, the sample set and any fixture
// scripts, and the database object over it.
class SysDBFixture : public ::testing::Test {
protected:
    static QString ReadSql(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(file.readAll());
    }
    static QString SchemaSql() { return ReadSql(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql")); }
    static QString SampleSql() { return ReadSql(QStringLiteral(ZUR_SYSDB_SQL_DIR "/sample.sql")); }
    static QString FixtureSql(const char* name) { return ReadSql(QStringLiteral(ZUR_FIXTURES_DIR "/") + name); }

    QString MakeFile(const QStringList& scripts)
    {
        const QString path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        db::BuildDatabaseFile(path, scripts);
        return path;
    }

    TSysDB& Open(const QStringList& scripts, bool readOnly = false)
    {
        sysDB.reset();
        path = MakeFile(scripts);
        sysDB = std::make_unique<TSysDB>(readOnly, path);
        return *sysDB;
    }

    // The first column of the first row of a statement, as text; a null text when none.
    QString Scalar(const QString& sql)
    {
        db::TQuery query(sysDB->Database.get());
        query.SQL = sql;
        query.Open();
        if (query.Eof() || query.Fields(0).IsNull())
            return {};
        return query.Fields(0).AsString();
    }

    // A parameter definition as tests fill the parameter lists by hand.
    static TDefParameter* NewParameter(std::int32_t id, std::int32_t group, std::uint32_t parID,
                                       std::uint32_t versionBegin = 0)
    {
        auto* parameter = new TDefParameter;
        parameter->ID = id;
        parameter->FK = group;
        parameter->ParID = parID;
        parameter->VersionBegin = versionBegin;
        return parameter;
    }

    QTemporaryDir folder;
    QString path;
    std::unique_ptr<TSysDB> sysDB;
};
