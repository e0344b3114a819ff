/*
 * Runs tables, queries, savepoints and blob streams against a real SQLite file that SetUp builds
 * anew for each test, so no test sees another's rows. Most tests open a table through OpenTable,
 * change or walk it, and compare what its fields and counts answer with the rows of Schema. Where
 * the stored form or the effect of plain SQL matters, a query on the same connection checks it.
 * Many tests run a list of cases in one loop, and the later ones rely on the state the earlier
 * ones leave, so the order of steps inside a test counts.
 */
#include "DbFixture.h"

#include "platform/db/BlobStream.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"

#include <QFile>

#include <gmock/gmock.h>

using db::TDbValue;
using ::testing::HasSubstr;

namespace {

// Texts is filled out of key order, so a walk in insertion order (20/1, 10/2, 10/1, ...) cannot
// pass for one in index order. Each Stamp and Text occurs once and so identifies its row. An index
// is stored under the table's name, an underscore and the name the tests give: Texts_idxPrimaryKey
// is opened as idxPrimaryKey. Items.ID is SQLite's rowid itself, while TextID is an ordinary
// column; the tests of generated keys depend on that difference.
const char* const Schema = R"(
CREATE TABLE Texts (TextID INTEGER NOT NULL, FK_LangID INTEGER NOT NULL, Stamp REAL, Text TEXT);
CREATE UNIQUE INDEX Texts_idxPrimaryKey ON Texts (TextID, FK_LangID);
INSERT INTO Texts VALUES (20, 1, 1.5, 'twintig'), (10, 2, 2.5, 'ten'), (10, 1, 3.5, 'tien'),
                         (30, 2, 4.5, 'thirty'), (20, 2, 5.5, 'twenty'), (10, 3, 6.5, 'zehn');
CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Data BLOB, Flag INTEGER, At REAL);
CREATE UNIQUE INDEX Items_idxPrimaryKey ON Items (ID);
)";

class TableTest : public DbFixture {
protected:
    // Keeps the path, because some tests open the same file again read-only or read its bytes.
    void SetUp() override
    {
        path = MakeFile(QString::fromLatin1(Schema));
        OpenDatabase(path);
    }

    // The table works on the database open at the time of the call. A test that calls OpenDatabase
    // again replaces that database, so it needs tables opened afterwards.
    std::unique_ptr<db::TTable> OpenTable(const QString& name, const QString& index = QStringLiteral("idxPrimaryKey"))
    {
        auto table = std::make_unique<db::TTable>(database.get());
        table->TableName = name;
        table->IndexName = index;
        table->Open();
        return table;
    }

    // Walks the table from its first row and leaves the cursor at the end, so a caller that needs
    // a current row must position it again. The first two columns are read as integers, whatever
    // they hold: a text such as 'a' and a null both show as 0.
    static QStringList Rows(db::TTable& table)
    {
        QStringList rows;
        for (table.First(); !table.Eof(); table.Next())
            rows << QStringLiteral("%1/%2").arg(table.Fields(0).AsInteger()).arg(table.Fields(1).AsInteger());
        return rows;
    }

    QString path;
};

TEST_F(TableTest, RowsComeInIndexOrderAndFieldsAnswerInAnyCase)
{
    // Opened in lower case, yet the error checked below names the table Texts, as the schema
    // spells it.
    auto table = OpenTable(QStringLiteral("texts"));
    EXPECT_EQ(Rows(*table), QStringList({"10/1", "10/2", "10/3", "20/1", "20/2", "30/2"}));
    EXPECT_EQ(table->RecordCount(), 6);
    EXPECT_EQ(table->IndexFieldNames(), QStringList({"TextID", "FK_LangID"}));

    table->First();
    // The first row in index order is 10/1, the third one inserted: its text is 'tien' and its
    // stamp 3.5.
    EXPECT_EQ(table->FieldByName(QStringLiteral("TEXT")).AsString(), QStringLiteral("tien"));
    EXPECT_EQ(table->Fields(3).FieldName(), QStringLiteral("Text"));
    EXPECT_DOUBLE_EQ(table->FieldByName(QStringLiteral("stamp")).AsDateTime(), 3.5);
    EXPECT_EQ(table->FindField(QStringLiteral("Missing")), nullptr);
    try {
        table->FieldByName(QStringLiteral("Missing"));
        // FAIL records the failure and returns from the test, so a call that wrongly raises
        // nothing cannot slip past the catch block.
        FAIL();
    } catch (const db::EDatabaseError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Table Texts"));
        EXPECT_THAT(error.what(), HasSubstr("Missing"));
    }
}

