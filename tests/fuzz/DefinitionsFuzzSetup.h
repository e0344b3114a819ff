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
#include "tests/support/QueryRows.h"
#include "tests/support/ListsOnlyDefinitionsEditor.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <memory>

namespace definitionsfuzz {

class Editor : public TListsOnlyDefinitionsEditor {
public:
    explicit Editor(db::TDatabase* database) : TListsOnlyDefinitionsEditor(database, 2, true) {}
};

// Every row of every table of the definitions file.
inline QStringList Content(db::TDatabase& database)
{
    QStringList rows;
    for (const QString& table : database.TableNames())
        for (const QString& row : RowsOf(database, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
            rows << table + QLatin1Char('|') + row;
    return rows;
}

} // namespace definitionsfuzz
