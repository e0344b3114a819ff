#include "defeditor/model/ExportCopier.h"

#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Statement.h"

namespace {

const QString TextColumn = QStringLiteral("FK_TextID");

int ColumnIndex(db::TDataSet& row, const QString& column)
{
    db::TField* field = row.FindField(column);
    return field ? field->Index() : -1;
}

// The columns of a definitions table; raises when the definitions lack it.
QStringList DefinitionColumns(const QString& tableName)
{
    db::TDatabase& definitions = *SysDB->Database;
    const auto schema = definitions.TableSchema(tableName);
    if (!schema)
        throw db::EDatabaseError((definitions.Describe() + QStringLiteral(" has no table ") + tableName).toStdString());
    return schema->Columns;
}

} // namespace

TExportCopier::TExportCopier(db::TDatabase& exportDatabase, TSubProgressLine progress)
    : exportDatabase(exportDatabase), progress(std::move(progress))
{
    memos.TableName = QStringLiteral("Memos");
    memos.KeyColumn = QStringLiteral("MemoID");
    texts.TableName = QStringLiteral("Texts");
    texts.KeyColumn = QStringLiteral("TextID");
    enumItems.TableName = QStringLiteral("EnumItems");
    enumItems.KeyColumn = QStringLiteral("EnumID");
    units.TableName = QStringLiteral("Units");
    units.KeyColumn = QStringLiteral("UnitID");
}

TExportCopier::~TExportCopier() = default;

void TExportCopier::CreateTableLike(const QString& tableName)
{
    exportDatabase.CreateTableLike(*SysDB->Database, tableName);
}

std::unique_ptr<db::TStatement> TExportCopier::InsertStatement(const QString& tableName)
{
    CreateTableLike(tableName);
    QStringList placeholders;
    for (qsizetype i = DefinitionColumns(tableName).size(); i > 0; --i)
        placeholders << QStringLiteral("?");
    return std::make_unique<db::TStatement>(
        exportDatabase.Handle(),
        QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(db::QuoteName(tableName), placeholders.join(QLatin1Char(','))),
        exportDatabase.Describe());
}

void TExportCopier::Open(TCachePair& pair)
{
    if (pair.Rows)
        return;
    const QStringList columns = DefinitionColumns(pair.TableName);
    pair.TextColumn = -1;
    for (qsizetype i = 0; i < columns.size() && pair.TextColumn < 0; ++i)
        if (columns[i].compare(TextColumn, Qt::CaseInsensitive) == 0)
            pair.TextColumn = static_cast<int>(i);
    const QString table = db::QuoteName(pair.TableName);
    const QString key = db::QuoteName(pair.KeyColumn);
    db::TDatabase& definitions = *SysDB->Database;
    auto rows = std::make_unique<db::TStatement>(
        definitions.Handle(), QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid").arg(table, key),
        definitions.Describe());
    auto insert = InsertStatement(pair.TableName);
    db::TStatement held(exportDatabase.Handle(), QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(key, table),
                        exportDatabase.Describe());
    while (held.Step())
        pair.Exported.insert(static_cast<std::int32_t>(held.Column(0).ToInt64()));
    pair.Insert = std::move(insert);
    pair.Rows = std::move(rows);
}

bool TExportCopier::CopyOnce(TCachePair& pair, std::int32_t id, bool withTexts)
{
    Open(pair);
    if (pair.Exported.count(id) != 0)
        return false;
    db::TStatement& rows = *pair.Rows;
    rows.Reset();
    rows.Bind(1, id);
    try {
        std::vector<db::TDbValue> values;
        while (rows.Step()) {
            values.clear();
            for (int i = 0; i < rows.ColumnCount(); ++i)
                values.push_back(rows.Column(i));
            if (withTexts && pair.TextColumn >= 0)
                ExportText(static_cast<std::int32_t>(values[static_cast<std::size_t>(pair.TextColumn)].ToInt64()));
            pair.Insert->Reset();
            pair.Insert->Bind(values);
            pair.Insert->Step();
            pair.Exported.insert(id);
        }
    } catch (...) {
        rows.Reset();
        throw;
    }
    rows.Reset();
    return true;
}

void TExportCopier::ExportMemo(std::int32_t memoID)
{
    if (memoID != 0)
        CopyOnce(memos, memoID, false);
}

void TExportCopier::ExportText(std::int32_t textID)
{
    if (textID != 0)
        CopyOnce(texts, textID, false);
}