TEST_F(TableTest, LocateMatchesEveryKeyExactly)
{
    struct Case {
        const char* keys;
        std::vector<TDbValue> values;
        bool found;
        const char* text;
    };
    // The cases cover blanks after the separator, column names in another case, part of the key,
    // and a column outside the index. Names match in any case but values do not: "TEN" does not
    // find 'ten'.
    const Case cases[] = {
        {"TextID;FK_LangID", {20, 2}, true, "twenty"},
        {"TextID; FK_LangID", {10, 3}, true, "zehn"},
        {"textid;fk_langid", {10, 1}, true, "tien"},
        {"TextID", {30}, true, "thirty"},
        {"TextID", {10}, true, "tien"}, // the first in index order
        {"TextID;FK_LangID", {30, 1}, false, "twintig"},
        {"Text", {"TEN"}, false, "twintig"},
    };
    auto table = OpenTable(QStringLiteral("Texts"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Every case starts from 20/1, whose text is 'twintig'. That is why the cases that find
        // nothing expect this text.
        table->Locate(QStringLiteral("TextID;FK_LangID"), {20, 1});
        EXPECT_EQ(table->Locate(QString::fromLatin1(c.keys), c.values), c.found);
        // A miss leaves the cursor where it stood.
        EXPECT_EQ(table->FieldByName(QStringLiteral("Text")).AsString(), QString::fromLatin1(c.text));
    }
    // Fewer values than key columns is an error, not a search on the leading columns: {10} alone
    // would otherwise have matched 10/1.
    EXPECT_THROW(table->Locate(QStringLiteral("TextID;FK_LangID"), {10}), db::EDatabaseError);
    EXPECT_THROW(table->Locate(QStringLiteral("Nope"), {10}), db::EDatabaseError);

    // The cursor goes on in index order from a located row.
    ASSERT_TRUE(table->Locate(QStringLiteral("TextID;FK_LangID"), {10, 3}));
    // 10/3 is the last row of its TextID, so the next one in index order is 20/1, 'twintig'.
    table->Next();
    EXPECT_EQ(table->FieldByName(QStringLiteral("Text")).AsString(), QStringLiteral("twintig"));
}

// A locate repeated on the same keys answers under the filter set since, and a null key value
// is told apart from a given one.
TEST_F(TableTest, RepeatedLocatesFollowTheFilterAndNullValues)
{
    auto table = OpenTable(QStringLiteral("Texts"));
    const QString keys = QStringLiteral("TextID;FK_LangID");
    EXPECT_TRUE(table->Locate(keys, {20, 1}));
    // The filter hides 20/1, which the same call found just before, and leaves 10/2, 20/2 and
    // 30/2.
    table->SetFilter({{QStringLiteral("FK_LangID"), 2}});
    EXPECT_FALSE(table->Locate(keys, {20, 1}));
    EXPECT_TRUE(table->Locate(keys, {20, 2}));
    // The range joins the filter still set: of the filtered rows only 30/2 lies within 30 to 30,
    // so 20/2 is no longer found.
    table->SetRange({30}, {30});
    EXPECT_FALSE(table->Locate(keys, {20, 2}));
    table->CancelRange();
    // An empty list removes the filter; CancelRange alone would leave 20/1 hidden.
    table->SetFilter({});
    EXPECT_TRUE(table->Locate(keys, {20, 1}));

    // No Text in the schema is null, so a null finds nothing. It is asked before and after a given
    // value on the same column, so that neither answer can be carried over to the other.
    EXPECT_FALSE(table->Locate(QStringLiteral("Text"), {TDbValue()}));
    ASSERT_TRUE(table->Locate(QStringLiteral("Text"), {"thirty"}));
    EXPECT_EQ(table->FieldByName(QStringLiteral("TextID")).AsInteger(), 30);
    EXPECT_FALSE(table->Locate(QStringLiteral("Text"), {TDbValue()}));
}

TEST_F(TableTest, EditPostCancelAndClosingWithAPendingRow)
{
    struct Case {
        const char* name;
        void (*finish)(db::TTable&);
        bool kept;
    };
    // Four ways to leave an edit: posting it and moving to another row write the change,
    // cancelling and closing drop it. The lambdas capture nothing, which lets them convert to the
    // plain function pointer in Case.
    const Case cases[] = {
        {"post", [](db::TTable& t) { t.Post(); }, true},
        {"cancel", [](db::TTable& t) { t.Cancel(); }, false},
        {"close", [](db::TTable& t) { t.Close(); }, false},
        {"move on", [](db::TTable& t) { t.First(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = OpenTable(QStringLiteral("Texts"));
        ASSERT_TRUE(table->Locate(QStringLiteral("TextID;FK_LangID"), {30, 2}));
        table->Edit();
        table->FieldByName(QStringLiteral("Text")).SetAsString(QStringLiteral("changed"));
        EXPECT_EQ(table->FieldByName(QStringLiteral("Text")).AsString(), QStringLiteral("changed"));
        c.finish(*table);
        // Needed for the case that closed the table; in the other cases Open is called on a table
        // already open.
        table->Open();
        ASSERT_TRUE(table->Locate(QStringLiteral("TextID;FK_LangID"), {30, 2}));
        EXPECT_EQ(table->FieldByName(QStringLiteral("Text")).AsString(),
                  c.kept ? QStringLiteral("changed") : QStringLiteral("thirty"));
        // Put the row back for the next case.
        table->Edit();
        table->FieldByName(QStringLiteral("Text")).SetAsString(QStringLiteral("thirty"));
        table->Post();
    }

    auto table = OpenTable(QStringLiteral("Texts"));
    // A new row still pending when the table closes is dropped, just as a pending edit is.
    table->Append();
    table->Fields(0).SetAsInteger(40);
    table->Fields(1).SetAsInteger(1);
    table->Close();
    table->Open();
    EXPECT_FALSE(table->Locate(QStringLiteral("TextID"), {40}));

    // The same key 40/1 goes in without breaking the unique index, since the dropped row never
    // reached the file.
    table->Insert();
    table->Fields(0).SetAsInteger(40);
    table->Fields(1).SetAsInteger(1);
    table->Post();
    EXPECT_EQ(table->Fields(0).AsInteger(), 40); // the posted row is current
    EXPECT_TRUE(table->Fields(2).IsNull());      // not written: the column's default
    // The six rows of the schema and the one just posted.
    EXPECT_EQ(table->RecordCount(), 7);
    EXPECT_THROW(table->Fields(2).SetAsFloat(1.0), db::EDatabaseError); // not editing
}

TEST_F(TableTest, DeletingMovesToTheNextRowAndLocateLoopsClearAKey)
{
    auto table = OpenTable(QStringLiteral("Texts"));
    // Sequential: delete while walking.
    table->First();
    // Removes 10/1 and lands on 10/2, 'ten'. A loop that deletes while walking must therefore not
    // call Next after a Delete, or it would skip a row.
    table->Delete();
    EXPECT_EQ(table->FieldByName(QStringLiteral("Text")).AsString(), QStringLiteral("ten"));

    int deleted = 0;
    // The loop ends by Locate finding nothing. It deletes 20/1 and then 20/2, which moves the
    // cursor to 30/2; the third search misses and leaves it there, hence 'thirty' below.
    while (table->Locate(QStringLiteral("TextID"), {20})) {
        table->Delete();
        ++deleted;
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(table->FieldByName(QStringLiteral("Text")).AsString(), QStringLiteral("thirty"));
    EXPECT_EQ(Rows(*table), QStringList({"10/2", "10/3", "30/2"}));
    // Rows has left the cursor at the end, so a row must be found before the next Delete. This one
    // is the last, and deleting it leaves no current row, which makes a further Delete an error.
    ASSERT_TRUE(table->Locate(QStringLiteral("TextID"), {30}));
    table->Delete();
    EXPECT_TRUE(table->Eof());
    EXPECT_THROW(table->Delete(), db::EDatabaseError);
}

TEST_F(TableTest, AutoIncrementKeysTakeTheNextNumberAndAreNeverReused)
{
    auto table = OpenTable(QStringLiteral("Items"));
    // SQLite itself picks a number for a null key but would store a 0 as given, so the two zeros
    // check that the table treats 0 as a key still to be assigned.
    const std::vector<TDbValue> given = {TDbValue(0), TDbValue(), TDbValue(0)};
    std::vector<int> ids;
    for (const TDbValue& id : given) {
        table->Insert();
        table->FieldByName(QStringLiteral("ID")).SetValue(id);
        table->Post();
        // The number is known only after Post, when the new row is current and its ID can be read.
        ids.push_back(table->FieldByName(QStringLiteral("ID")).AsInteger());
    }
    table->Insert(); // key not written at all
    table->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("x"));
    table->Post();
    ids.push_back(table->FieldByName(QStringLiteral("ID")).AsInteger());
    EXPECT_EQ(ids, std::vector<int>({1, 2, 3, 4}));

    // The cursor still stands on row 4, the last one posted. An AUTOINCREMENT column remembers the
    // highest number it ever gave, so the next row gets 5 although 4 is free again.
    table->Delete(); // the highest
    table->Insert();
    // Posting with no field written still adds a row.
    table->Post();
    EXPECT_EQ(table->FieldByName(QStringLiteral("ID")).AsInteger(), 5);
}

TEST_F(TableTest, PostAndReleaseGivesTheKeyAndKeepsNoRow)
{
    auto items = OpenTable(QStringLiteral("Items"));
    items->Insert();
    items->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("a"));
    // Returns the number SQLite gave the row, 1 in an empty table, and leaves the table at its end
    // with no current row.
    EXPECT_EQ(items->PostAndReleaseKey(QStringLiteral("ID")), 1);
    EXPECT_TRUE(items->Eof());
    items->Insert();
    // A key the caller sets is returned as set, and the column may be named in any case.
    items->FieldByName(QStringLiteral("ID")).SetAsInteger(7);
    EXPECT_EQ(items->PostAndReleaseKey(QStringLiteral("id")), 7);

    // A key that is no rowid is read back before the row goes; nothing pending writes nothing.
    auto texts = OpenTable(QStringLiteral("Texts"));
    texts->Insert();
    texts->FieldByName(QStringLiteral("TextID")).SetAsInteger(40);
    texts->FieldByName(QStringLiteral("FK_LangID")).SetAsInteger(1);
    // The new row is the seventh in Texts, so its rowid is 7 while its TextID is 40: returning the
    // rowid would give the wrong answer here.
    EXPECT_EQ(texts->PostAndReleaseKey(QStringLiteral("TextID")), 40);
    EXPECT_TRUE(texts->Eof());
    EXPECT_EQ(texts->PostAndRelease(), 0);
    EXPECT_EQ(texts->RecordCount(), 7);
    // Row 1 has the name 'a' and row 7 has none; read as integers both give 0.
    EXPECT_EQ(Rows(*items), (QStringList{"1/0", "7/0"}));
}

// Rows read by key are reached by stepping on when they lie a little further on and by seeking
// otherwise; either way the row is the one asked for, as the file holds it now.
TEST_F(TableTest, KeyedRowsAreTheRowsAskedForHoweverFarApart)
{
    // Sets flagged rows at uneven distances: every third item up to 27, then 40, then every third
    // from 57, and all from 76 to 80. The steps are thus 1, 3, 13 and 17 items long, which makes
    // both short and long moves likely. Leaving out 10 and 11 makes ID and item number differ:
    // item 12 gets ID 10.
    db::TQuery add(database.get());
    add.SQL = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80) "
                             "INSERT INTO Items (Name, Flag) SELECT 'item ' || i, "
                             "(i % 3 = 0 AND (i < 30 OR i > 55)) OR i = 40 OR i > 75 "
                             "FROM n WHERE i NOT IN (10, 11)");
    add.ExecSQL();
    auto items = OpenTable(QStringLiteral("Items"));
    items->SetFilter({{QStringLiteral("Flag"), 1}});
    QStringList read;
    for (items->First(); !items->Eof(); items->Next()) {
        read << items->FieldByName(QStringLiteral("Name")).AsString();
        // At this point items 3, 6 and 9 have been read and item 12 comes next. Changing it
        // through another statement shows whether the walk reads the row when it reaches it or
        // answers from an earlier copy. The flag stays as it is, so the set of rows does not
        // change.
        if (read.size() == 3) {
            db::TQuery change(database.get());
            change.SQL = QStringLiteral("UPDATE Items SET Name = 'changed' WHERE Name = 'item 12'");
            change.ExecSQL();
        }
    }
    db::TQuery expected(database.get());
    expected.SQL = QStringLiteral("SELECT Name FROM Items WHERE Flag = 1 ORDER BY ID");
    expected.Open();
    QStringList names;
    for (; !expected.Eof(); expected.Next())
        names << expected.Fields(0).AsString();
    EXPECT_EQ(read, names);
    // Shows that the update did hit a row. Had it matched none, both lists would hold 'item 12'
    // and still be equal.
    EXPECT_TRUE(read.contains(QStringLiteral("changed")));
}

TEST_F(TableTest, BlobsKeepNullApartFromEmpty)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> written;
    };
    // The last value gives its length explicitly, because a byte array made from the literal alone
    // would stop at the first zero byte.
    const Case cases[] = {
        {"null", std::nullopt},
        {"empty", QByteArray()},
        {"bytes with zeros", QByteArray("\x00\x01\x10\x00", 4)},
    };
    auto table = OpenTable(QStringLiteral("Items"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->Insert();
        db::TField& data = table->FieldByName(QStringLiteral("Data"));
        if (c.written) {
            // The stream lives only in this block and is gone before Post. In the empty case no
            // byte is written, yet the column must come back as empty and not as null.
            auto stream = table->CreateBlobStream(data, db::TBlobMode::Write);
            stream->write(*c.written);
        } else {
            data.Clear();
        }
        table->Post();
        const int id = table->FieldByName(QStringLiteral("ID")).AsInteger();
        // Closing and opening again makes the checks read the stored row, not what is left of the
        // edit.
        table->Close();
        table->Open();
        ASSERT_TRUE(table->Locate(QStringLiteral("ID"), {id}));
        auto reader = table->CreateBlobStream(table->FieldByName(QStringLiteral("Data")), db::TBlobMode::Read);
        EXPECT_EQ(table->FieldByName(QStringLiteral("Data")).IsNull(), !c.written);
        // For a null column no reader is made at all, so callers must test the pointer; an empty
        // value gives a reader with nothing to read.
        ASSERT_EQ(reader != nullptr, c.written.has_value());
        if (reader) {
            EXPECT_EQ(reader->readAll(), *c.written);
        }
    }
    // The table is only browsing here, and a stream for writing needs a row being edited or
    // inserted.
    EXPECT_THROW(table->CreateBlobStream(table->FieldByName(QStringLiteral("Data")), db::TBlobMode::Write),
                 db::EDatabaseError);
}

