/*
 * Checks how texts and memos are copied and edited in the definitions database, comparing the rows
 * stored in the file with the in-memory lists of `sysDB` and of the editor's language slots. A
 * test first calls `Open`, since the helpers work on `sysDB->Database`, then builds a source table
 * and, where lists matter, an editor. Copy calls take the target id before the source id and
 * return the id written, or 0 when there was nothing to copy. Failure shows in two ways: a refused
 * copy throws, a refused edit returns false. Savepoints decide when copies made inside them reach
 * the lists.
 */
#include "DefEditorFixture.h"

#include "defeditor/model/DefinitionTexts.h"
#include "platform/db/DbError.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"

namespace {

// Frozen time of the tests. It differs from the stamps of the copied rows (20.0 to 22.0), so a row
// stamped on writing stands out as 500.0.
constexpr double Now = 500.0;

class DefinitionTextsTest : public DefEditorFixture {
protected:
    void SetUp() override { rtl::SetClock([] { return Now; }); }
    void TearDown() override
    {
        // The clock is set through a free function, not through the fixture, so it is cleared here
        // or the frozen time would outlive the test.
        rtl::SetClock({});
        DefEditorFixture::TearDown();
    }

    // Gives the caller a table of its own on the shared database, so reading a source does not
    // move a table `sysDB` works with. The table holds a raw database pointer and must go before
    // the database does. The table and index names are set before `Open`.
    std::unique_ptr<db::TTable> OwnTable(const QString& name)
    {
        auto table = std::make_unique<db::TTable>(sysDB->Database.get());
        table->TableName = name;
        table->IndexName = QStringLiteral("idxPrimaryKey");
        table->Open();
        return table;
    }

    // Slot languages 1, 2, 3, 4, 2 with `shown` of them shown.
    std::unique_ptr<TestEditor> MakeEditor(std::int32_t shown)
    {
        // Language 2 sits in slots 1 and 4, so a text of that language has to reach two lists.
        return std::make_unique<TestEditor>(sysDB->Database.get(), std::array<std::int32_t, 5>{1, 2, 3, 4, 2}, shown);
    }

    // An id the list lacks comes back as an empty string. `QString()` equals any empty string in
    // Qt, so a comparison with it cannot tell a missing text from an empty one.
    static QString ListText(TTableStrings& list, std::int32_t id) { return LookupText(list, id); }
    static QString ListMemo(TTableMemos& list, std::int32_t id) { return LookupMemo(list, id); }
};

TEST_F(DefinitionTextsTest, MemoCopiesReplaceTheTargetInFileAndLists)
{
    Open();
    auto editor = MakeEditor(3);
    auto memos = OwnTable(QStringLiteral("Memos"));

    // Memo 40 is already present and is replaced as a whole: languages 1 and 3 keep the stamps of
    // their source rows, language 2 gets Created 500.0 and no Modified.
    EXPECT_EQ(SaveMemos(editor.get(), 40, *memos, 12), 40);
    // Exactly the three type-0 languages of memo 12; the list writer stamps its own language.
    EXPECT_EQ(Rows("SELECT FK_LangID, Memo, quote(Created), quote(Modified) FROM Memos WHERE MemoID = 40 "
                   "ORDER BY Type, FK_LangID"),
              (QStringList{"1|een|20.0|21.0", "2|one|500.0|NULL", "3|eins|20.0|22.0"}));
    // The list of `sysDB` holds language 2, hence "one" and not "een".
    EXPECT_EQ(sysDB->GetMemoText(40), QStringLiteral("one"));
    // The shown columns take the copy of their language; the stale memo of language 4 is gone.
    EXPECT_EQ(ListMemo(*editor->EditorMemoList(0), 40), QStringLiteral("een"));
    EXPECT_EQ(ListMemo(*editor->EditorMemoList(1), 40), QStringLiteral("one"));
    EXPECT_EQ(ListMemo(*editor->EditorMemoList(2), 40), QStringLiteral("eins"));
    // Slot 3 is language 4, which memo 12 does not have. Replacing must therefore also remove, not
    // just overwrite the languages that were copied.
    EXPECT_EQ(ListMemo(*editor->EditorMemoList(3), 40), QString());

    // Nothing of type 0 to copy, or no source id: 0 and the target stays.
    EXPECT_EQ(SaveMemos(editor.get(), 40, *memos, 13), 0);
    EXPECT_EQ(SaveMemos(editor.get(), 40, *memos, 0), 0);
    // Still the three rows of the first copy. Had the target been cleared before the source was
    // found empty, this would be 0.
    EXPECT_EQ(Rows("SELECT count(*) FROM Memos WHERE MemoID = 40").join(""), QStringLiteral("3"));

    // A copy under a new id, with no editor open.
    const std::int32_t copy = CopyMemoAsNew(nullptr, 12);
    // The next id after 40.
    EXPECT_EQ(copy, 41);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM Memos WHERE MemoID = %1 AND Type = 0").arg(copy)).join(""),
              QStringLiteral("3"));
    // Without an editor the list of `sysDB` is still kept up to date.
    EXPECT_EQ(LookupMemo(*sysDB->Memos, copy), QStringLiteral("one"));
    EXPECT_EQ(CopyMemoAsNew(nullptr, 0), 0);
}

