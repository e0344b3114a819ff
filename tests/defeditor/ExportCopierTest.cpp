/*
 * Copies definition rows into a new export database and checks that the texts, memos, units and
 * enumerations they refer to come along. The set-up seeds the local definitions through the base
 * fixture and opens a second, writable file in the same folder. The tests give TExportCopier only
 * that target, name a table and a condition, and then query the export with plain SQL.
 */
#include "DefEditorFixture.h"

#include "defeditor/model/ExportCopier.h"
#include "localdb/EnumRecords.h"
#include "platform/db/DbError.h"

namespace {

class ExportCopierTest : public DefEditorFixture {
protected:
    void SetUp() override
    {
        // Parameters 1 and 3 have Typedef 512 and parameter 2 has 0, so enumeration 9 must come
        // with parameter 3 but not with parameter 2, although both name it.
        Open({QStringLiteral(
            "INSERT INTO Units (UnitID, FK_TextID, Factor, Bias, Unit) VALUES (3, 60, 1, 0, 'C');"
            "INSERT INTO DefEnums (EnumID, Name) VALUES (8, 'OnOff'), (9, 'Empty');"
            "INSERT INTO EnumItems (EnumID, ItemID, FK_TextID, InternalName) VALUES (8, 0, 61, 'off'), (8, 1, 0, 'on');"
            "INSERT INTO Memos VALUES (12, 1, 2, 20.0, 21.0, 'type one en'), (12, 1, 3, 20.0, 21.0, 'type one de');"
            "INSERT INTO Pars (ID, FK, PN, ParID, Typedef, FK_UnitID, FK_TextID, FK_MemoID, FK_EnumID) VALUES"
            " (1, 70, 1, 1, 512, 3, 60, 12, 8),"
            " (2, 70, 2, 2, 0, 3, 60, 0, 9),"
            " (3, 71, 1, 1, 512, 0, 0, 0, 9);")});
        exportDB.FileName = folder.filePath(QStringLiteral("export.sqlite"));
        exportDB.CreateIfMissing = true;
        exportDB.Open();
    }
    void TearDown() override
    {
        exportDB.Close();
        DefEditorFixture::TearDown();
    }

    QStringList ExportRows(const QString& sql) { return RowsOf(exportDB, sql); }

    db::TDatabase exportDB;
};

TEST_F(ExportCopierTest, RowsBringWhatTheyReferToOnce)
{
    {
        TExportCopier copier(exportDB);
        copier.CopyRows(QStringLiteral("Pars"), QStringLiteral("FK = ?"), {70});
    }
    EXPECT_EQ(ExportRows("SELECT ID, FK_EnumID FROM Pars ORDER BY ID"), (QStringList{"1|8", "2|9"}));
    // The unit and both parameters name text 60: copied once, in its three languages.
    EXPECT_EQ(ExportRows("SELECT TextID, FK_LangID FROM Texts ORDER BY TextID, FK_LangID"),
              (QStringList{"60|1", "60|2", "60|3", "61|1", "61|2"}));
    EXPECT_EQ(ExportRows("SELECT UnitID FROM Units"), QStringList{"3"});
    // The count has no condition on the memo's type, so the two type-one rows seeded above must be
    // among the six.
    EXPECT_EQ(ExportRows("SELECT count(*) FROM Memos WHERE MemoID = 12"), QStringList{"6"});
    // Only the parameter whose type takes an enumeration brings one.
    EXPECT_EQ(ExportRows("SELECT EnumID, ItemID FROM EnumItems ORDER BY ItemID"), (QStringList{"8|0", "8|1"}));
    const QString itemsText = static_cast<TEnumRecord*>(sysDB->Enums->FindByID(8))->ItemsText;
    // Without this, an empty text on both sides would let the next check pass.
    EXPECT_FALSE(itemsText.isEmpty());
    EXPECT_EQ(ExportRows("SELECT EnumID, CommaText FROM EnumItemsCache"), QStringList{"8|" + itemsText});
    // The export tables are made like the definitions tables.
    for (const char* table : {"Pars", "Texts", "Memos", "Units", "EnumItems"})
        EXPECT_EQ(exportDB.CreateStatements(table), sysDB->Database->CreateStatements(table)) << table;
}

TEST_F(ExportCopierTest, AnEnumerationWithoutItemsIsCachedOnEveryExport)
{
    TExportCopier copier(exportDB);
    copier.CopyRows(QStringLiteral("Pars"), QStringLiteral("FK = ?"), {71});
    // CopyRows already cached 9 for parameter 3; this call adds a second cache row, hence the two
    // 9s below.
    copier.ExportEnum(9);
    copier.ExportEnum(99); // not in the definitions: nothing
    EXPECT_EQ(ExportRows("SELECT EnumID FROM EnumItemsCache"), (QStringList{"9", "9"}));
    EXPECT_FALSE(exportDB.TableExists(QStringLiteral("Texts"))); // text id 0 copies nothing
    // The query would fail on a missing table, so EnumItems is created even when no item goes in.
    EXPECT_EQ(ExportRows("SELECT count(*) FROM EnumItems"), QStringList{"0"});
    EXPECT_THROW(copier.CopyRows(QStringLiteral("NoSuchTable"), QStringLiteral("1")), db::EDatabaseError);
}

} // namespace