TEST_F(TableTest, ValuesAreStoredInTheirSqliteTypes)
{
    auto table = OpenTable(QStringLiteral("Items"));
    table->Insert();
    table->FieldByName(QStringLiteral("At")).SetAsDateTime(45000.0);
    table->FieldByName(QStringLiteral("Flag")).SetAsBoolean(true);
    table->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Gr\u00FC\u00DF \u20AC"));
    table->Post();
    EXPECT_TRUE(table->FieldByName(QStringLiteral("Flag")).AsBoolean());
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name")).AsUtf8(), QByteArray("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"));

    // Asks SQLite directly, so the check does not depend on how the table's fields convert values.
    db::TQuery query(database.get());
    query.SQL = QStringLiteral("SELECT typeof(At), At, Flag, length(CAST(Name AS BLOB)) FROM Items");
    query.Open();
    EXPECT_EQ(query.Fields(0).AsString(), QStringLiteral("real"));
    EXPECT_EQ(query.Fields(2).AsInteger(), 1);
    // The cast makes length count bytes, not characters: G and r take 1 each, the two letters
    // after them 2 each, the space 1 and the euro sign 3, which is 10 bytes for 6 characters.
    EXPECT_EQ(query.Fields(3).AsInteger(), 10);
}

TEST_F(TableTest, FilterAndRangeLimitTheRows)
{
    struct Case {
        const char* name;
        void (*apply)(db::TTable&);
        QStringList rows;
    };
    // A range over two columns compares them in index order as one key, not each for itself. From
    // 10/2 to 20/1 it takes in 10/3, though 3 is above 1, and leaves out 10/1 and 20/2.
    const Case cases[] = {
        {"filter", [](db::TTable& t) { t.SetFilter({{QStringLiteral("fk_langid"), 2}}); }, {"10/2", "20/2", "30/2"}},
        {"filter on two columns",
         [](db::TTable& t) { t.SetFilter({{QStringLiteral("TextID"), 10}, {QStringLiteral("FK_LangID"), 3}}); },
         {"10/3"}},
        {"range on the leading column", [](db::TTable& t) { t.SetRange({20}, {30}); }, {"20/1", "20/2", "30/2"}},
        {"range on both columns", [](db::TTable& t) { t.SetRange({10, 2}, {20, 1}); }, {"10/2", "10/3", "20/1"}},
        {"range and filter",
         [](db::TTable& t) {
             // The range alone leaves five rows, 10/1 to 20/2; the filter then keeps the two with
             // language 1.
             t.SetRange({10}, {20});
             t.SetFilter({{QStringLiteral("FK_LangID"), 1}});
         },
         {"10/1", "20/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = OpenTable(QStringLiteral("Texts"));
        c.apply(*table);
        EXPECT_EQ(Rows(*table), c.rows);
        EXPECT_EQ(table->RecordCount(), c.rows.size());
        // Locate only finds rows inside.
        EXPECT_FALSE(table->Locate(QStringLiteral("TextID;FK_LangID"), {30, 1}));
    }
    auto table = OpenTable(QStringLiteral("Texts"));
    EXPECT_THROW(table->SetFilter({{QStringLiteral("Nope"), 1}}), db::EDatabaseError);
    // The index has two columns, so a range of three values cannot be applied.
    EXPECT_THROW(table->SetRange({1, 2, 3}, {4, 5, 6}), db::EDatabaseError);
    table->SetRange({20}, {20});
    table->CancelRange();
    // All six rows are back, so neither the refused filter nor the refused range left a limit
    // behind.
    EXPECT_EQ(table->RecordCount(), 6);
}

TEST_F(TableTest, ReadOnlyRefusesEveryChangeWithOneMessage)
{
    const std::string message = "is opened read-only; the change was not saved.";
    struct Case {
        const char* name;
        void (*change)(db::TTable&);
    };
    const Case cases[] = {
        {"edit", [](db::TTable& t) { t.Edit(); }},
        {"insert", [](db::TTable& t) { t.Insert(); }},
        {"append", [](db::TTable& t) { t.Append(); }},
        {"delete", [](db::TTable& t) { t.Delete(); }},
    };
    // The pass with the table's own flag must come first: the second one replaces the fixture's
    // database by a read-only one, which stays for the rest of the test.
    for (bool tableFlag : {true, false}) {
        if (!tableFlag)
            OpenDatabase(path, true);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tableFlag ? " (table)" : " (database)"));
            auto table = OpenTable(QStringLiteral("Texts"));
            // Set after the table was opened, so the flag has to be honoured when the change is
            // asked for. In the second pass it is false, and the refusal comes from the database
            // alone.
            table->ReadOnly = tableFlag;
            try {
                c.change(*table);
                FAIL();
            } catch (const db::EDatabaseError& error) {
                EXPECT_EQ(std::string(error.what()), "Table Texts " + message);
            }
            EXPECT_EQ(table->RecordCount(), 6);
        }
    }
    // The database is still read-only from the second pass. A query belongs to no table, so the
    // message names the database instead, by the name the fixture gave it.
    db::TQuery query(database.get());
    query.SQL = QStringLiteral("DELETE FROM Texts");
    try {
        query.ExecSQL();
        FAIL();
    } catch (const db::EDatabaseError& error) {
        EXPECT_EQ(std::string(error.what()), "Database testDB " + message);
    }
}

