#include "defeditor/model/ExportCopier.h"

#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"

namespace {

const QString TextColumn = QStringLiteral("FK_TextID");

void CopyColumns(db::TDataSet& source, db::TTable& destination)
{
    for (int i = 0; i < source.FieldCount(); ++i)
        destination.Fields(i).SetValue(source.Fields(i).Value());
}

std::int32_t ColumnValue(db::TDataSet& row, const QString& column)
{
    db::TField* field = row.FindField(column);
    return field ? field->AsInteger() : 0;
}

} // namespace

TExportCopier::TExportCopier(db::TDatabase& exportDatabase, TSubProgressLine progress)
    : exportDatabase(exportDatabase), progress(std::move(progress))
{
    memos.TableName = QStringLiteral("Memos");
    memos.KeyColumn = QStringLiteral("MemoID");
    texts.TableName = QStringLiteral("Texts");
    texts.IndexName = QStringLiteral("idxPrimaryKey");
    texts.KeyColumn = QStringLiteral("TextID");
    enumItems.TableName = QStringLiteral("EnumItems");
    enumItems.IndexName = QStringLiteral("idxPrimaryKey");
    enumItems.KeyColumn = QStringLiteral("EnumID");
    units.TableName = QStringLiteral("Units");
    units.IndexName = QStringLiteral("idxPrimaryKey");
    units.KeyColumn = QStringLiteral("UnitID");
}

TExportCopier::~TExportCopier() = default;

void TExportCopier::CreateTableLike(const QString& tableName)
{
    exportDatabase.CreateTableLike(*SysDB->Database, tableName);
}

TExportCopier::TCachePair& TExportCopier::Open(TCachePair& pair)
{
    if (pair.Source)
        return pair;
    auto source = std::make_unique<db::TTable>(SysDB->Database.get());
    source->TableName = pair.TableName;
    source->IndexName = pair.IndexName;
    source->ReadOnly = true;
    source->Open();
    CreateTableLike(pair.TableName);
    auto destination = std::make_unique<db::TTable>(&exportDatabase);
    destination->TableName = pair.TableName;
    destination->Open();
    pair.Source = std::move(source);
    pair.Destination = std::move(destination);
    return pair;
}

bool TExportCopier::CopyOnce(TCachePair& pair, std::int32_t id, const QString& textColumn)
{
    Open(pair);
    db::TTable& destination = *pair.Destination;
    if (destination.Locate(pair.KeyColumn, {id}))
        return false;
    db::TTable& source = *pair.Source;
    source.SetFilter({{pair.KeyColumn, id}});
    db::TField* text = textColumn.isEmpty() ? nullptr : source.FindField(textColumn);
    for (source.First(); !source.Eof(); source.Next()) {
        destination.Append();
        CopyColumns(source, destination);
        if (text)
            ExportText(text->AsInteger());
        destination.Post();
    }
    return true;
}

void TExportCopier::ExportMemo(std::int32_t memoID)
{
    if (memoID != 0)
        CopyOnce(memos, memoID, {});
}

void TExportCopier::ExportText(std::int32_t textID)
{
    if (textID != 0)
        CopyOnce(texts, textID, {});
}

void TExportCopier::ExportUnit(std::int32_t unitID)
{
    if (unitID != 0)
        CopyOnce(units, unitID, TextColumn);
}

void TExportCopier::ExportEnum(std::int32_t enumID)
{
    if (enumID == 0)
        return;
    const TEnumRecord* enumeration = static_cast<TEnumRecord*>(SysDB->Enums->FindByID(enumID));
    if (!enumeration)
        return;
    Open(enumItems);
    if (enumItems.Destination->Locate(enumItems.KeyColumn, {enumID}))
        return;
    if (!exportDatabase.TableExists(QStringLiteral("EnumItemsCache")))
        exportDatabase.ExecuteScript(QStringLiteral("CREATE TABLE EnumItemsCache (EnumID INTEGER, CommaText TEXT)"));
    db::TTable cache(&exportDatabase);
    cache.TableName = QStringLiteral("EnumItemsCache");
    cache.Open();
    cache.Append();
    cache.FieldByName(QStringLiteral("EnumID")).SetAsInteger(enumeration->ID);
    cache.FieldByName(QStringLiteral("CommaText")).SetAsUtf8(enumeration->ItemsText.toUtf8());
    cache.Post();
    cache.Close();
    CopyOnce(enumItems, enumID, TextColumn);
}

void TExportCopier::ExportReferences(const QString& tableName, db::TDataSet& row)
{
    ExportText(ColumnValue(row, TextColumn));
    ExportText(ColumnValue(row, QStringLiteral("DefaultLabelTextID")));
    ExportMemo(ColumnValue(row, QStringLiteral("FK_MemoID")));
    ExportUnit(ColumnValue(row, QStringLiteral("FK_UnitID")));
    if (tableName.compare(QLatin1String("Pars"), Qt::CaseInsensitive) != 0 || !row.FindField(QStringLiteral("FK_EnumID")))
        return;
    const auto* parameter = static_cast<TDefParameter*>(SysDB->Parameters->FindByID(ColumnValue(row, QStringLiteral("ID"))));
    if (parameter && parameter->HasEnum())
        ExportEnum(ColumnValue(row, QStringLiteral("FK_EnumID")));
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
    CreateTableLike(tableName);

    // One transaction for the table and everything its rows bring along: whole or not at all.
    db::TSavepoint savepoint(exportDatabase);
    db::TTable destination(&exportDatabase);
    destination.TableName = tableName;
    destination.Open();
    if (progress.SetProgress)
        progress.SetProgress(0, query.RecordCount());
    for (; !query.Eof(); query.Next()) {
        destination.Append();
        CopyColumns(query, destination);
        destination.Post();
        ExportReferences(tableName, query);
        if (progress.Step)
            progress.Step();
    }
    destination.Close();
    savepoint.Commit();
}