void TExportCopier::ExportUnit(std::int32_t unitID)
{
    if (unitID != 0)
        CopyOnce(units, unitID, true);
}

void TExportCopier::ExportEnum(std::int32_t enumID)
{
    if (enumID == 0)
        return;
    const TEnumRecord* enumeration = static_cast<TEnumRecord*>(SysDB->Enums->FindByID(enumID));
    if (!enumeration)
        return;
    Open(enumItems);
    if (enumItems.Exported.count(enumID) != 0)
        return;
    if (!exportDatabase.TableExists(QStringLiteral("EnumItemsCache")))
        exportDatabase.ExecuteScript(QStringLiteral("CREATE TABLE EnumItemsCache (EnumID INTEGER, CommaText TEXT)"));
    db::TStatement cache(exportDatabase.Handle(),
                         QStringLiteral("INSERT INTO EnumItemsCache (EnumID, CommaText) VALUES (?, ?)"),
                         exportDatabase.Describe());
    cache.Bind({enumeration->ID, db::TDbValue::Utf8(enumeration->ItemsText.toUtf8())});
    cache.Step();
    CopyOnce(enumItems, enumID, true);
}

void TExportCopier::ExportReferences(const TReferenceColumns& columns, const std::vector<db::TDbValue>& row)
{
    const auto id = [&row](int column) {
        return column < 0 ? 0 : static_cast<std::int32_t>(row[static_cast<std::size_t>(column)].ToInt64());
    };
    ExportText(id(columns.Text));
    ExportText(id(columns.DefaultLabel));
    ExportMemo(id(columns.Memo));
    ExportUnit(id(columns.Unit));
    if (columns.Enumeration < 0)
        return;
    const auto* parameter = static_cast<TDefParameter*>(SysDB->Parameters->FindByID(id(columns.ID)));
    if (parameter && parameter->HasEnum())
        ExportEnum(id(columns.Enumeration));
}

void TExportCopier::CopyRows(const QString& tableName, const QString& condition, const std::vector<db::TDbValue>& params)
{
    db::TDatabase& definitions = *SysDB->Database;
    if (!definitions.TableExists(tableName))
        throw db::EDatabaseError((definitions.Describe() + QStringLiteral(" has no table ") + tableName).toStdString());
    if (progress.SetCaption)
        progress.SetCaption(tableName);
    db::TQuery query(&definitions);
    query.SQL = QStringLiteral("SELECT * FROM \"%1\" WHERE %2").arg(tableName, condition);
    query.Params = params;
    query.Open();

    // One transaction for the table and everything its rows bring along: whole or not at all.
    db::TSavepoint savepoint(exportDatabase);
    const std::unique_ptr<db::TStatement> insert = InsertStatement(tableName);
    if (progress.SetProgress)
        progress.SetProgress(0, query.RecordCount());
    TReferenceColumns columns;
    columns.Text = ColumnIndex(query, TextColumn);
    columns.DefaultLabel = ColumnIndex(query, QStringLiteral("DefaultLabelTextID"));
    columns.Memo = ColumnIndex(query, QStringLiteral("FK_MemoID"));
    columns.Unit = ColumnIndex(query, QStringLiteral("FK_UnitID"));
    if (tableName.compare(QLatin1String("Pars"), Qt::CaseInsensitive) == 0) {
        columns.Enumeration = ColumnIndex(query, QStringLiteral("FK_EnumID"));
        columns.ID = ColumnIndex(query, QStringLiteral("ID"));
    }
    QStringList groupColumns;
    if (tableName.compare(QLatin1String("Groups"), Qt::CaseInsensitive) == 0)
        for (int i = 0; i < query.FieldCount(); ++i)
            groupColumns << query.Fields(i).FieldName();
    try {
        std::vector<db::TDbValue> values;
        for (; !query.Eof(); query.Next()) {
            values.clear();
            for (int i = 0; i < query.FieldCount(); ++i)
                values.push_back(query.Fields(i).Value());
            if (!groupColumns.isEmpty())
                SysDB->Groups->AsSavedRow(groupColumns, values);
            insert->Reset();
            insert->Bind(values);
            insert->Step();
            ExportReferences(columns, values);
            if (progress.Step)
                progress.Step();
        }
    } catch (...) {
        // The rows go back out of the export: what it holds is read again on the next use.
        for (TCachePair* pair : {&memos, &texts, &enumItems, &units}) {
            pair->Rows.reset();
            pair->Insert.reset();
            pair->Exported.clear();
        }
        throw;
    }
    savepoint.Commit();
}