TEST_F(TableTest, QueriesBindTheirValues)
{
    db::TQuery query(database.get());
    query.SQL = QStringLiteral("SELECT Text FROM Texts WHERE FK_LangID = ? ORDER BY TextID");
    query.Params = {2};
    query.Open();
    QStringList texts;
    // Open already stands on the first row, so the loop needs no call to First.
    for (; !query.Eof(); query.Next())
        texts << query.FieldByName(QStringLiteral("text")).AsString();
    EXPECT_EQ(texts, QStringList({"ten", "twenty", "thirty"}));
    EXPECT_EQ(query.RecordCount(), 3);

    // A hostile value stays a value.
    query.SQL = QStringLiteral("SELECT count(*) FROM Texts WHERE Text = ?");
    // Pasted between quotes into the SQL, this value would make the condition true for all six
    // rows; bound as a parameter it equals no text, and the count is 0.
    query.Params = {QStringLiteral("x' OR '1'='1")};
    query.Open();
    EXPECT_EQ(query.Fields(0).AsInteger(), 0);
    EXPECT_THROW(query.Fields(0).SetAsInteger(1), db::EDatabaseError);

    query.SQL = QStringLiteral("UPDATE Texts SET Text = ? WHERE TextID = ?");
    // The same query object takes new SQL and values without being closed first. Values go to the
    // question marks in order, and three rows have TextID 10.
    query.Params = {QStringLiteral("x"), 10};
    query.ExecSQL();
    EXPECT_EQ(query.RowsAffected(), 3);
}