TEST_F(DefinitionTextsTest, AStampColumnOfTheSourceStampsBothDates)
{
    Open();
    db::TDatabase import;
    import.FileName = folder.filePath(QStringLiteral("import.sqlite"));
    import.CreateIfMissing = true;
    import.Open();
    import.ExecuteScript(QStringLiteral("CREATE TABLE Memos (MemoID INTEGER, Type INTEGER, FK_LangID INTEGER, "
                                        "Stamp REAL, Memo TEXT);"
                                        "INSERT INTO Memos VALUES (3, 0, 1, 77.5, 'x'), (3, 0, 2, 78.5, 'y')"));
    // Declared after `import`, so it is destroyed first, while the database it points to still
    // exists.
    db::TTable source(&import);
    source.TableName = QStringLiteral("Memos");
    source.Open();

    // The source has one `Stamp` column in place of Created and Modified. The check below looks at
    // language 1 because the row of language 2 is stamped on writing, as the memo copy above
    // shows.
    const std::int32_t id = SaveMemoAsNew(nullptr, source, 3);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_LangID, quote(Created), quote(Modified) FROM Memos WHERE MemoID = %1 AND FK_LangID = 1")
                       .arg(id)),
              QStringList{"1|77.5|77.5"});
}

TEST_F(DefinitionTextsTest, TextCopiesReachEveryEditorListOfTheirLanguage)
{
    Open();
    auto editor = MakeEditor(1);
    auto texts = OwnTable(QStringLiteral("Texts"));

    // Source and target lie in the same table. Text 61 had no language 3 before, so the copy adds
    // a row as well as replacing two.
    EXPECT_EQ(SaveTexts(editor.get(), 61, *texts, 60), 61);
    EXPECT_EQ(Rows("SELECT FK_LangID, Text FROM Texts WHERE TextID = 61 ORDER BY FK_LangID"),
              (QStringList{"1|Hoog", "2|High", "3|Hoch"}));
    EXPECT_EQ(sysDB->GetText(61), QStringLiteral("High"));
    // Shown or not, every slot whose language matches.
    EXPECT_EQ(ListText(*editor->EditorTextList(0), 61), QStringLiteral("Hoog"));
    EXPECT_EQ(ListText(*editor->EditorTextList(2), 61), QStringLiteral("Hoch"));
    // Slot 4 is the second slot of language 2 and is not shown, yet it must follow too.
    EXPECT_EQ(ListText(*editor->EditorTextList(4), 61), QStringLiteral("High"));
    EXPECT_EQ(SaveTexts(editor.get(), 61, *texts, 99), 0);
    EXPECT_EQ(ListText(*editor->EditorTextList(0), 61), QStringLiteral("Hoog"));

    EXPECT_EQ(CopyTextAsNew(editor.get(), 60), 62);
    EXPECT_EQ(sysDB->GetText(62), QStringLiteral("High"));
}

