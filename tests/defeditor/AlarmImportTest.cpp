/*
 * Merges alarms from a separate SQLite file into the definitions database with LoadAlarmDefs and
 * compares the stored rows with the objects in memory. The fixture opens the database with one
 * extra alarm, and MakeImport writes the import file and opens its text and memo tables. The last
 * argument of LoadAlarmDefs is the application that receives the alarms, so application 11 of the
 * file becomes application 5 here. Alarms are matched by their code: a newer row updates, an
 * unknown code adds, and an alarm of the application without a counterpart is removed. A failing
 * merge must leave both database and memory as they were.
 */
#include "DefEditorFixture.h"

#include "defeditor/model/AlarmImport.h"
#include "defeditor/model/DefinitionTexts.h"
#include "localdb/DefAlarm.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

namespace {

// An import file with the alarms of application 11 and group 9, their texts and a memo.
class AlarmImportTest : public DefEditorFixture {
protected:
    void SetUp() override
    {
        // The clock stands at 900.0, so an alarm that ends up with Modified 200.0 has taken its
        // stamp from the file and not from the clock.
        rtl::SetClock([] { return 900.0; });
        // Alarm 4 has code 5, which the file does not contain, so a finished merge has to remove
        // it.
        Open({QStringLiteral("INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, "
                             "FK_TextID, FK_MemoID, AppVersionStart, AppVersionEnd) VALUES "
                             "(4, 100.0, 100.0, 5, 0, 5, 1, 0, 0, 0, 4294967295);")});
        sysDB->KeepStamps = true;
        editor = std::make_unique<TestEditor>(sysDB->Database.get(), std::array<std::int32_t, 5>{2, 1, 3, 4, 5}, 2);
    }
    // The import tables go first, then the editor, which holds a plain pointer to the database
    // that the base class takes down. The clock is global and has to be given back for other
    // tests.
    void TearDown() override
    {
        CloseImport();
        editor.reset();
        rtl::SetClock({});
        DefEditorFixture::TearDown();
    }

    // Writes the file in one of two shapes, with or without the group column. An empty textKeyType
    // declares TextID without a type, and SQLite then keeps numbers and texts in it as they were
    // inserted.
    void MakeImport(bool withGroupColumn, const QString& textKeyType = QStringLiteral("INTEGER"))
    {
        import.FileName = folder.filePath(QStringLiteral("import.sqlite"));
        import.CreateIfMissing = true;
        import.Open();
        const QString group = withGroupColumn ? QStringLiteral("FK_GroupID INTEGER, ") : QString();
        const QString groupValue = withGroupColumn ? QStringLiteral("0, ") : QString();
        import.ExecuteScript(
            QStringLiteral("CREATE TABLE Alarms (ID INTEGER, Created REAL, Modified REAL, FK_AppID INTEGER, %1"
                           "AlarmCode INTEGER, Level INTEGER, FK_TextID INTEGER, FK_MemoID INTEGER, "
                           "AppVersionStart INTEGER, AppVersionEnd INTEGER);"
                           "INSERT INTO Alarms VALUES"
                           " (1, 50.0, 50.0, 11, %2 1, 3, 500, 0, 0, 4294967295),"
                           " (2, 200.0, 200.0, 11, %2 2, 3, 500, 600, 7, 4294967295),"
                           " (3, 10.0, 10.0, 11, %2 4, 3, 501, 0, 0, 4294967295),"
                           " (4, 10.0, 10.0, 11, %2 4, 3, 0, 0, 0, 4294967295);"
                           "CREATE TABLE Texts (TextID %3, FK_LangID INTEGER, Stamp REAL, Text TEXT);"
                           "CREATE UNIQUE INDEX Texts_idxPrimaryKey ON Texts (TextID, FK_LangID);"
                           "INSERT INTO Texts VALUES (500, 1, 5.0, 'Nieuw laag'), (500, 2, 5.0, 'New low'),"
                           " (501, 2, 6.0, 'Extra');"
                           "CREATE TABLE Memos (MemoID INTEGER, Type INTEGER, FK_LangID INTEGER, Created REAL, "
                           "Modified REAL, Memo TEXT);"
                           "INSERT INTO Memos VALUES (600, 0, 2, 7.0, 8.0, 'Check the sensor');")
                .arg(group, groupValue, textKeyType));
        // The one group alarm: application 0, group 9, code 7. It can be stored only where the
        // group column exists.
        if (withGroupColumn)
            import.ExecuteScript(QStringLiteral("INSERT INTO Alarms VALUES (9, 10.0, 10.0, 0, 9, 7, 0, 0, 0, 0, 0)"));
        // Neither named nor opened here, unlike the other two tables; the merge does that itself.
        alarms = std::make_unique<db::TTable>(&import);
        texts = std::make_unique<db::TTable>(&import);
        texts->TableName = QStringLiteral("Texts");
        // The table is asked for the index by its short name, while the script creates it with the
        // table's name in front.
        texts->IndexName = QStringLiteral("idxPrimaryKey");
        texts->Open();
        // Refers to the table object, so it has to be destroyed before texts.
        fileTexts = std::make_unique<TTableTexts>(*texts);
        memos = std::make_unique<db::TTable>(&import);
        memos->TableName = QStringLiteral("Memos");
        memos->Open();
    }

