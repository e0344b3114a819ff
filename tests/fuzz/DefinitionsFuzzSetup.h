#pragma once
// What the definitions import targets share: the sample definitions, an editor over them and the
// content of a database to compare before and after.
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/fuzz/FuzzSampleDefinitions.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <memory>

namespace definitionsfuzz {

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

} // namespace definitionsfuzz
