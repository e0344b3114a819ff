/*
 * Tests the texts and memos, which are stored with one row per id and language, along with their
 * numbering and the way a definitions file is found and opened. Reads go through the lists loaded
 * for the current language and writes go to the file, so many checks compare GetText or
 * GetMemoText with a row count. Deleting an id removes it in every language, while adding or
 * saving touches the current language alone. The last tests open files with an older layout or
 * without the optional tables.
 */
#include "SysDBFixture.h"

#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/sys/ErrorMessage.h"

#include <QCoreApplication>
#include <QDir>

#include <utility>
#include <vector>

namespace {

class TextsAndMemosTest : public SysDBFixture {
protected:
    TSysDB& OpenSample(std::int32_t language)
    {
        Open({SchemaSql(), SampleSql()});
        sysDB->SetLanguage(language);
        return *sysDB;
    }

    // The condition goes into the statement as it stands. A table without matching rows gives 0.
    int Rows(const QString& table, const QString& where)
    {
        return Scalar("SELECT count(*) FROM " + table + " WHERE " + where).toInt();
    }

    // Id 0 asks the list for a new number; another id is kept. The text is held as UTF-8 bytes, as
    // in the file.
    static TStringRecord* NewText(const QString& text, std::int32_t id = 0)
    {
        auto* record = new TStringRecord;
        record->ID = id;
        record->Text = text.toUtf8();
        return record;
    }
};

TEST_F(TextsAndMemosTest, SettingTheLanguageLoadsItsTextsAndOpensTheFileShared)
{
    TSysDB& sys = OpenSample(2);
    EXPECT_EQ(sys.GetText(50), QStringLiteral("Climate control"));
    EXPECT_EQ(sys.GetText(91), QStringLiteral("Room temperature \u00B0C")); // decoded from UTF-8
    // The literal is split because a hex escape takes in every hex digit that follows, and the C
    // would become part of it.
    EXPECT_EQ(sys.Texts->FindText(91)->Text, QByteArray("Room temperature \xC2\xB0" "C"));
    // GetText does not fall back to another language by itself; a text missing in this one is
    // empty.
    EXPECT_EQ(sys.GetText(90), QString()); // only in Dutch
    EXPECT_EQ(sys.GetText(0), QString());
    EXPECT_EQ(sys.GetMemoText(7), QStringLiteral("Pressure measured in bar; one measuring point."));
    EXPECT_EQ(sys.GetMemoText(8), QString());
    EXPECT_FALSE(sys.Database->Exclusive);
    EXPECT_TRUE(sys.Database->MultiUser);

    sys.SetLanguage(1);
    EXPECT_EQ(sys.GetText(90), QStringLiteral("Vorstbeveiliging"));
    EXPECT_EQ(sys.GetMemoText(7), QStringLiteral("Druk gemeten in bar; \u00E9\u00E9n meetpunt."));

    // A list bound to the current language takes the object's rows; another reads its own.
    TTableStrings copy(sys.Database.get());
    copy.SetLanguage(1);
    // The same pointer, not just an equal text: the rows are shared with the object's own list.
    EXPECT_EQ(copy.FindText(90), sys.Texts->FindText(90));
    TTableStrings german(sys.Database.get());
    german.SetLanguage(3);
    EXPECT_EQ(german.Count(), 10);
    TTableStrings none(sys.Database.get());
    // A language without texts gives an empty list, not an error.
    none.SetLanguage(7);
    EXPECT_EQ(none.Count(), 0);
}

// The ids and texts of a list, in its order.
std::vector<std::pair<std::int32_t, QByteArray>> Contents(TTableStrings& list)
{
    // Copies ids and texts, so a result can still be compared after the list has changed.
    std::vector<std::pair<std::int32_t, QByteArray>> rows;
    for (int i = 0; i < list.Count(); ++i) {
        const auto* text = static_cast<TStringRecord*>(static_cast<rtl::TObject*>(list.Get(i)));
        rows.emplace_back(text->ID, text->Text);
    }
    return rows;
}

TEST_F(TextsAndMemosTest, ListsBoundTogetherHoldWhatEachBoundAloneHolds)
{
    TSysDB& sys = OpenSample(1);
    TTableStrings kept(sys.Database.get());
    // Bound before the rows below are inserted. Text 4999 in language 2 would appear in this list
    // only if it were read again.
    kept.SetLanguage(2);
    const auto keptBefore = Contents(kept);
    // Rows out of id order in the file still end up sorted.
    sys.ExecSQL(QStringLiteral("INSERT INTO Texts VALUES (5000, 3, 0, 'late'), (20, 3, 0, 'early'), (4999, 2, 0, 'x')"));
    TTableStrings german(sys.Database.get()), english(sys.Database.get()), germanAgain(sys.Database.get()),
        dutch(sys.Database.get());
    // Lists and languages go together by position. The call mixes the possible cases: two lists
    // for one language, one for the object's current language, and one already bound to the
    // language asked for.
    TTableStrings::SetLanguages({&german, &english, &germanAgain, &dutch, &kept}, {3, 2, 3, 1, 2});

    const std::pair<TTableStrings*, std::int32_t> bound[] = {{&german, 3}, {&english, 2}, {&germanAgain, 3}};
    for (const auto& [list, language] : bound) {
        TTableStrings alone(sys.Database.get());
        alone.SetLanguage(language);
        EXPECT_EQ(list->Language, language);
        EXPECT_EQ(Contents(*list), Contents(alone)) << language;
    }
    // Ten sample rows and the two inserted for language 3.
    EXPECT_EQ(german.Count(), 12);
    EXPECT_EQ(german.FindText(20)->DecodedText(), QStringLiteral("early"));
    // Lists of the same language still have records of their own, unlike the list that takes the
    // object's rows.
    EXPECT_NE(german.FindText(20), germanAgain.FindText(20));
    // The current language takes the object's rows; a bound list stays as it was.
    EXPECT_EQ(dutch.FindText(90), sys.Texts->FindText(90));
    EXPECT_EQ(Contents(kept), keptBefore);
    EXPECT_EQ(kept.FindText(4999), nullptr);
}

TEST_F(TextsAndMemosTest, FallbackTextsComeFromLanguageTwoThenOne)
{
    struct Case {
        std::int32_t language;
        std::int32_t id;
        const char* expected;
    };
    // Text 90 exists only in Dutch: from language 3 the search tries 2, finds nothing and goes on
    // to 1. An unknown id and id 0 end in an empty text.
    const Case cases[] = {
        {3, 51, "Ventilation"},      // language 2 first
        {3, 90, "Vorstbeveiliging"}, // only language 1: found on the second try
        {2, 90, "Vorstbeveiliging"},
        {3, 999, ""},
        {3, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Opened anew for each case, because a fallback text that was found stays in the list and
        // would hide the next search.
        TSysDB& sys = OpenSample(c.language);
        EXPECT_EQ(sys.GetText(c.id), QString());
        EXPECT_EQ(sys.Texts->GetFallbackText(c.id), QString::fromUtf8(c.expected));
        // Kept in the loaded list from now on.
        EXPECT_EQ(sys.GetText(c.id), QString::fromUtf8(c.expected));
    }
    // Language 1 has no fallback and does not read the file.
    TSysDB& sys = OpenSample(1);
    // With the database closed, an attempt to read the file could not go unnoticed.
    sys.Database->Close();
    EXPECT_EQ(sys.Texts->GetFallbackText(51), QString());
}

TEST_F(TextsAndMemosTest, NewTextsGetTheNextIdAndKeepTheirRowPerLanguage)
{
    TSysDB& sys = OpenSample(2);
    TStringRecord* text = NewText(QStringLiteral("Gr\u00FC\u00DFe \u20AC"));
    ASSERT_TRUE(sys.Texts->AddItem(text));
    EXPECT_EQ(text->ID, 425); // after the highest id below the numbering limit
    // Checks the stored bytes: C3BC is the u with umlaut, C39F the sharp s and E282AC the euro
    // sign.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT hex(Text) FROM Texts WHERE TextID = 425 AND FK_LangID = 2")),
              QStringLiteral("4772C3BCC39F6520E282AC"));
    text->Text = QByteArrayLiteral("again");
    ASSERT_TRUE(sys.Texts->SaveItem(text));
    // Saving again found the row by its id and language and edited it, so there is still one.
    EXPECT_EQ(Rows("Texts", "TextID = 425"), 1);

    // An id known only in other languages gets a row of this language, keeping the id.
    TStringRecord* translation = NewText(QStringLiteral("Frost protection"), 90);
    ASSERT_TRUE(sys.Texts->AddItem(translation));
    EXPECT_EQ(translation->ID, 90);
    EXPECT_EQ(Rows("Texts", "TextID = 90"), 2);
    EXPECT_EQ(sys.GetText(90), QStringLiteral("Frost protection"));

    // Deleting goes in every language; the list loses only its own record.
    ASSERT_TRUE(sys.Texts->DeleteByID(50));
    EXPECT_EQ(Rows("Texts", "TextID = 50"), 0);
    EXPECT_EQ(sys.Texts->FindText(50), nullptr);
    // Id 777 has no row. It is put into the list first, so the refusal comes from the file and not
    // from the list.
    auto missing = std::unique_ptr<TStringRecord>(NewText(QString(), 777));
    sys.Texts->InsertSorted(missing.get());
    EXPECT_FALSE(sys.Texts->DeleteItem(missing.get()));
    // Takes the record out without destroying it, as the test's own pointer still frees it.
    sys.Texts->Extract(missing.get());
}

// The rows of a text are deleted together or not at all: a refusal in language 3 must also bring
// back those of languages 1 and 2.
TEST_F(TextsAndMemosTest, AFailedDeleteInOneLanguageLeavesEveryLanguage)
{
    TSysDB& sys = OpenSample(2);
    sys.ExecSQL(QStringLiteral("CREATE TRIGGER KeepGerman BEFORE DELETE ON Texts WHEN old.FK_LangID = 3 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(sys.Texts->DeleteByID(50), db::EDatabaseError);
    EXPECT_EQ(Rows("Texts", "TextID = 50"), 3);
    EXPECT_NE(sys.Texts->FindText(50), nullptr);
    // Closed even though the delete left through an exception.
    EXPECT_FALSE(sys.Texts->Table->Active());
}

TEST_F(TextsAndMemosTest, NumberingStartsFromTheFileAndCountsOnInMemory)
{
    struct Case {
        const char* name;
        QString extra;
        std::int32_t firstText;
    };
    // Ids from 100000 up are passed over when the highest one is sought. If none is left below
    // that, numbering starts at 50.
    const Case cases[] = {
        {"sample", QString(), 425},
        {"only ids at or above the limit",
         QStringLiteral("DELETE FROM Texts; INSERT INTO Texts VALUES (100000, 1, 0, 'x'), (123456, 2, 0, 'y');"), 50},
        {"empty", QStringLiteral("DELETE FROM Texts;"), 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSysDB& sys = Open({SchemaSql(), SampleSql(), c.extra});
        EXPECT_EQ(sys.NextTextID(), c.firstText);
        // Puts an id ten higher into the file behind the object's back. A new query would then
        // give 436 for the sample; counting on in memory gives 426.
        sys.ExecSQL(QStringLiteral("INSERT INTO Texts VALUES (?, 1, 0, 'z')"), {c.firstText + 10});
        EXPECT_EQ(sys.NextTextID(), c.firstText + 1); // no second query
    }
    TSysDB& sys = OpenSample(1);
    // The argument selects a separate count: 0 goes on after memo 8 of the sample, 1 starts at 1,
    // and 5 is refused with an exception.
    EXPECT_EQ(sys.NextMemoID(0), 9);
    EXPECT_EQ(sys.NextMemoID(0), 10);
    EXPECT_EQ(sys.NextMemoID(1), 1);
    EXPECT_THROW(sys.NextMemoID(5), rtl::Exception);
}

TEST_F(TextsAndMemosTest, MemosAreSavedPerLanguageAndAlwaysStamped)
{
    rtl::SetClock([] { return 46000.5; });
    TSysDB& sys = OpenSample(2);
    // Set to show that memos ignore it: their stamps come from the clock, unlike those of the
    // other lists.
    sys.KeepStamps = true;

    auto* memo = new TMemoRecord;
    memo->Memo = QStringLiteral("Caf\u00E9 \u00E9\u00E9n").toUtf8();
    ASSERT_TRUE(sys.Memos->AddItem(memo));
    EXPECT_EQ(memo->ID, 9);
    EXPECT_DOUBLE_EQ(memo->Created, 46000.5);
    // A new memo has only a creation stamp; the modified one stays NULL until the first later
    // save.
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT Modified FROM Memos WHERE MemoID = 9")).isNull());
    EXPECT_EQ(sys.GetMemoText(9), QStringLiteral("Caf\u00E9 \u00E9\u00E9n"));

    rtl::SetClock([] { return 46001.0; });
    memo->Memo = QByteArrayLiteral("changed");
    ASSERT_TRUE(sys.Memos->SaveItem(memo));
    EXPECT_DOUBLE_EQ(memo->Modified, 46001.0); // even with KeepStamps
    // SQLite writes a whole REAL with its decimal, hence 46001.0. The creation stamp is unchanged
    // by the save.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Created || '/' || Modified FROM Memos WHERE MemoID = 9")),
              QStringLiteral("46000.5/46001.0"));
    rtl::SetClock({});

    // Memo 8 exists only in Dutch: this language gets its own row under the same id.
    auto* translation = new TMemoRecord;
    translation->ID = 8;
    translation->Memo = QByteArrayLiteral("Second release with segment functions.");
    ASSERT_TRUE(sys.Memos->AddItem(translation));
    EXPECT_EQ(Rows("Memos", "MemoID = 8"), 2);

    ASSERT_TRUE(sys.Memos->DeleteByID(8));
    // Both the Dutch row and the one just added are gone after a single delete.
    EXPECT_EQ(Rows("Memos", "MemoID = 8"), 0);
    // An unknown id returns false and does not throw.
    EXPECT_FALSE(sys.Memos->DeleteByID(4242));

    TTableMemos empty(sys.Database.get());
    empty.SetLanguage(3);
    EXPECT_EQ(empty.Count(), 0);
}

TEST_F(TextsAndMemosTest, AMissingFileIsReportedAndRaised)
{
    QString shown;
    // The handler writes to a local variable, so the previous one must be put back before this
    // test ends.
    const auto previous = sys::SetErrorMessageHandler([&](const QString& text) { shown = text; });
    EXPECT_THROW(TSysDB(false, folder.filePath(QStringLiteral("sysDB/none.sqlite"))), db::EDatabaseError);
    sys::SetErrorMessageHandler(previous);
    EXPECT_EQ(shown, QStringLiteral("sysDB niet gevonden!"));
    // A constructor that throws must not leave the global pointer set to an object that was never
    // finished.
    EXPECT_EQ(SysDB, nullptr);
    // SQLite can create a missing file on opening; here a failed open must leave none behind.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("sysDB/none.sqlite"))));

    // The folder and the file are found in any case.
    QDir(folder.path()).mkpath(QStringLiteral("SysDB"));
    // An empty file is enough, since it is only looked for by name and not opened as a database.
    QFile(folder.filePath(QStringLiteral("SysDB/SYSDB.sqlite"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(TSysDB::FindDatabaseFile(folder.path()), folder.filePath(QStringLiteral("SysDB/SYSDB.sqlite")));
    EXPECT_EQ(TSysDB::ExecutableDatabaseFile(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/sysDB/sysDB.sqlite"));
}

} // namespace

namespace {

class OlderFilesTest : public SysDBFixture {};

TEST_F(OlderFilesTest, OlderLayoutsAndFilesWithoutOptionalTablesOpenAndLoad)
{
    struct Case {
        const char* fixture;
        QStringList absentTables;
        QStringList absentColumns; // "Table.Column"
        QStringList presentColumns;
    };
    // The older layout has other column names, such as QuantityID where the current one has
    // FK_QuantityID. The second script takes away whole tables.
    const Case cases[] = {
        {"sysdb-older-layout.sql",
         {},
         {"Pars.SystemUnitID", "Pars.ViewUnitID", "Units.FK_QuantityID", "Applications.Versions"},
         {"Units.QuantityID", "Applications.VersionsT"}},
        {"sysdb-without-optional-tables.sql", {"ColorValues", "DefNamedRefs", "DefParCodes", "DefEnums"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The fixture script runs last, to turn the filled current layout into the older one.
        TSysDB& sys = Open({SchemaSql(), SampleSql(), FixtureSql(c.fixture)});
        sys.SetLanguage(2);
        // A known text shows that loading went through to the end despite the differences.
        EXPECT_EQ(sys.GetText(53), QStringLiteral("Temperature"));
        for (const QString& table : c.absentTables)
            EXPECT_FALSE(sys.Database->TableExists(table)) << table.toStdString();
        // Splits a name such as "Units.QuantityID" at the dot into table and column. The checks
        // run after loading, so they also show that the older layout was left as it is.
        auto hasColumn = [&](const QString& qualified) {
            const QStringList parts = qualified.split('.');
            return sys.Database->TableSchema(parts[0])->Columns.contains(parts[1]);
        };
        for (const QString& column : c.absentColumns)
            EXPECT_FALSE(hasColumn(column)) << column.toStdString();
        for (const QString& column : c.presentColumns)
            EXPECT_TRUE(hasColumn(column)) << column.toStdString();
    }
}

} // namespace