    // Releases the readers before the database they read from, and fileTexts before the table it
    // refers to.
    void CloseImport()
    {
        alarms.reset();
        fileTexts.reset();
        texts.reset();
        memos.reset();
        import.Close();
    }

    // Gives null for an unknown id, which the tests use to check that an alarm is gone.
    TDefAlarm* Alarm(std::int32_t id) { return static_cast<TDefAlarm*>(sysDB->Alarms->FindByID(id)); }

    QStringList AlarmRows()
    {
        return Rows("SELECT ID, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID, FK_MemoID, AppVersionStart "
                    "FROM Alarms ORDER BY ID");
    }

    db::TDatabase import;
    std::unique_ptr<db::TTable> alarms;
    std::unique_ptr<db::TTable> texts;
    std::unique_ptr<TTableTexts> fileTexts;
    std::unique_ptr<db::TTable> memos;
    std::unique_ptr<TestEditor> editor;
};

TEST_F(AlarmImportTest, NewerRowsUpdateUnmatchedApplicationAlarmsGo)
{
    MakeImport(true);
    LoadAlarmDefs(editor.get(), *alarms, 11, 0, *memos, *fileTexts, 5);

    // Code 1 is stamped 50.0 in the file, older than the stored alarm, and stays. Code 2 is
    // stamped 200.0 against 100.0 and is updated. Code 4 is unknown and comes twice, which gives
    // the alarms 5 and 6, although their stamps of 10.0 are old.
    EXPECT_EQ(AlarmRows(), (QStringList{
                               "1|5|0|1|1|60|12|0",  // older row: untouched
                               "2|5|0|2|1|61|41|7",  // newer: texts replaced under its id, level kept
                               "3|0|9|3|1|0|0|0",    // group alarm: never deleted here
                               "5|5|0|4|0|62|0|0",   // new alarm, level 0
                               "6|5|0|4|0|0|0|0",    // the second row of code 4: another alarm
                           }));
    EXPECT_EQ(Rows("SELECT FK_LangID, Text FROM Texts WHERE TextID = 61 ORDER BY FK_LangID"),
              (QStringList{"1|Nieuw laag", "2|New low"}));
    EXPECT_EQ(Alarm(2)->Text, QStringLiteral("New low"));
    EXPECT_EQ(Alarm(2)->MemoText, QStringLiteral("Check the sensor"));
    EXPECT_EQ(Alarm(2)->Modified, 200.0);
    EXPECT_EQ(Alarm(5)->Text, QStringLiteral("Extra"));
    EXPECT_EQ(Alarm(4), nullptr);
    // The text lists in memory must follow the tables, in the second language as well.
    EXPECT_EQ(sysDB->GetText(61), QStringLiteral("New low"));
    EXPECT_EQ(LookupText(*editor->EditorTextList(1), 61), QStringLiteral("Nieuw laag"));

    // A group row with application 0 makes an alarm of application 0.
    LoadAlarmDefs(editor.get(), *alarms, 0, 9, *memos, *fileTexts, 0);
    EXPECT_EQ(Rows("SELECT FK_AppID, FK_GroupID, AlarmCode FROM Alarms WHERE AlarmCode = 7"), QStringList{"0|9|7"});
    EXPECT_NE(Alarm(3), nullptr);
}

TEST_F(AlarmImportTest, WithoutAGroupColumnOnlyTheApplicationMerges)
{
    MakeImport(false);
    LoadAlarmDefs(editor.get(), *alarms, 0, 9, *memos, *fileTexts, 0);
    // Without the column no row can belong to group 9, so the call changes nothing and the four
    // alarms stay.
    EXPECT_EQ(sysDB->Alarms->Count(), 4);
    LoadAlarmDefs(editor.get(), *alarms, 11, 0, *memos, *fileTexts, 5);
    // Codes 1 and 2, and code 4 twice; the alarm with code 5 has gone.
    EXPECT_EQ(Rows("SELECT count(*) FROM Alarms WHERE FK_AppID = 5"), QStringList{"4"});
}

// Where the file's text key column has no integer affinity, an alarm takes the rows whose key
// equals its text id as a number (500.0) and not those keyed by the text '501'.
TEST_F(AlarmImportTest, TextKeysThatAreNoIntegersCountAsNumbersOnly)
{
    MakeImport(true, QString());
    import.ExecuteScript(QStringLiteral("INSERT INTO Texts VALUES (500.0, 3, 5.0, 'Neu tief'), ('501', 1, 6.0, 'Key')"));
    LoadAlarmDefs(editor.get(), *alarms, 11, 0, *memos, *fileTexts, 5);

    EXPECT_EQ(Rows("SELECT FK_LangID, Text FROM Texts WHERE TextID = 61 ORDER BY FK_LangID"),
              (QStringList{"1|Nieuw laag", "2|New low", "3|Neu tief"}));
    // Alarm text 501 finds the row stored as a number and leaves out 'Key', whose key is the text
    // '501'.
    EXPECT_EQ(Rows("SELECT FK_LangID, Text FROM Texts WHERE TextID = 62 ORDER BY FK_LangID"), QStringList{"2|Extra"});
}

TEST_F(AlarmImportTest, ARefusedStoreLeavesNothingOfTheMerge)
{
    MakeImport(true);
    // Refuses inserts and not updates, so alarm 2 can be changed before a new alarm makes the
    // merge fail. That change has to be undone as well.
    sysDB->ExecSQL(QStringLiteral("CREATE TRIGGER NoNewAlarms BEFORE INSERT ON Alarms "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList alarmsBefore = AlarmRows();
    const QStringList textsBefore = Rows("SELECT * FROM Texts ORDER BY TextID, FK_LangID");
    const QStringList memosBefore = Rows("SELECT * FROM Memos ORDER BY MemoID, Type, FK_LangID");

    EXPECT_THROW(LoadAlarmDefs(editor.get(), *alarms, 11, 0, *memos, *fileTexts, 5), db::EDatabaseError);
    EXPECT_EQ(AlarmRows(), alarmsBefore);
    EXPECT_EQ(Rows("SELECT * FROM Texts ORDER BY TextID, FK_LangID"), textsBefore);
    EXPECT_EQ(Rows("SELECT * FROM Memos ORDER BY MemoID, Type, FK_LangID"), memosBefore);
    // Memory as the file: the updated alarm is put back, no new one stays, the texts are old.
    EXPECT_EQ(sysDB->Alarms->Count(), 4);
    EXPECT_EQ(Alarm(2)->Text, QStringLiteral("Low"));
    EXPECT_EQ(Alarm(2)->FK_MemoID, 0);
    EXPECT_EQ(Alarm(2)->Modified, 100.0);
    // The alarm that a finished merge would have removed must still be there.
    EXPECT_NE(Alarm(4), nullptr);
    EXPECT_EQ(sysDB->GetText(61), QStringLiteral("Low"));
    // The table that the merge opened is closed again on the way out of the exception.
    EXPECT_FALSE(alarms->Active());
}

} // namespace