// Texts taken from a table read once are the texts a read by id finds, also where a key is no
// integer (a column without integer affinity keeps 74.0, '73' and too large a number as they are).
TEST_F(DefinitionTextsTest, TextsReadOnceAreTheTextsReadById)
{
    Open();
    // Numbers the files, so each key type gets a new database and `CREATE TABLE` does not meet the
    // table of the round before.
    int file = 0;
    // SQLite turns '73' and 74.0 into integers under the first type and stores the keys as
    // floating point under the second. The empty type leaves them as inserted.
    for (const char* keyType : {"INTEGER NOT NULL", "REAL", ""}) {
        SCOPED_TRACE(keyType);
        db::TDatabase import;
        import.FileName = folder.filePath(QStringLiteral("texts%1.sqlite").arg(++file));
        import.CreateIfMissing = true;
        import.Open();
        import.ExecuteScript(QStringLiteral("CREATE TABLE Texts (TextID %1, FK_LangID INTEGER, Stamp REAL, Text TEXT);"
                                            "CREATE INDEX Texts_idxPrimaryKey ON Texts (TextID, FK_LangID);"
                                            "INSERT INTO Texts VALUES (70, 2, 1.5, 'two'), (70, 1, 1.0, 'one'), "
                                            "(70, 1, 1.25, 'one again'), (71, 1, 2.0, NULL), (72, 1, 3.0, 12.5), "
                                            "('73', 1, 4.0, 'text key'), (74.0, 1, 5.0, 'real key'), "
                                            "(4294967371, 1, 6.0, 'too large')")
                                 .arg(QString::fromLatin1(keyType)));
        db::TTable source(&import);
        source.TableName = QStringLiteral("Texts");
        source.IndexName = QStringLiteral("idxPrimaryKey");
        source.Open();
        // Built once outside the id loop, so one reading of the table serves all the ids below.
        TTableTexts whole(source);
        // 70 has language 1 twice, 71 a NULL text, 72 a number as text. 75 is what 4294967371
        // becomes when cut to 32 bits (4294967296 + 75), so a key narrowed too early would be
        // found here. 99 has no row and 0 is no id.
        for (const std::int32_t id : {70, 71, 72, 73, 74, 75, 99, 0}) {
            SCOPED_TRACE(id);
            const std::int32_t byID = SaveTextAsNew(nullptr, source, id);
            // Target id 0 asks for a new id, as `SaveTextAsNew` does.
            const std::int32_t fromWhole = SaveTexts(nullptr, 0, whole, id);
            // The two new ids differ by nature, so only found or not found is compared before the
            // rows are.
            ASSERT_EQ(byID == 0, fromWhole == 0);
            // `quote` keeps NULL apart from an empty text and a number from its text form.
            // Ordering by rowid also compares the order in which the rows were written.
            const QString copied = QStringLiteral("SELECT FK_LangID, quote(Stamp), quote(Text) FROM Texts "
                                                  "WHERE TextID = %1 ORDER BY rowid");
            EXPECT_EQ(Rows(copied.arg(fromWhole)), Rows(copied.arg(byID)));
            EXPECT_EQ(sysDB->GetText(fromWhole), sysDB->GetText(byID));
        }
    }
}

// The inserts a run keeps write the next text after one the database refused.
TEST_F(DefinitionTextsTest, ARefusedTextLeavesTheRunWriting)
{
    Open({QStringLiteral("CREATE TABLE Source (TextID INTEGER, FK_LangID INTEGER, Stamp REAL, Text TEXT);"
                         "INSERT INTO Source VALUES (70, 2, 1.0, 'refused'), (71, 2, 2.0, 'kept');"
                         "CREATE TRIGGER Refused BEFORE INSERT ON Texts WHEN NEW.Text = 'refused' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;")});
    db::TTable source(sysDB->Database.get());
    source.TableName = QStringLiteral("Source");
    source.Open();
    // Both calls below must share this object: a prepared SQLite statement that failed has to be
    // reset before it can be bound again, and a fresh object would not show that.
    TTableTexts texts(source);

    EXPECT_THROW(SaveTexts(nullptr, 0, texts, 70), db::EDatabaseError);
    const std::int32_t kept = SaveTexts(nullptr, 0, texts, 71);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_LangID, Text FROM Texts WHERE TextID = %1").arg(kept)),
              QStringList{"2|kept"});
}

TEST_F(DefinitionTextsTest, TheFirstNewTextIdOfAnEmptyTableIs50)
{
    // The rows are saved to `Source` before `Texts` is emptied. `CREATE TABLE AS` copies no
    // indexes, so the source is opened without an index name.
    Open({QStringLiteral("CREATE TABLE Source AS SELECT * FROM Texts; DELETE FROM Texts;")});
    db::TTable source(sysDB->Database.get());
    source.TableName = QStringLiteral("Source");
    source.Open();
    // Neither 1 nor 61: the source's own id 60 plays no part in choosing the new one.
    EXPECT_EQ(SaveTextAsNew(nullptr, source, 60), 50);
}