TEST_F(TableTest, SavepointsNestAndRollBack)
{
    auto count = [this] {
        db::TQuery query(database.get());
        query.SQL = QStringLiteral("SELECT count(*) FROM Items");
        query.Open();
        return query.Fields(0).AsInteger();
    };
    auto add = [this] {
        db::TQuery query(database.get());
        query.SQL = QStringLiteral("INSERT INTO Items (Name) VALUES ('x')");
        query.ExecSQL();
    };
    {
        db::TSavepoint outer(*database);
        add();
        {
            db::TSavepoint inner(*database);
            add();
            // Committing an inner savepoint only hands its row to the outer one, which can still
            // undo it.
            inner.Commit();
        }
        {
            db::TSavepoint inner(*database);
            add();
            // The outer savepoint and the second inner one; the committed one no longer counts.
            EXPECT_EQ(database->SavepointDepth(), 2);
        } // rolled back alone
        // One row added directly under the outer savepoint and one from the committed inner; both
        // go with the rollback that follows.
        EXPECT_EQ(count(), 2);
        outer.Rollback();
    }
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(database->SavepointDepth(), 0);
    {
        db::TSavepoint kept(*database);
        add();
        kept.Commit();
    }
    EXPECT_EQ(count(), 1);

    // Inside a transaction its caller began, a savepoint undoes only its own part.
    database->ExecuteScript(QStringLiteral("BEGIN"));
    add();
    {
        // Ends without Commit, so its row is undone while the one added after BEGIN stays. With
        // the row kept earlier, that makes 2.
        db::TSavepoint inner(*database);
        add();
    }
    database->ExecuteScript(QStringLiteral("COMMIT"));
    EXPECT_EQ(count(), 2);
}

