/*
 * Builds a fresh SQLite definitions file for a test and offers a test editor that runs without the
 * real editor window. The fixture joins the schema, its own rows and a test's extra scripts into
 * one file inside a temporary folder, then opens a TSysDB over it. The test editor loads one text
 * table and one memo table per language slot from a database that the test hands it, and counts or
 * answers the editor's callbacks through public fields. Open has to run before Rows, which reads
 * through the open database.
 */
#pragma once
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/QueryRows.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>

// The editor's five language columns over the fixture database, each bound to a language.
class TestEditor : public IDefinitionsEditor {
public:
    // All slots are filled whatever `shown` says: with five languages and `shown` 2,
    // EditorLanguageCount answers 2 while slots 2 to 4 still have loaded tables. The database
    // arrives as a raw pointer and stays owned by the caller.
    TestEditor(db::TDatabase* database, std::array<std::int32_t, LanguageSlots> languages, std::int32_t shown)
        : shown(shown)
    {
        for (int slot = 0; slot < LanguageSlots; ++slot) {
            texts[slot] = std::make_unique<TTableStrings>(database);
            texts[slot]->Load();
            texts[slot]->SetLanguage(languages[slot]);
            memos[slot] = std::make_unique<TTableMemos>(database);
            memos[slot]->Load();
            memos[slot]->SetLanguage(languages[slot]);
        }
    }

    // The editor keeps ownership of the table. The slot is not checked, so it must lie between 0
    // and LanguageSlots - 1.
    TTableStrings* EditorTextList(int slot) const override { return texts[slot].get(); }
    TTableMemos* EditorMemoList(int slot) const override { return memos[slot].get(); }
    std::int32_t EditorLanguageCount() const override { return shown; }
    TTableStrings* PrimaryTextList() const override { return texts[0].get(); }
    TTableStrings* SecondaryTextList() const override { return texts[1].get(); }
    void FocusAppGroupsGrid() override { ++focusedAppGroups; }
    bool IsGroupInUse(std::int32_t groupID) override { return groupsInUse.count(groupID) != 0; }
    QWidget* EditorWindow() const override { return window.get(); }
    void RefillEditor() override { ++refills; }
    TAfterDrop ChooseAfterDrop(const QPoint&) override
    {
        ++afterDropAsked;
        return afterDrop;
    }

    std::int32_t shown;
    int focusedAppGroups = 0;
    std::set<std::int32_t> groupsInUse;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    int refills = 0;
    TAfterDrop afterDrop = TAfterDrop::None;
    int afterDropAsked = 0;

private:
    std::array<std::unique_ptr<TTableStrings>, LanguageSlots> texts;
    std::array<std::unique_ptr<TTableMemos>, LanguageSlots> memos;
};

// A definitions file made from the schema and a few rows of texts, memos, an application and its
// alarms; the database object over it in language 2.
class DefEditorFixture : public ::testing::Test {
protected:
    static QString ReadSql(const QString& path)
    {
        QFile file(path);
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        // If the file does not open, the test is marked failed and goes on with an empty script.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    static QString FixtureSql()
    {
        return QStringLiteral(
            "INSERT INTO Texts VALUES (7, 1, 10.0, 'Vast'), (7, 2, 10.0, 'Fixed'),"
            " (60, 1, 11.0, 'Hoog'), (60, 2, 11.0, 'High'), (60, 3, 11.0, 'Hoch'),"
            " (61, 1, 12.0, 'Laag'), (61, 2, 12.0, 'Low');"
            "INSERT INTO Memos VALUES (12, 0, 1, 20.0, 21.0, 'een'), (12, 0, 2, 20.0, 0, 'one'),"
            " (12, 0, 3, 20.0, 22.0, 'eins'), (12, 1, 1, 20.0, 21.0, 'type one'),"
            " (13, 1, 1, 20.0, 21.0, 'only type one'),"
            " (40, 0, 2, 30.0, 30.0, 'old'), (40, 0, 4, 30.0, 30.0, 'alt');"
            "INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID) VALUES (5, 1.0, 1.0, 1, 77, 60);"
            "INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID, FK_MemoID,"
            " AppVersionStart, AppVersionEnd) VALUES"
            " (1, 100.0, 100.0, 5, 0, 1, 1, 60, 12, 0, 4294967295),"
            " (2, 100.0, 100.0, 5, 0, 2, 1, 61, 0, 0, 4294967295),"
            " (3, 100.0, 100.0, 0, 9, 3, 1, 0, 0, 0, 4294967295);");
    }

    TSysDB& Open(const QStringList& extraScripts = {})
    {
        // Releases the earlier definitions before their file is built again under the same path.
        sysDB.reset();
        path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        // Extra scripts come after the fixture rows, so they can update or refer to them, such as
        // application 5 or text 60.
        db::BuildDatabaseFile(path, QStringList{ReadSql(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql")), FixtureSql()} +
                                        extraScripts);
        sysDB = std::make_unique<TSysDB>(false, path);
        sysDB->SetLanguage(2);
        return *sysDB;
    }

    // The database object goes before the temporary folder that holds its file is removed.
    void TearDown() override { sysDB.reset(); }

    // The rows of a statement as "a|b|c" lines.
    QStringList Rows(const QString& sql) { return RowsOf(*sysDB->Database, sql); }

    QTemporaryDir folder;
    QString path;
    std::unique_ptr<TSysDB> sysDB;
};
