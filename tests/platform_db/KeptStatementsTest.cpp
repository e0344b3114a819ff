#include "DbFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <gtest/gtest.h>

using db::TDbValue;

namespace {

// Parameters by group without an index on the group: every kind of stored value an integer
// filter may meet.
const char* const ParsSchema = R"(
CREATE TABLE Pars (ID INTEGER PRIMARY KEY AUTOINCREMENT, FK INTEGER, PN INTEGER, Note TEXT);
CREATE UNIQUE INDEX Pars_idxPrimaryKey ON Pars (ID);
INSERT INTO Pars (ID, FK, PN, Note) VALUES (1, 7, 2, 'a'), (2, 5, 1, 'b'), (3, 7, 1, 'c'), (4, NULL, 0, 'd'),
                                           (5, 7.0, 3, 'e'), (6, 7.5, 4, 'f'), (7, 'x7', 5, 'g');
UPDATE Pars SET Note = '7' WHERE ID = 2;
)";

class KeptStatementsTest : public DbFixture {
protected:
    void SetUp() override { OpenDatabase(path = MakeFile(QString::fromLatin1(ParsSchema))); }

    std::unique_ptr<db::TTable> OpenPars(const QString& index = QStringLiteral("idxPrimaryKey"))
    {
        auto table = std::make_unique<db::TTable>(database.get());
        table->TableName = QStringLiteral("Pars");
        table->IndexName = index;
        table->Open();
        return table;
    }

    static QList<int> Ids(db::TTable& table)
    {
        QList<int> ids;
        for (table.First(); !table.Eof(); table.Next())
            ids << table.FieldByName(QStringLiteral("ID")).AsInteger();
        return ids;
    }

    QList<int> IdsBySql(const QString& where, const std::vector<TDbValue>& values)
    {
        db::TQuery query(database.get());
        query.SQL = QStringLiteral("SELECT ID FROM Pars WHERE ") + where + QStringLiteral(" ORDER BY ID");
        query.Params = values;
        query.Open();
        QList<int> ids;
        for (; !query.Eof(); query.Next())
            ids << query.Fields(0).AsInteger();
        return ids;
    }

    QString path;
};

TEST_F(KeptStatementsTest, FiltersOnUnindexedColumnsGiveWhatSqliteGives)
{
    auto table = OpenPars();
    struct Case {
        std::vector<std::pair<QString, TDbValue>> filter;
        QString where;
        std::vector<TDbValue> values;
    };
    const Case cases[] = {
        {{{"FK", 7}}, "FK = ?", {7}},                      // a whole real matches, 7.5 and 'x7' do not
        {{{"fk", 5}}, "FK = ?", {5}},                      // names in any case
        {{{"FK", 8}}, "FK = ?", {8}},                      // no row
        {{{"FK", 7}, {"PN", 1}}, "FK = ? AND PN = ?", {7, 1}},
        {{{"FK", TDbValue()}}, "FK IS NULL", {}},          // null: answered by SQL
        {{{"Note", 7}}, "Note = ?", {7}},                  // text affinity: '7' matches 7
        {{{"FK", 7.5}}, "FK = ?", {7.5}},                  // a real value: answered by SQL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where.toStdString());
        table->SetFilter(c.filter);
        EXPECT_EQ(Ids(*table), IdsBySql(c.where, c.values));
        EXPECT_EQ(table->RecordCount(), IdsBySql(c.where, c.values).size());
    }
}