TEST_F(TableTest, RollBackNoticesReachTheirChangeAndOnlyIfItIsUndone)
{
    std::vector<std::string> told;
    // Makes a callback that adds its name to the list, so the list shows both which notices ran
    // and in what order.
    auto notice = [&told](const char* name) { return [&told, name] { told.emplace_back(name); }; };
    // With no savepoint open the notice is dropped: "outside" appears in none of the lists below.
    database->WhenRolledBack(notice("outside")); // nothing left to undo
    {
        db::TSavepoint outer(*database);
        database->WhenRolledBack(notice("outer"));
        {
            db::TSavepoint inner(*database);
            database->WhenRolledBack(notice("inner kept"));
            inner.Commit(); // the outer one may still undo it
        }
        {
            db::TSavepoint inner(*database);
            database->WhenRolledBack(notice("inner undone"));
        }
        EXPECT_EQ(told, (std::vector<std::string>{"inner undone"}));
        outer.Rollback();
    }
    // The notice of the committed inner savepoint passed to the outer one and runs with its
    // rollback. The latest registered comes first: "inner kept" before "outer".
    EXPECT_EQ(told, (std::vector<std::string>{"inner undone", "inner kept", "outer"}));
    told.clear();
    {
        db::TSavepoint kept(*database);
        database->WhenRolledBack(notice("committed"));
        // No savepoint is left around this one, so its commit is final and its notice is
        // discarded.
        kept.Commit();
    }
    EXPECT_TRUE(told.empty());
}

