// The declared map of what names what in the definitions: every column of the schema that names a
// record is in it, and a delete of a named record, through the list the editor deletes it by,
// leaves no row naming one that is gone.
#include "tests/localdb/SysDBFixture.h"

#include "localdb/DefinitionReferences.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"

#include <QRegularExpression>

#include <functional>
#include <map>
#include <set>

namespace {

struct TSchemaTable {
    QStringList Columns;
    QStringList Key; // the columns of its unique index
};

// The tables of schema.sql with their columns and keys.
std::map<QString, TSchemaTable> SchemaTables(const QString& sql)
{
    std::map<QString, TSchemaTable> tables;
    static const QRegularExpression create(QStringLiteral(R"(CREATE TABLE (\w+) \(([^;]*)\);)"));
    static const QRegularExpression index(QStringLiteral(R"(CREATE UNIQUE INDEX \w+ ON (\w+) \(([^)]*)\))"));
    for (auto it = create.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        TSchemaTable& table = tables[m.captured(1)];
        for (QString line : m.captured(2).split(QRegularExpression(QStringLiteral("[,\\n]")), Qt::SkipEmptyParts)) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
                continue;
            table.Columns << line.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('"'));
        }
    }
    for (auto it = index.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (const QString& column : m.captured(2).split(QLatin1Char(',')))
            tables[m.captured(1)].Key << column.trimmed();
    }
    return tables;
}

// Whether a column names a record by its name: another table's one key column, or FK... or ...ID
// that is no column of its own table's key.
bool NamesARecord(const std::map<QString, TSchemaTable>& tables, const QString& table, const QString& column)
{
    const QStringList& ownKey = tables.at(table).Key;
    if (ownKey == QStringList{column})
        return false;
    for (const auto& [name, other] : tables)
        if (name != table && other.Key == QStringList{column})
            return true;
    if (ownKey.contains(column))
        return false;
    return column.startsWith(QStringLiteral("FK")) || column.endsWith(QStringLiteral("ID"));
}

QString OrphansQuery(const TDefinitionReference& reference)
{
    QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 NOT IN (SELECT %3 FROM %4)")
                      .arg(QLatin1String(reference.Table), QLatin1String(reference.Column),
                           QLatin1String(reference.NamedColumn), QLatin1String(reference.NamedTable));
    if (reference.Where)
        sql += QStringLiteral(" AND (%1)").arg(QLatin1String(reference.Where));
    return sql;
}

class DeletedDefinitions : public SysDBFixture {};

} // namespace

TEST(DefinitionReferenceMap, EveryColumnOfTheSchemaNamingARecordIsInTheMap)
{
    QFile file(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::map<QString, TSchemaTable> tables = SchemaTables(QString::fromUtf8(file.readAll()));
    ASSERT_GE(tables.size(), 15u) << "the schema's tables read";
    std::set<std::pair<QString, QString>> declared;
    for (const TDefinitionReference& reference : DefinitionReferences()) {
        declared.insert({QLatin1String(reference.Table), QLatin1String(reference.Column)});
        ASSERT_TRUE(tables.count(QLatin1String(reference.Table))) << reference.Table;
        ASSERT_TRUE(tables.count(QLatin1String(reference.NamedTable))) << reference.NamedTable;
        EXPECT_TRUE(tables.at(QLatin1String(reference.Table)).Columns.contains(QLatin1String(reference.Column)))
            << reference.Table << "." << reference.Column;
        EXPECT_TRUE(tables.at(QLatin1String(reference.NamedTable)).Columns.contains(QLatin1String(reference.NamedColumn)))
            << reference.NamedTable << "." << reference.NamedColumn;
    }
    for (const TNotAReference& column : ColumnsNamingNoRecord())
        declared.insert({QLatin1String(column.Table), QLatin1String(column.Column)});
    for (const auto& [name, table] : tables)
        for (const QString& column : table.Columns)
            if (NamesARecord(tables, name, column))
                EXPECT_TRUE(declared.count({name, column}))
                    << name.toStdString() << "." << column.toStdString() << " names a record and is not in the map";
}

// For each kind of named record, one that rows name is deleted as the editor deletes it; after it,
// whether refused, taken along or cleared, no more rows name a record that is gone than before.
TEST_F(DeletedDefinitions, ADeleteOfANamedRecordLeavesNoRowNamingOneThatIsGone)
{
    // The definitions as the program is given them: the sample and the editor's applications.
    path = folder.filePath(QStringLiteral("references.sqlite"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZUR_SYSDB_FILE), path));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sysDB = std::make_unique<TSysDB>(false, path);
    sysDB->SetLanguage(1);
    // The rows naming a record the file lacks. The file has some of its own (built-in units the
    // program knows without a row, enumerations kept by their items alone, an application type
    // 270 that no application has): a delete must add none.
    const auto orphans = [&](const TDefinitionReference& reference) { return Scalar(OrphansQuery(reference)); };
    // An enumeration list is deleted by the editor's DeleteEnumList, which clears its parameters'
    // FK_EnumID in the same savepoint; the editor's own test of that road checks it.
    const struct {
        const char* named;  // the named table
        const char* column; // how it is named
        std::int64_t value;
        std::function<bool()> erase; // the delete, as the editor's road does it
    } cases[] = {
        {"Applications", "AT", 150, [&] { return sysDB->Applications->DeleteByID(20); }},
        {"Applications", "AppID", 2, [&] { return sysDB->Applications->DeleteByID(2); }},
        {"Devices", "DeviceType", 1, [&] { return sysDB->Devices->DeleteByID(1); }},
        {"Units", "UnitID", 1, [&] { return sysDB->Units->DeleteByID(1); }},
        {"Quantities", "QuantityID", 61, [&] { return sysDB->Quantities->DeleteByID(61); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.named) + "." + c.column + " = " + std::to_string(c.value));
        std::vector<const TDefinitionReference*> naming;
        for (const TDefinitionReference& reference : DefinitionReferences())
            if (QLatin1String(reference.NamedTable) == QLatin1String(c.named) &&
                QLatin1String(reference.NamedColumn) == QLatin1String(c.column) &&
                !NamingRows(*sysDB->Database, reference, c.value).empty())
                naming.push_back(&reference);
        ASSERT_FALSE(naming.empty()) << "the sample names the record";
        bool refuses = false;
        std::vector<QString> before;
        for (const TDefinitionReference* reference : naming) {
            before.push_back(orphans(*reference));
            refuses = refuses || reference->OnDelete == TOnDelete::Refuse;
        }
        sysDB->LastError = 0;
        EXPECT_EQ(c.erase(), !refuses);
        if (refuses)
            EXPECT_EQ(sysDB->LastError, 10);
        for (std::size_t i = 0; i < naming.size(); ++i)
            EXPECT_EQ(orphans(*naming[i]), before[i]) << naming[i]->Table << "." << naming[i]->Column;
    }
}