// A copy that fails at its third row leaves file and lists as they were; so does a caller's
// transaction that rolls back after a copy went through.
TEST_F(DefinitionTextsTest, ACopyIsWholeOrNotAtAll)
{
    // The trigger counts the rows already stored under 61. Once the old ones are deleted, the
    // inserts see 0, 1 and 2, and the third is refused, when the delete and two inserts have
    // already been done and must be undone.
    Open({QStringLiteral("CREATE TRIGGER ThirdRowFails BEFORE INSERT ON Texts "
                         "WHEN (SELECT count(*) FROM Texts WHERE TextID = NEW.TextID) >= 2 AND NEW.TextID = 61 "
                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END;")});
    auto editor = MakeEditor(2);
    auto texts = OwnTable(QStringLiteral("Texts"));
    const QStringList before = Rows("SELECT * FROM Texts ORDER BY TextID, FK_LangID");

    EXPECT_THROW(SaveTexts(editor.get(), 61, *texts, 60), db::EDatabaseError);
    EXPECT_EQ(Rows("SELECT * FROM Texts ORDER BY TextID, FK_LangID"), before);
    EXPECT_EQ(sysDB->GetText(61), QStringLiteral("Low"));
    EXPECT_EQ(ListText(*editor->EditorTextList(0), 61), QStringLiteral("Laag"));
    EXPECT_EQ(ListText(*editor->EditorTextList(1), 61), QStringLiteral("Low"));

    {
        db::TSavepoint outer(*sysDB->Database);
        EXPECT_EQ(SaveTexts(editor.get(), 60, *texts, 61), 60);
        // Inside the savepoint the file already holds the copy, so the rollback has something to
        // undo.
        EXPECT_EQ(StoredText(60), QStringLiteral("Low"));
        outer.Rollback();
    }
    EXPECT_EQ(Rows("SELECT * FROM Texts ORDER BY TextID, FK_LangID"), before);
    EXPECT_EQ(sysDB->GetText(60), QStringLiteral("High"));
    EXPECT_EQ(ListText(*editor->EditorTextList(0), 60), QStringLiteral("Hoog"));
}

// Copies made in one savepoint reach the lists at its commit in the order made (a later copy onto
// the same id wins); a copy an inner savepoint undid, or a savepoint of many copies that rolls
// back, leaves the lists as they were.
TEST_F(DefinitionTextsTest, CopiesOfOneSavepointReachTheListsInOrderAtItsCommit)
{
    Open();
    auto editor = MakeEditor(2);
    auto texts = OwnTable(QStringLiteral("Texts"));
    TTableStrings& dutch = *editor->EditorTextList(0);
    // Baseline for both parts of the test: unchanged after the rollback, one more after the
    // commit.
    const int listed = sysDB->Texts->Count();
    {
        db::TSavepoint many(*sysDB->Database);
        for (int copy = 0; copy < 100; ++copy)
            SaveTextAsNew(editor.get(), *texts, 60);
        many.Rollback();
    }
    EXPECT_EQ(sysDB->Texts->Count(), listed);

    std::int32_t fresh = 0;
    std::int32_t undone = 0;
    {
        db::TSavepoint outer(*sysDB->Database);
        fresh = SaveTextAsNew(editor.get(), *texts, 60);
        // Text 61 is read before the next line overwrites it, so `fresh` ends as "Low". With the
        // two lines swapped it would be "High".
        EXPECT_EQ(SaveTexts(editor.get(), fresh, *texts, 61), fresh);
        EXPECT_EQ(SaveTexts(editor.get(), 61, *texts, 60), 61);
        {
            db::TSavepoint inner(*sysDB->Database);
            undone = SaveTextAsNew(editor.get(), *texts, 60);
            inner.Rollback();
        }
        // The inner rollback is over but the outer savepoint is still open, so the lists show
        // neither the new text nor the changed 61.
        EXPECT_EQ(ListText(*sysDB->Texts, fresh), QString());
        EXPECT_EQ(ListText(*sysDB->Texts, 61), QStringLiteral("Low"));
        outer.Commit();
    }
    EXPECT_EQ(ListText(*sysDB->Texts, fresh), QStringLiteral("Low"));
    EXPECT_EQ(ListText(dutch, fresh), QStringLiteral("Laag"));
    EXPECT_EQ(ListText(*sysDB->Texts, 61), QStringLiteral("High"));
    EXPECT_EQ(ListText(dutch, 61), QStringLiteral("Hoog"));
    EXPECT_EQ(ListText(*sysDB->Texts, undone), QString());
    // Only `fresh` adds an entry: 61 was replaced and `undone` never arrived.
    EXPECT_EQ(sysDB->Texts->Count(), listed + 1);
}

TEST_F(DefinitionTextsTest, EditedTextsKeepFixedIdsAndMirrorTheOwnLanguage)
{
    Open();
    auto editor = MakeEditor(2);
    TTableStrings& dutch = *editor->EditorTextList(0);
    TTableStrings& english = *editor->EditorTextList(1);

    // A fixed text is stored under a new id; text 7 stays.
    std::int32_t id = 7;
    // The id is passed by reference and receives the id the text was really stored under, so the
    // caller has to keep using the changed value.
    ASSERT_TRUE(SaveLanguageText(english, id, QStringLiteral("Fixed \u00B0C")));
    EXPECT_EQ(id, 62);
    EXPECT_EQ(Rows("SELECT Text FROM Texts WHERE TextID = 7 AND FK_LangID = 2"), QStringList{"Fixed"});
    // The list holds UTF-8 bytes, two for the degree sign. The literal is split because C is a hex
    // digit and would otherwise be read as part of the `\xB0` escape.
    EXPECT_EQ(sysDB->Texts->FindText(62)->Text, QByteArray("Fixed \xC2\xB0" "C"));

    // An id above the fixed range is rewritten in place; another language is not mirrored.
    id = 61;
    ASSERT_TRUE(SaveLanguageText(dutch, id, QStringLiteral("Heel laag")));
    EXPECT_EQ(id, 61);
    EXPECT_EQ(Rows("SELECT Text FROM Texts WHERE TextID = 61 ORDER BY FK_LangID"), (QStringList{"Heel laag", "Low"}));
    // `sysDB` holds language 2, so an edit of the Dutch slot leaves it alone.
    EXPECT_EQ(sysDB->GetText(61), QStringLiteral("Low"));

    std::int32_t memo = 0;
    // Memo id 0 means there is none yet, so saving creates one.
    ASSERT_TRUE(SaveLanguageMemo(*editor->EditorMemoList(1), memo, QStringLiteral("nieuw")));
    EXPECT_EQ(memo, 41);

    // Starts at a value no lookup here returns, so a stamp left unwritten would show. The lookup
    // of id 0 further down must likewise overwrite the 20.0 with 0.
    rtl::TDateTime stamp = -1;
    EXPECT_EQ(LookupMemo(*editor->EditorMemoList(1), 12, &stamp), QStringLiteral("one"));
    EXPECT_EQ(stamp, 20.0); // Modified 0: Created
    EXPECT_EQ(LookupText(english, 0, &stamp), QString());
    EXPECT_EQ(stamp, 0.0);
}

TEST_F(DefinitionTextsTest, ARefusedEditKeepsIdAndList)
{
    Open();
    auto editor = MakeEditor(1);
    // Set after the editor is built, so just the writes below meet a read-only database.
    sysDB->Database->ReadOnly = true;
    std::int32_t id = 61;
    EXPECT_FALSE(SaveLanguageText(*editor->EditorTextList(0), id, QStringLiteral("x")));
    EXPECT_EQ(LookupText(*editor->EditorTextList(0), 61), QStringLiteral("Laag"));
    id = 0;
    EXPECT_FALSE(SaveLanguageText(*editor->EditorTextList(0), id, QStringLiteral("x")));
    // The new id must reach the caller only when the write succeeded; otherwise it would refer to
    // a text that does not exist.
    EXPECT_EQ(id, 0);
    std::int32_t memo = 12;
    EXPECT_FALSE(SaveLanguageMemo(*editor->EditorMemoList(0), memo, QStringLiteral("x")));
    EXPECT_EQ(LookupMemo(*editor->EditorMemoList(0), 12), QStringLiteral("een"));
}

} // namespace
