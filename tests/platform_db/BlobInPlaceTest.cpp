/*
 * Checks writing and reading a column's bytes directly by table, column and rowid, without passing
 * them through a query. Ordinary SQL prepares the rows and checks the written bytes. A write needs
 * a value that already has exactly the size of the new bytes, since it cannot grow or shrink one.
 */
#include "DbFixture.h"

#include "platform/db/BlobInPlace.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using db::TDbValue;

namespace {

class BlobInPlaceTest : public DbFixture {
protected:
    void SetUp() override { OpenDatabase(MakeFile(QStringLiteral("CREATE TABLE Rows (Key INTEGER, Data BLOB);"))); }

    void Exec(const QString& sql, const std::vector<TDbValue>& params)
    {
        db::TQuery query(database.get());
        query.SQL = sql;
        query.Params = params;
        query.ExecSQL();
    }

    QByteArray Data(int key)
    {
        db::TQuery query(database.get());
        query.SQL = QStringLiteral("SELECT Data FROM Rows WHERE Key = ?");
        query.Params = {TDbValue(key)};
        query.Open();
        // The marker texts keep a missing row and a NULL apart from real content, an empty blob
        // included.
        return query.Eof() ? QByteArray("<none>") : query.Fields(0).AsBlob().value_or(QByteArray("<null>"));
    }
};

TEST_F(BlobInPlaceTest, BytesGoInPlaceIntoRoomOfTheirSizeAndNoOtherSize)
{
    const QByteArray bytes(100000, 'q');
    // Rowid and Key differ on purpose: the write goes by rowid 5, while Data looks the same row up
    // by Key 1. zeroblob reserves the full 100000 bytes beforehand.
    Exec(QStringLiteral("INSERT INTO Rows (rowid, Key, Data) VALUES (5, 1, zeroblob(?)), (6, 2, zeroblob(3))"),
         {TDbValue(static_cast<std::int64_t>(bytes.size()))});
    db::WriteBlobInPlace(*database, QStringLiteral("Rows"), QStringLiteral("Data"), 5, bytes);
    EXPECT_TRUE(Data(1) == bytes);
    // Four bytes do not fit a room of three; the next call has the right size but names a rowid
    // that does not exist.
    EXPECT_THROW(db::WriteBlobInPlace(*database, QStringLiteral("Rows"), QStringLiteral("Data"), 6, "four"),
                 db::EDatabaseError);
    EXPECT_THROW(db::WriteBlobInPlace(*database, QStringLiteral("Rows"), QStringLiteral("Data"), 7, "abc"),
                 db::EDatabaseError);
    // The three zeros show that the refused write did not leave part of its bytes behind.
    EXPECT_EQ(Data(2), QByteArray(3, '\0'));
}

TEST_F(BlobInPlaceTest, BytesAreReadWholeFromBlobsAndTextsAndANullOrANumberIsRefused)
{
    const QByteArray large(300000, 'w');
    // The empty blob x'' is a value and reads as no bytes, unlike the NULL in row 8, which is
    // refused.
    Exec(QStringLiteral("INSERT INTO Rows (rowid, Key, Data) VALUES (5, 1, ?), (6, 2, x''), (7, 3, 'text'), "
                        "(8, 4, NULL), (9, 5, 42)"),
         {TDbValue::Blob(large)});
    const auto read = [&](std::int64_t rowid) {
        return db::ReadBlobInPlace(*database, QStringLiteral("Rows"), QStringLiteral("Data"), rowid);
    };
    EXPECT_TRUE(read(5) == large);
    EXPECT_EQ(read(6), QByteArray());
    EXPECT_EQ(read(7), QByteArray("text"));
    // Row 8 holds NULL, row 9 the number 42, and row 10 does not exist.
    for (const std::int64_t refused : {8, 9, 10})
        EXPECT_THROW(read(refused), db::EDatabaseError) << refused;
}

} // namespace
