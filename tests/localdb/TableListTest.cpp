/*
 * Checks the shared load, save and delete behaviour of the table lists through a small list of its
 * own, so no real definition table is involved. TTableSamples supplies just the row work as
 * lambdas; ReadRows, WriteRow and DeleteRows of the base class run them and turn the outcome into
 * a result. Load has to come before the first write, because it gives the table its name. The
 * tests then compare the list in memory with the row count in the file after success, refusal and
 * rollback.
 */
#include "SysDBFixture.h"

#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"
#include "platform/db/DbError.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"

namespace {

// A member of the table-list family over a small table, written the way the definition lists are.
class TSampleRecord : public TBaseRecordItem {
public:
    QString Name;
};

class TTableSamples : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    void Load() override
    {
        Table->TableName = QStringLiteral("Samples");
        // Named without the table's name, although the index in the schema is
        // Samples_idxPrimaryKey.
        Table->IndexName = QStringLiteral("idxPrimaryKey");
        ReadRows([&] {
            // Inside the lambda, so the old records go only once ReadRows gets as far as running
            // it.
            Clear();
            for (; !Table->Eof(); Table->Next()) {
                auto* record = new TSampleRecord;
                record->ID = Table->FieldByName(QStringLiteral("ID")).AsInteger();
                record->Created = Table->FieldByName(QStringLiteral("Created")).AsDateTime();
                record->Modified = Table->FieldByName(QStringLiteral("Modified")).AsDateTime();
                record->Name = Table->FieldByName(QStringLiteral("Name")).AsString();
                InsertSorted(record);
            }
        });
    }

    bool SaveRecord(TBaseListItem* item) override
    {
        auto* record = static_cast<TSampleRecord*>(item);
        // Id 0 marks a record without a row. It is noted before the write, because the id is
        // filled in during it.
        const bool isNew = record->ID == 0;
        return WriteRow([&] {
            if (!isNew && Table->Locate(QStringLiteral("ID"), {record->ID})) {
                Table->Edit();
            } else {
                Table->Insert();
                // Written on insert only, so editing a row later keeps its first creation stamp.
                Table->FieldByName(QStringLiteral("Created")).SetAsDateTime(record->Created);
            }
            Table->FieldByName(QStringLiteral("Modified")).SetAsDateTime(record->Modified);
            Table->FieldByName(QStringLiteral("Name")).SetAsString(record->Name);
            // Gives one test a column to leave out of the schema, which makes this write fail
            // partway.
            Table->FieldByName(QStringLiteral("Extra")).SetAsInteger(1);
            Table->Post();
            // The database assigns the number when the row is posted, so it can be read back only
            // after Post.
            if (isNew)
                record->ID = Table->FieldByName(QStringLiteral("ID")).AsInteger();
        });
    }

    bool DeleteRecord(TBaseListItem* item) override
    {
        return DeleteRows([&] {
            // A record without a row gives false, which tells the base class that nothing was
            // deleted.
            if (!Table->Locate(QStringLiteral("ID"), {item->ID}))
                return false;
            Table->Delete();
            return true;
        });
    }
};

// With AUTOINCREMENT SQLite does not hand out the id of a deleted row again.
const QString SamplesSchema = QStringLiteral(
    "CREATE TABLE Samples (ID INTEGER PRIMARY KEY AUTOINCREMENT, Created REAL, Modified REAL, Name TEXT, "
    "Extra INTEGER);"
    "CREATE UNIQUE INDEX Samples_idxPrimaryKey ON Samples (ID);");

class TableListTest : public SysDBFixture {
protected:
    // Leaves the list unloaded, so a test can also try what happens before Load.
    TTableSamples& OpenList(const QString& samplesSchema = SamplesSchema, bool readOnly = false)
    {
        Open({SchemaSql(), samplesSchema}, readOnly);
        sysDB->SetLanguage(1);
        list = std::make_unique<TTableSamples>(sysDB->Database.get());
        return *list;
    }

    // The record belongs to the caller until a list has accepted it.
    static TSampleRecord* NewRecord(const char* name)
    {
        auto* record = new TSampleRecord;
        record->Name = QString::fromLatin1(name);
        return record;
    }

    int RowCount() { return Scalar(QStringLiteral("SELECT count(*) FROM Samples")).toInt(); }

    std::unique_ptr<TTableSamples> list;
};