TEST_F(TableTest, BadFilesAndNamesRaiseClearErrors)
{
    struct Case {
        const char* name;
        QByteArray contents;
        const char* message;
    };
    QFile sqlite(path);
    ASSERT_TRUE(sqlite.open(QIODevice::ReadOnly));
    QByteArray damaged = sqlite.readAll();
    // Keeps the first 100 bytes, the header of an SQLite file, and overwrites the rest at the same
    // length. The file still looks like a database, but its pages cannot be read.
    damaged.replace(100, damaged.size() - 100, QByteArray(damaged.size() - 100, '\xA5'));
    const Case cases[] = {
        {"another engine's file", QByteArray(4096, '\x07').prepend("ABS_FILE"), "cannot be read"},
        {"damaged pages", damaged, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = folder.filePath(QString::fromLatin1(c.name));
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents);
        file.close();
        // Hides the fixture's member of the same name inside the loop, so the table below is
        // opened on the bad file.
        db::TDatabase database(QStringLiteral("bad"));
        database.FileName = bad;
        try {
            // The error may come from opening the database or only from the first read of the
            // table, so both stand in the same try block.
            database.Open();
            db::TTable table(&database);
            table.TableName = QStringLiteral("Texts");
            table.Open();
            FAIL();
        } catch (const db::EDatabaseError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }

    db::TDatabase missing;
    missing.FileName = folder.filePath(QStringLiteral("none.sqlite"));
    EXPECT_THROW(missing.Open(), db::EDatabaseError);
    EXPECT_FALSE(QFile::exists(missing.FileName)); // never created unless asked

    struct NameCase {
        const char* table;
        const char* index;
        const char* message;
    };
    const NameCase names[] = {
        {"", "", "without a table name"},
        {"Nope", "", "Table Nope does not exist"},
        {"Texts", "idxOther", "has no index idxOther"},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.message);
        db::TTable table(database.get());
        table.TableName = QString::fromLatin1(c.table);
        table.IndexName = QString::fromLatin1(c.index);
        try {
            table.Open();
            FAIL();
        } catch (const db::EDatabaseError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
        // An Open that fails must leave the table closed, not half open.
        EXPECT_FALSE(table.Active());
    }
    EXPECT_TRUE(database->TableExists(QStringLiteral("TEXTS")));
    EXPECT_FALSE(database->TableExists(QStringLiteral("Nope")));
    // Databases are found by name in any case: the fixture's is called testDB.
    EXPECT_EQ(db::TDatabase::FindByName(QStringLiteral("TESTdb")), database.get());
}

} // namespace
