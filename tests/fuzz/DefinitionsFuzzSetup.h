#pragma once
// What the definitions import targets share: the sample definitions, an editor over them and the
// content of a database to compare before and after.
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/fuzz/FuzzScratch.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <memory>

namespace definitionsfuzz {

// The sample definitions the program is built with, made once per process.
inline const QByteArray& SampleDefinitions()
{
    static const QByteArray bytes = [] {
        const QString path = FuzzScratchFolder().filePath(QStringLiteral("sample.sqlite"));
        QStringList scripts;
        for (const char* name : {"schema", "sample", "chambers", "chamberpages", "strategy", "canbus", "odh"})
            scripts << QString::fromUtf8(ReadFuzzFile(QStringLiteral(ZUR_SYSDB_SQL_DIR "/%1.sql").arg(QLatin1String(name))));
        db::BuildDatabaseFile(path, scripts);
        return ReadFuzzFile(path);
    }();
    return bytes;
}

class Editor : public IDefinitionsEditor {
public:
    explicit Editor(db::TDatabase* database)
    {
        for (int slot = 0; slot < LanguageSlots; ++slot) {
            texts[slot] = std::make_unique<TTableStrings>(database);
            texts[slot]->Load();
            texts[slot]->SetLanguage(slot + 1);
            memos[slot] = std::make_unique<TTableMemos>(database);
            memos[slot]->Load();
            memos[slot]->SetLanguage(slot + 1);
        }
    }
    TTableStrings* EditorTextList(int slot) const override { return texts[slot].get(); }
    TTableMemos* EditorMemoList(int slot) const override { return memos[slot].get(); }
    std::int32_t EditorLanguageCount() const override { return 2; }
    TTableStrings* PrimaryTextList() const override { return texts[0].get(); }
    TTableStrings* SecondaryTextList() const override { return texts[1].get(); }
    void FocusAppGroupsGrid() override {}
    bool IsGroupInUse(std::int32_t) override { return false; }
    QWidget* EditorWindow() const override { return window.get(); }
    void RefillEditor() override {}

private:
    std::array<std::unique_ptr<TTableStrings>, LanguageSlots> texts;
    std::array<std::unique_ptr<TTableMemos>, LanguageSlots> memos;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

// Every row of every table of the definitions file.
inline QStringList Content(db::TDatabase& database)
{
    QStringList rows;
    for (const QString& table : database.TableNames()) {
        db::TQuery query(&database);
        query.SQL = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table);
        query.Open();
        for (; !query.Eof(); query.Next()) {
            QString row = table;
            for (int i = 0; i < query.FieldCount(); ++i)
                row += QLatin1Char('|') + query.Fields(i).AsString();
            rows << row;
        }
    }
    return rows;
}

// A fresh copy of the sample definitions in the run's scratch folder, opened as the definitions
// database.
inline std::unique_ptr<TSysDB> OpenSampleCopy()
{
    const QString sysPath = FuzzScratchFolder().filePath(QStringLiteral("sysDB.sqlite"));
    WriteFuzzFile(sysPath, SampleDefinitions());
    auto sys = std::make_unique<TSysDB>(false, sysPath);
    sys->SetLanguage(2);
    return sys;
}

} // namespace definitionsfuzz
