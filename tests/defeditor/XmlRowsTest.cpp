/*
 * Tests the two helpers an XML import works with: TXmlChildIndex, which finds an element's
 * children by name, and TXmlRowWriter, which collects column values with Set and writes them as
 * one row with Post. The writer tests run against a small SQLite table made for each test and read
 * it back with SQL.
 */
#include "DefEditorFixture.h"

#include "defeditor/import/XmlChildIndex.h"
#include "defeditor/import/XmlDocument.h"
#include "defeditor/import/XmlRowWriter.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <string>

namespace {

const char* TextOf(const TXmlElement* element)
{
    return element ? element->GetText() : "(none)";
}

TEST(XmlChildIndex, FindsTheFirstChildOfEachName)
{
    // 50 distinct names is more than the index holds: those are searched child by child.
    for (const int names : {3, 50}) {
        // B stands before A and both names come back later with other content, so a lookup that
        // kept the last match would return "b2" or "again".
        std::string xml = "<R><B>b1</B><A>a1</A><B>b2</B>";
        for (int n = 0; n < names; ++n)
            xml += "<N" + std::to_string(n) + ">" + std::to_string(n) + "</N" + std::to_string(n) + "><A>again</A>";
        xml += "</R>";
        TXmlDocument document;
        ASSERT_TRUE(document.Parse(xml.data(), xml.size()));
        const TXmlChildIndex index(*document.FirstChildElement());
        SCOPED_TRACE(names);
        EXPECT_STREQ(TextOf(index.Find("A")), "a1");
        EXPECT_STREQ(TextOf(index.Find("B")), "b1");
        EXPECT_STREQ(TextOf(index.Find("N2")), "2");
        // With 50 names this asks for N49, which lies past what the index holds and so exercises
        // the search through the children.
        EXPECT_STREQ(TextOf(index.Find(("N" + std::to_string(names - 1)).c_str())), std::to_string(names - 1).c_str());
        // Element names are case-sensitive, unlike the column names of the row writer below.
        EXPECT_EQ(index.Find("a"), nullptr);
        EXPECT_EQ(index.Find("Missing"), nullptr);
    }
}

class XmlRowWriterTest : public DefEditorFixture {
protected:
    void SetUp() override
    {
        database.FileName = folder.filePath(QStringLiteral("rows.sqlite"));
        database.CreateIfMissing = true;
        database.Open();
        // Size has a default of 7, so a row shows whether its column was left out or written.
        database.ExecuteScript(QStringLiteral(
            "CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Size INTEGER DEFAULT 7, Data BLOB)"));
    }

    QStringList Rows()
    {
        return RowsOf(database,
                      QStringLiteral("SELECT ID, Name, Size, typeof(Data), quote(Data) FROM Items ORDER BY ID"));
    }

    db::TDatabase database;
};

TEST_F(XmlRowWriterTest, RowsSetTheirOwnColumnsAndKeysCountOn)
{
    // The table and its Name column are given in lower case here: both are found regardless of
    // case.
    TXmlRowWriter items(database, QStringLiteral("items"));
    items.Set("ID", 10);
    items.Set("name", QStringLiteral("ten"));
    items.Set("Colour", 3); // no such column: passed over
    items.Set("Data", db::TDbValue::Blob(QByteArray("\x01\x02", 2)));
    EXPECT_EQ(items.Post(QStringLiteral("item 10")), 10);
    // A key given as 0 takes the next number; columns not set keep their defaults.
    items.Set("ID", 0);
    items.Set("Size", 2);
    EXPECT_EQ(items.Post(QStringLiteral("item 11")), 11);
    // Only the name is set. Size comes out as 7 and not as the 2 of the row before, so Post starts
    // the next row without old values. The key left out continues at 12.
    items.Set("Name", QStringLiteral("next"));
    EXPECT_EQ(items.Post(QStringLiteral("item 12")), 12);
    EXPECT_EQ(Rows(), QStringList({"10|ten|7|blob|X'0102'", "11||2|null|NULL", "12|next|7|null|NULL"}));
}

TEST_F(XmlRowWriterTest, ARequiredColumnTheTableLacksRaises)
{
    TXmlRowWriter items(database, QStringLiteral("Items"));
    // A required column that exists is accepted; the same call for one the table lacks raises,
    // where Set would pass over it. A missing table already raises in the constructor.
    items.SetRequired("Name", QStringLiteral("kept"));
    EXPECT_THROW(items.SetRequired("Colour", 1), db::EDatabaseError);
    EXPECT_THROW(TXmlRowWriter(database, QStringLiteral("Missing")), db::EDatabaseError);
}

} // namespace