TEST_F(TableListTest, AddTakesTheAssignedIdAndSavingAgainEditsTheSameRow)
{
    // A fixed clock makes the stamps exact: additions get 45000.25, and the later save gets
    // 45001.5 as its modified stamp only.
    rtl::SetClock([] { return 45000.25; });
    TTableSamples& samples = OpenList();
    samples.Load();
    EXPECT_EQ(samples.Count(), 0);

    TSampleRecord* first = NewRecord("first");
    ASSERT_TRUE(samples.AddItem(first));
    TSampleRecord* second = NewRecord("second");
    ASSERT_TRUE(samples.AddItem(second));
    EXPECT_EQ(first->ID, 1);
    EXPECT_EQ(second->ID, 2);
    EXPECT_DOUBLE_EQ(first->Created, 45000.25);

    rtl::SetClock([] { return 45001.5; });
    first->Name = QStringLiteral("renamed");
    ASSERT_TRUE(samples.SaveItem(first));
    EXPECT_TRUE(first->Modified == 45001.5 && first->Created == 45000.25);
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Samples WHERE ID = 1")), QStringLiteral("renamed"));

    // With this set, the stamps already in the record are written: Modified stays 2.0 although the
    // clock says 45001.5.
    sysDB->KeepStamps = true;
    TSampleRecord* kept = NewRecord("kept");
    kept->Created = 1.0;
    kept->Modified = 2.0;
    ASSERT_TRUE(samples.AddItem(kept));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Modified FROM Samples WHERE ID = 3")).toDouble(), 2.0);
    // An empty function ends the fixed clock, so that it does not reach other tests.
    rtl::SetClock({});

    ASSERT_TRUE(samples.DeleteItem(second));
    EXPECT_EQ(samples.FindByID(2), nullptr);
    EXPECT_EQ(RowCount(), 2);

    // Load clears the list and builds new records from the file. The pointers taken above no
    // longer count, which is why the name is read through FindByID.
    samples.Load();
    EXPECT_EQ(samples.Count(), 2);
    EXPECT_EQ(static_cast<TSampleRecord*>(samples.FindByID(3))->Name, QStringLiteral("kept"));
}

TEST_F(TableListTest, RefusedOrFailedWritesLeaveListAndTableAlone)
{
    struct Case {
        const char* name;
        QString schema;
        bool readOnly;
        bool loaded;
    };
    // Removes the column SaveRecord writes to, so the failure comes in the middle of filling the
    // row.
    const QString withoutExtra = QString(SamplesSchema).replace(QStringLiteral(", Extra INTEGER"), QString());
    const Case cases[] = {
        {"read-only database", SamplesSchema, true, true},
        {"a written column missing", withoutExtra, false, true},
        {"not loaded yet: no table name", SamplesSchema, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTableSamples& samples = OpenList(c.schema, c.readOnly);
        if (c.loaded)
            samples.Load();
        // A refused record is not taken over by the list, so the test keeps ownership and frees
        // it.
        auto record = std::unique_ptr<TSampleRecord>(NewRecord("refused"));
        EXPECT_FALSE(samples.AddItem(record.get()));
        EXPECT_EQ(record->ID, 0);
        EXPECT_EQ(record->RefCount, 0); // still the caller's
        EXPECT_EQ(samples.Count(), 0);
        EXPECT_EQ(RowCount(), 0);
        // The table must be closed again after a failed write, not left open or in the middle of
        // an edit.
        EXPECT_FALSE(samples.Table->Active());
        EXPECT_FALSE(samples.DeleteItem(record.get())); // not in the list
        EXPECT_NE(record->Created, 0.0);                // stamping comes first
    }

    // A delete through a list that was never loaded reaches the table without a name.
    TTableSamples& samples = OpenList();
    samples.Load();
    ASSERT_TRUE(samples.AddItem(NewRecord("kept")));
    TTableSamples unloaded(sysDB->Database.get());
    // Takes over the records without Load, so the list has a record to delete while its table has
    // no name.
    unloaded.AssignFromList(&samples);
    // The same missing name that makes AddItem return false above makes a delete throw.
    EXPECT_THROW(unloaded.DeleteItem(unloaded.FindByID(1)), db::EDatabaseError);
    EXPECT_EQ(unloaded.Count(), 1);
    EXPECT_EQ(RowCount(), 1);
}

// A delete inside an outer savepoint is not final, so the record only leaves the list once the
// outermost one is committed.
TEST_F(TableListTest, AnOuterRollBackKeepsTheRecordAndEndsItsPendingDelete)
{
    TTableSamples& samples = OpenList();
    samples.Load();
    ASSERT_TRUE(samples.AddItem(NewRecord("shared")));
    auto* record = static_cast<TSampleRecord*>(samples.FindByID(1));
    {
        db::TSavepoint outer(*sysDB->Database);
        // True means the row was deleted within the savepoint; whether that lasts is decided by
        // the outer one.
        ASSERT_TRUE(samples.DeleteItem(record));
        EXPECT_TRUE(record->DeletePending); // still in the list until the outer savepoint holds
        EXPECT_EQ(samples.Count(), 1);
    } // rolled back
    EXPECT_EQ(RowCount(), 1);
    ASSERT_EQ(samples.FindByID(1), record);
    // The mark has to be cleared by the rollback, as the record is in normal use again and is
    // deleted once more below.
    EXPECT_FALSE(record->DeletePending);

    // Committed all the way out, the record leaves.
    {
        db::TSavepoint outer(*sysDB->Database);
        ASSERT_TRUE(samples.DeleteItem(record));
        outer.Commit();
    }
    EXPECT_EQ(samples.Count(), 0);
    EXPECT_EQ(RowCount(), 0);
}

} // namespace