TEST_F(KeptStatementsTest, FilteredRowsFollowWritesAndKeepTheTableOrder)
{
    auto table = OpenPars(QString());
    auto writer = OpenPars();
    table->SetFilter({{QStringLiteral("FK"), 7}});
    ASSERT_EQ(Ids(*table), QList<int>({1, 3, 5}));

    // A row added, one changed and one deleted through another table of the connection.
    writer->Append();
    writer->FieldByName(QStringLiteral("FK")).SetAsInteger(7);
    writer->Post();
    ASSERT_TRUE(writer->Locate(QStringLiteral("ID"), {2}));
    writer->Edit();
    writer->FieldByName(QStringLiteral("FK")).SetAsInteger(7);
    writer->Post();
    ASSERT_TRUE(writer->Locate(QStringLiteral("ID"), {3}));
    writer->Delete();
    table->SetFilter({{QStringLiteral("FK"), 7}});
    EXPECT_EQ(Ids(*table), QList<int>({1, 2, 5, 8}));

    // A change by another connection to the file, once no cursor stands on a row.
    writer->ReleaseRow();
    db::TDatabase other;
    other.FileName = path;
    other.Open();
    other.ExecuteScript(QStringLiteral("UPDATE Pars SET FK = 7 WHERE ID = 4"));
    table->SetFilter({{QStringLiteral("FK"), 7}});
    EXPECT_EQ(Ids(*table), QList<int>({1, 2, 4, 5, 8}));

    // Deleting while walking the filtered rows moves on to the next one.
    table->First();
    table->Next();
    table->Delete();
    EXPECT_EQ(table->FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    EXPECT_EQ(Ids(*table), QList<int>({1, 4, 5, 8}));
}

TEST_F(KeptStatementsTest, AKeptTableHoldsNoLockAndClosesWithItsDatabase)
{
    auto table = OpenPars();
    table->Append();
    table->FieldByName(QStringLiteral("FK")).SetAsInteger(9);
    table->Post();
    table->ReleaseRow();
    EXPECT_TRUE(table->Active());
    EXPECT_TRUE(table->Eof());

    // Another connection can write: the kept table reads nothing.
    db::TDatabase other;
    other.FileName = path;
    other.Open();
    other.ExecuteScript(QStringLiteral("DELETE FROM Pars WHERE ID = 1"));
    EXPECT_TRUE(table->Locate(QStringLiteral("ID"), {8}));
    EXPECT_FALSE(table->Locate(QStringLiteral("ID"), {1}));
    table->ReleaseRow();

    // Renaming the table or its index opens it again.
    table->IndexName = QString();
    table->Open();
    EXPECT_EQ(table->IndexFieldNames(), QStringList());
    EXPECT_EQ(table->RecordCount(), 7);

    // Closing the database closes the table and lets the file go, also from an exclusive lock.
    database->Close();
    EXPECT_FALSE(table->Active());
    database->Exclusive = true;
    database->MultiUser = false;
    database->Open();
    table->Open();
    EXPECT_EQ(table->RecordCount(), 7);
    database->Close();
    EXPECT_FALSE(table->Active());
    other.ExecuteScript(QStringLiteral("DELETE FROM Pars WHERE ID = 2"));
    database->Exclusive = false;
    database->MultiUser = true;
    database->Open();
    table->Open();
    EXPECT_EQ(table->RecordCount(), 6);
}

TEST_F(KeptStatementsTest, KeptStatementsSeeSchemaChanges)
{
    auto table = OpenPars();
    EXPECT_EQ(table->FieldCount(), 4);
    table->Close();
    database->ExecuteScript(QStringLiteral("ALTER TABLE Pars ADD COLUMN Extra INTEGER; "
                                           "CREATE INDEX Pars_idxGroup ON Pars (FK, PN)"));
    table->Open();
    EXPECT_EQ(table->FieldCount(), 5);
    table->IndexName = QStringLiteral("idxGroup");
    table->Open();
    EXPECT_EQ(table->IndexFieldNames(), QStringList({"FK", "PN"}));
    table->SetFilter({{QStringLiteral("FK"), 7}});
    EXPECT_EQ(Ids(*table), QList<int>({3, 1, 5}));
    database->ExecuteScript(QStringLiteral("DROP INDEX Pars_idxGroup"));
    table->Close();
    EXPECT_THROW(table->Open(), db::EDatabaseError);
}

} // namespace
